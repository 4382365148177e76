#pragma once

#include <qor_transaction_relations/data_value_list_view.h>

#include <general_entities/data_value.h>

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace qor_transaction_relations {

/// A titled column of choices with an optional icon button that selects the empty value.
class DataValueColumn final : public QWidget
{
    Q_OBJECT
public:
    explicit DataValueColumn(QWidget *parent = nullptr);
    ~DataValueColumn() override;
    Q_DISABLE_COPY_MOVE(DataValueColumn)

    /// Takes everything the column shows, in place: the list keeps its rows and scroll
    /// position while the choices stay the same objects.
    void setData(const QString &title, const DataValue &selected, const QList<DataValue> &values,
        const QString &searchText, DataValueListView::SelectCallback onSelect,
        const QString &iconName, bool showIcon);

    [[nodiscard]] QLabel *title() const { return _title; }
    [[nodiscard]] QToolButton *iconButton() const { return _icon; }
    [[nodiscard]] QString iconName() const { return _iconName; }
    [[nodiscard]] DataValueListView *list() const { return _list; }

private:
    QLabel *_title = nullptr;
    QToolButton *_icon = nullptr;
    QString _iconName;
    DataValueListView *_list = nullptr;
    DataValueListView::SelectCallback _onSelect;
};

} // namespace qor_transaction_relations
