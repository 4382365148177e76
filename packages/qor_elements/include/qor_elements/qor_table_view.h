#pragma once

#include <qor_elements/page_content_types.h>

#include <QWidget>

class ListScroller;
class PageContentRowView;
class QLabel;
class PageContentTableModel;
class RefreshTrigger;

struct QorTableViewInputs
{
    VisibleItemCallback visibleItemCallback;
    RefreshCallback refreshCallback;
    ColumnsCallback columnsCallback;
    /// The header's text when there are no columns, and the note in place of the rows when
    /// there are columns but no rows.
    QString emptyText;
    ItemCountCallback itemCount;
    IndexedValueTextCallback valueText;
    IndexedColorCallback color;
    TapCallback tap;
};

/// A table: a header row of the columns' labels, a divider and the rows, one cell per column
/// (a multi-line value shows its lines), painted by a delegate so the table holds any number of
/// rows. The table keeps a scroll controller of its own.
class QorTableView final : public QWidget
{
    Q_OBJECT
public:
    explicit QorTableView(QorTableViewInputs inputs, QWidget *parent = nullptr);
    ~QorTableView() override;
    Q_DISABLE_COPY_MOVE(QorTableView)

    void refresh();

    [[nodiscard]] PageContentRowView *listView() const { return _list; }
    [[nodiscard]] PageContentTableModel *model() const { return _model; }
    [[nodiscard]] QWidget *headerRow() const { return _header; }
    /// The header's labels, one per column; none when it shows the empty text.
    [[nodiscard]] QStringList headerLabels() const;
    [[nodiscard]] bool headerShowsEmptyText() const { return headerLabels().isEmpty(); }
    [[nodiscard]] const QString &emptyText() const { return _inputs.emptyText; }
    /// The note that shows the empty text in place of the rows; hidden while there are rows, or
    /// while the header shows the empty text.
    [[nodiscard]] QLabel *emptyNote() const { return _emptyNote; }
    [[nodiscard]] ListScroller *scroller() const { return _scroller; }
    [[nodiscard]] RefreshTrigger *refreshTrigger() const { return _refresh; }

    /// None: the rows scroll, so the table takes the height left to it. A column layout takes an
    /// item's height-for-width as its least height too, and on its header's the table would hold
    /// out for the height of all its rows and squeeze the widgets beside it.
    [[nodiscard]] bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onRefresh();
    void showEmptyNote();

    QorTableViewInputs _inputs;
    PageContentTableModel *_model;
    PageContentRowView *_list;
    QWidget *_header;
    QLabel *_emptyNote;
    ListScroller *_scroller;
    RefreshTrigger *_refresh;
};
