#pragma once

#include <qor_elements/page_content_types.h>

#include <QAbstractListModel>
#include <QCache>

/// What one list row shows: the group caption when the row starts a group (else empty), the
/// card's header and the labelled rows of its records, empty rows left out.
struct ListRowContent
{
    QString caption;
    HeaderShape header;
    QList<RowShape> rows;
};

/// What one table row shows: one cell per column (PageContentElementBuilder::tableCellShape),
/// or, without columns, the value text of the empty key.
struct TableRowContent
{
    QList<ElementShape> cells;
    bool noColumns = false;
    QString emptyKeyText;
};

/// The rows of a QorListView. Asks the callbacks only for the rows whose content is asked
/// (those laid out or painted) and keeps the content of recently used rows.
class PageContentListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Callbacks
    {
        ColumnsCallback columns;
        ItemCountCallback itemCount;
        IndexedValueTextCallback valueText;
        IndexedColorCallback color;
        HeaderShapeBuilder header;
        GroupCaptionCallback groupCaption;
    };

    explicit PageContentListModel(Callbacks callbacks, QObject *parent = nullptr);
    ~PageContentListModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    /// DisplayRole: the row's group caption as shown (empty when the row continues a group).
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

    /// The caption shown above `row`: its group caption when that differs from the previous
    /// row's (row 0: when it is not empty), else empty. It depends on the neighbour only, so
    /// rows built in any order put their captions in the same places.
    [[nodiscard]] QString shownCaption(int row) const;
    [[nodiscard]] const ListRowContent &content(int row) const;

    /// Asks the callbacks again: a new row count and no kept content.
    void refresh();

private:
    Callbacks _callbacks;
    int _count = 0;
    mutable QCache<int, ListRowContent> _cache;
};

/// The rows of a QorTableView.
class PageContentTableModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Callbacks
    {
        ColumnsCallback columns;
        ItemCountCallback itemCount;
        IndexedValueTextCallback valueText;
        IndexedColorCallback color;
    };

    explicit PageContentTableModel(Callbacks callbacks, QObject *parent = nullptr);
    ~PageContentTableModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    /// DisplayRole: the row's cell texts joined with tabs.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;

    [[nodiscard]] const TableRowContent &content(int row) const;
    void refresh();

private:
    Callbacks _callbacks;
    int _count = 0;
    mutable QCache<int, TableRowContent> _cache;
};
