#pragma once

#include <qor_elements/page_content_types.h>

#include <QWidget>

class ListScroller;
class PageContentListModel;
class PageContentRowView;
class RefreshTrigger;

/// The inputs of a QorListView, in the order the view is described with.
struct QorListViewInputs
{
    VisibleItemCallback visibleItemCallback;
    RefreshCallback refreshCallback;
    ColumnsCallback columnsCallback;
    ItemCountCallback itemCount;
    IndexedValueTextCallback valueText;
    IndexedColorCallback color;
    /// Index → the card's header, as a shape (the list paints its rows; it holds no widget per
    /// row).
    HeaderShapeBuilder headerBuilder;
    // A header with a tap of its own takes the taps inside it that it claims; see HeaderShape.
    GroupCaptionCallback groupCaption;
    TapCallback tap;
    /// The caller's scroll controller; the view attaches its list to it. Not owned.
    ListScroller *scroller = nullptr;
};

/// A scrollable list of cards grouped under captions, with a "No data" card when there are no
/// items and a refresh action. Rows are painted by a delegate from the callbacks, asked only for
/// the rows on screen, so the list holds any number of rows.
class QorListView final : public QWidget
{
    Q_OBJECT
public:
    explicit QorListView(QorListViewInputs inputs, QWidget *parent = nullptr);
    ~QorListView() override;
    Q_DISABLE_COPY_MOVE(QorListView)

    /// Asks the callbacks again (row count, contents, heights); the top row stays where it is
    /// while it still exists.
    void refresh();

    [[nodiscard]] PageContentRowView *listView() const { return _list; }
    [[nodiscard]] PageContentListModel *model() const { return _model; }
    /// The "No data" card; hidden while there are items.
    [[nodiscard]] QWidget *headerTile() const { return _headerTile; }
    [[nodiscard]] RefreshTrigger *refreshTrigger() const { return _refresh; }
    /// The card of a row in the list's viewport coordinates (below its caption).
    [[nodiscard]] QRect cardRect(int row) const;
    /// The card's header of a row in the list's viewport coordinates; empty without one.
    [[nodiscard]] QRectF headerRect(int row) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onRefresh();
    void onTapped(int row, QPoint position);

    QorListViewInputs _inputs;
    PageContentListModel *_model;
    PageContentRowView *_list;
    QWidget *_headerTile;
    RefreshTrigger *_refresh;
};
