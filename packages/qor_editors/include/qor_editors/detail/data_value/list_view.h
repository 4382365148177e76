#pragma once

#include <general_entities/data_value.h>
#include <qor_inputs/text_editing_controller.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class LanguageModel;
class ListScroller;
class QLabel;
class QListView;
class TextSearchBox;

namespace qor_editors {

class DataValueChoicesModel;
class DataValueFilterModel;

/// A searchable list of choices: a search box over a list of the choices whose search text
/// contains the typed text, one painted tile each, the selected value (the same object)
/// highlighted; a tap hands the tapped choice to the select callback. Without choices it shows
/// only a "no data available" entry; when nothing passes the search, a "no data found" entry.
///
/// Its search text lives as long as the view, so new choices or a new selection keep the
/// filter the user typed.
class DataValueListView final : public QWidget
{
    Q_OBJECT
public:
    using SelectCallback = std::function<void(const DataValue &)>;

    DataValueListView(const DataValue &selected, const QList<DataValue> &choices,
        SelectCallback onSelect, QWidget *parent = nullptr);
    ~DataValueListView() override;
    Q_DISABLE_COPY_MOVE(DataValueListView)

    /// Takes new choices; the rows are rebuilt only when they are other objects than before.
    void setChoices(const QList<DataValue> &choices);
    void setSelected(const DataValue &selected);
    void setOnSelect(SelectCallback onSelect) { _onSelect = std::move(onSelect); }

    /// Takes the texts and the look again; idempotent.
    void refresh();

    [[nodiscard]] TextEditingController *searchController() { return &_searchController; }
    [[nodiscard]] TextSearchBox *searchBox() const { return _searchBox; }
    [[nodiscard]] QListView *listView() const { return _list; }
    [[nodiscard]] ListScroller *scroller() const { return _controller; }
    [[nodiscard]] DataValueChoicesModel *choicesModel() const { return _choices; }
    [[nodiscard]] DataValueFilterModel *filterModel() const { return _filter; }
    /// The entry shown instead of the list: "no data available" or "no data found".
    [[nodiscard]] QLabel *emptyEntry() const { return _emptyEntry; }

private:
    void applyFilter(const QString &text);
    void updateVisibility();
    void choose(const QModelIndex &proxyIndex);
    [[nodiscard]] QString translate(const QString &key) const;

    TextEditingController _searchController;
    SelectCallback _onSelect;
    QPointer<LanguageModel> _lang;
    DataValueChoicesModel *_choices = nullptr;
    DataValueFilterModel *_filter = nullptr;
    QWidget *_searchRow = nullptr;
    TextSearchBox *_searchBox = nullptr;
    QLabel *_emptyEntry = nullptr;
    QListView *_list = nullptr;
    ListScroller *_controller = nullptr;
};

} // namespace qor_editors
