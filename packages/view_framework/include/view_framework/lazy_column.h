#pragma once

#include <QAbstractScrollArea>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

/// A scrolling column of widget rows that exist only near the view: the row factory is asked
/// for the rows in view (and a small margin around it), rows are laid out top to bottom at the
/// viewport's width, and rows that scroll more than about two screenfuls away are deleted. So
/// the column holds a few screenfuls of rows whatever its row count.
///
/// Each made row's height is measured and kept; rows not made yet count with the first
/// measured height. A row whose size hint changes (one that grows when it opens an editor) is
/// measured again and pushes the rows below it.
class LazyColumn : public QAbstractScrollArea
{
    Q_OBJECT
public:
    /// Makes row `row` as a child of `parent` (the viewport); the column owns the result.
    using RowFactory = std::function<QWidget *(int row, QWidget *parent)>;

    explicit LazyColumn(QWidget *parent = nullptr);
    ~LazyColumn() override;
    Q_DISABLE_COPY_MOVE(LazyColumn)

    void setRowFactory(RowFactory factory);
    /// Rows from `count` on are deleted; the rows kept stay as they are.
    void setRowCount(int count);
    [[nodiscard]] int rowCount() const { return int(_heights.size()); }
    /// Deletes every row and forgets their heights, takes the new row count, scrolls to the
    /// top and asks the factory again: for new data.
    void reset(int rowCount);

    /// The row's widget, or null while it is not made.
    [[nodiscard]] QWidget *rowWidget(int row) const;
    /// The rows made now, in order.
    [[nodiscard]] std::vector<int> madeRows() const;
    /// Scrolls the least that shows the whole row (its top if it is taller than the view) and
    /// makes it; out-of-range rows are ignored.
    void ensureVisible(int row);

    void setRowSpacing(int spacing);
    void setRowMargins(const QMargins &margins);

protected:
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    /// Tab walks the rows in order, making and scrolling to those not made yet, and leaves the
    /// column only past its first or last row.
    bool focusNextPrevChild(bool next) override;

private:
    [[nodiscard]] int rowHolding(const QWidget *widget) const;
    bool focusRow(int from, bool next, Qt::FocusReason reason);
    void enterFromOutside(bool next, Qt::FocusReason reason);
    void relayout(bool remeasure);
    void updateOffsets();
    void updateScrollBar();
    [[nodiscard]] int heightOf(int row) const;
    [[nodiscard]] int measure(QWidget *widget) const;
    [[nodiscard]] int rowAt(int y) const;
    [[nodiscard]] int rowWidth() const;
    void makeRow(int row);

    RowFactory _factory;
    // Measured heights, -1 for rows never made; _offsets[i] is the top of row i in the
    // content, _offsets[rowCount] the content's height.
    std::vector<int> _heights;
    std::vector<int> _offsets;
    int _estimate = -1;
    // Made rows by index; a row someone else deleted reads as null.
    std::map<int, QPointer<QWidget>> _rows;
    int _spacing = 0;
    // Set while the column itself moves the focus, so its own moves are not taken for entries.
    bool _movingFocus = false;
    QMargins _margins;
    int _measuredWidth = -1;
    bool _layingOut = false;
};
