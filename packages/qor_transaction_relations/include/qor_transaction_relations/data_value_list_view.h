#pragma once

#include <general_entities/data_value.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QListView;

namespace qor_editors {
class DataValueChoicesModel;
class DataValueFilterModel;
} // namespace qor_editors

namespace qor_transaction_relations {

/// The relation chooser's list: one painted tile per choice over one list model and a filter
/// proxy, so thousands of relations and a new search text cost a filter pass, not new rows.
/// The selected choice (by identifier) is shown in the highlight colour; a tap hands the
/// choice to the select callback.
class DataValueListView final : public QWidget
{
    Q_OBJECT
public:
    using SelectCallback = std::function<void(const DataValue &)>;

    explicit DataValueListView(QWidget *parent = nullptr);
    ~DataValueListView() override;
    Q_DISABLE_COPY_MOVE(DataValueListView)

    /// Rows are made again only when the choices are other objects than before.
    void setChoices(const QList<DataValue> &choices);
    void setSearchText(const QString &text);
    void setSelected(const DataValue &selected);
    void setOnSelect(SelectCallback onSelect) { _onSelect = std::move(onSelect); }

    [[nodiscard]] QListView *listView() const { return _list; }
    [[nodiscard]] qor_editors::DataValueChoicesModel *choicesModel() const { return _choices; }
    [[nodiscard]] qor_editors::DataValueFilterModel *filterModel() const { return _filter; }
    /// The choices that pass the search text, in list order.
    [[nodiscard]] QList<DataValue> shownChoices() const;
    /// Taps the shown row as a person would; false when there is no such row.
    bool selectShownRow(int row);

private:
    QListView *_list = nullptr;
    qor_editors::DataValueChoicesModel *_choices = nullptr;
    qor_editors::DataValueFilterModel *_filter = nullptr;
    SelectCallback _onSelect;
};

} // namespace qor_transaction_relations
