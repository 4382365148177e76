/*
 * Shows rows of differing heights in a vertical list, taking a row's height from its delegate when
 * needed and an estimate until then. Heights sit in _heights and their partial sums in _tree, so
 * finding a row's top, or the row at a pixel, takes a logarithmic number of steps. A reset or a
 * new width runs rebuild(), which samples rows, fills in the estimate and passes on to
 * layoutViewport(); scrolling reaches layoutViewport() through scrollContentsBy(). There the rows
 * on screen are measured and the scroll range corrected, with _laying set so that the bar's own
 * moves do not start a nested layout.
 */
#include "qor_elements/page_content_row_view.h"

#include <qor_themes/app_theme.h>
#include <view_framework/post_frame.h>

#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
// Rows measured at a reset; their mean counts for every row not yet measured.
constexpr int estimateSample = 4;
constexpr int scrollStep = 24;
} // namespace

PageContentRowView::PageContentRowView(QWidget *parent)
    : QAbstractItemView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown: a bar that came and went would change the width the rows are measured at.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(ScrollPerPixel);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_Hover);
    // Taking hold of the slider gives up the row that scrollTo() pinned to the top; otherwise
    // layoutViewport() could pull the list back to it.
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { _targetRow = -1; });
    viewport()->setAutoFillBackground(false);
}

PageContentRowView::~PageContentRowView() = default;

void PageContentRowView::setVisibleItemCallback(std::function<void(int)> callback)
{
    _visibleItemCallback = std::move(callback);
}

// --- the prefix-sum tree of row heights ---

void PageContentRowView::setHeight(int row, int height) const
{
    // Adds the change in height to the tree nodes whose sums include this row. Nodes count from 1,
    // and node i covers the i & -i rows ending at row i - 1. For row 2 among 8 rows the nodes
    // touched are 3, 4 and 8.
    const int delta = height - _heights[row];
    if (delta == 0)
        return;
    _heights[row] = height;
    const auto size = static_cast<int>(_heights.size());
    for (int i = row + 1; i <= size; i += i & -i)
        _tree[i] += delta;
}

// Sums the heights of the rows before this one. For row 6 it adds node 6 (rows 4 and 5) and node 4
// (rows 0 to 3). Row 0 gives 0, and a row past the end gives the total height.
qint64 PageContentRowView::rowTop(int row) const
{
    qint64 sum = 0;
    for (int i = std::min<int>(row, static_cast<int>(_heights.size())); i > 0; i -= i & -i)
        sum += _tree[i];
    return sum;
}

qint64 PageContentRowView::totalHeight() const
{
    return rowTop(static_cast<int>(_heights.size()));
}

// Walks down the tree by halving steps, skipping blocks that end at or before y. With heights 10,
// 20 and 30, y = 30 skips the block of two rows and lands on row 2, so a boundary belongs to the
// row below it. A negative y gives row 0, a y past the end gives the last row, and an empty list
// gives -1.
int PageContentRowView::rowAt(qint64 y) const
{
    const auto size = static_cast<int>(_heights.size());
    if (size == 0)
        return -1;
    int position = 0;
    int step = 1;
    while (step * 2 <= size)
        step *= 2;
    for (; step > 0; step /= 2) {
        if (position + step <= size && _tree[position + step] <= y) {
            position += step;
            y -= _tree[position];
        }
    }
    return std::min(position, size - 1);
}

// Returns the kept height, or asks the delegate once and corrects the tree. It is const but may
// change the sums and even the scroll value, so callers should read rowTop() and the bar after it.
int PageContentRowView::measure(int row) const
{
    if (_measured[row])
        return _heights[row];
    const QModelIndex index = model()->index(row, 0, rootIndex());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, viewport()->width(), 0);
    QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
    // At least one pixel, so that a row takes up room and loops over row tops move forward.
    const int height = delegate ? std::max(1, delegate->sizeHint(option, index).height()) : 1;
    _measured[row] = true;
    const int delta = height - _heights[row];
    if (delta == 0)
        return height;
    QScrollBar *bar = verticalScrollBar();
    const qint64 y = bar->value();
    // Decided before setHeight(), because rowAt() reads the sums that the new height is about to
    // change.
    const bool aboveTop = !_laying && row < rowAt(y);
    setHeight(row, height);
    if (aboveTop) {
        // A row above the top one was measured (someone asked where it is): keep what is on
        // screen where it is.
        _laying = true;
        // The maximum moves first, since the bar clamps a value to its range. If a row above grows
        // from 40 to 55 at scroll value 500, the value becomes 515 and the same pixels stay in
        // view.
        bar->setMaximum(static_cast<int>(std::max<qint64>(bar->maximum() + delta, 0)));
        bar->setValue(static_cast<int>(y + delta));
        _laying = false;
    }
    return height;
}

int PageContentRowView::rowHeight(int row) const
{
    if (row < 0 || row >= static_cast<int>(_heights.size()))
        return 0;
    return measure(row);
}

// Starts all heights afresh. With keepTop the top row and the pixels scrolled into it are noted
// before the old heights are cleared, then restored against the new sums.
void PageContentRowView::rebuild(bool keepTop)
{
    int anchorRow = -1;
    qint64 anchorOffset = 0;
    if (keepTop && !_heights.empty()) {
        const qint64 y = verticalScrollBar()->value();
        anchorRow = rowAt(y);
        anchorOffset = y - rowTop(anchorRow);
    }

    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    // Kept so that updateGeometries() and resizeEvent() can tell a new width, which makes the
    // heights stale, from a mere change of height.
    _measuredWidth = viewport()->width();
    _heights.assign(count, 0);
    _measured.assign(count, false);
    // One more than the rows, because node 0 is unused.
    _tree.assign(count + 1, 0);
    _estimate = 1;
    // The tree is rebuilt below: nothing may read it until then.
    _laying = true;
    if (count > 0) {
        qint64 sum = 0;
        const int sample = std::min(count, estimateSample);
        for (int row = 0; row < sample; ++row)
            sum += measure(row);
        // Sampled heights of 40, 60, 50 and 70 give an estimate of 55. It is never below 1.
        _estimate = static_cast<int>(std::max<qint64>(1, sum / sample));
    }
    // Linear build of the tree with the estimate for rows not measured.
    for (int row = 0; row < count; ++row) {
        if (!_measured[row])
            _heights[row] = _estimate;
    }
    // Measuring the sample has already added heights to the tree; they must go, or the build below
    // would count them twice.
    std::fill(_tree.begin(), _tree.end(), 0);
    // Node i is complete when its turn comes, as its children have smaller numbers. It then passes
    // its sum to its parent: 1 to 2, then 2 and 3 to 4.
    for (int i = 1; i <= count; ++i) {
        _tree[i] += _heights[i - 1];
        const int parent = i + (i & -i);
        if (parent <= count)
            _tree[parent] += _tree[i];
    }

    // Wider than the final range, which leaves off one viewport height, so that restoring the
    // position is not cut short. layoutViewport() narrows it.
    verticalScrollBar()->setRange(0, static_cast<int>(std::max<qint64>(0, totalHeight())));
    if (anchorRow >= 0 && anchorRow < count)
        verticalScrollBar()->setValue(static_cast<int>(rowTop(anchorRow) + anchorOffset));
    else if (anchorRow >= count)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Must be cleared first, as layoutViewport() returns at once while it is set.
    _laying = false;
    layoutViewport();
    viewport()->update();
}

void PageContentRowView::invalidateHeights()
{
    rebuild(true);
}

void PageContentRowView::layoutViewport()
{
    // Setting the bar below calls scrollContentsBy(), which must not begin a second layout inside
    // this one.
    if (_laying)
        return;
    _laying = true;
    QScrollBar *bar = verticalScrollBar();
    const int viewportHeight = viewport()->height();
    const auto count = static_cast<int>(_heights.size());
    // Measuring the rows on screen moves only the rows below the top one; when the end of the
    // content comes up short, scroll up and measure again.
    for (int pass = 0; pass < 4; ++pass) {
        // The aim stays until the user scrolls: an animated scroll passes through other values
        // and arrives at the aimed one last.
        if (_targetRow >= 0 && _targetRow < count
            && (bar->value() == _targetValue || bar->value() == _targetAim)) {
            // Measuring may have changed the heights above the pinned row, so its top is looked up
            // again in each pass. _targetAim keeps the value first asked for, which an animated
            // scroll still ends on.
            _targetValue = rowTop(_targetRow);
            bar->setMaximum(static_cast<int>(std::max<qint64>(bar->maximum(), _targetValue)));
            bar->setValue(static_cast<int>(_targetValue));
        }
        const qint64 y = bar->value();
        // A list scrolled to its end stays at its end while the rows there are measured.
        const bool atEnd = y > 0 && y >= bar->maximum();
        // The row's top is read anew at each step, because a row just measured moves those after
        // it.
        for (int row = std::max(0, rowAt(y)); row < count && rowTop(row) < y + viewportHeight;
             ++row)
            (void)measure(row);
        bar->setPageStep(std::max(1, viewportHeight));
        bar->setSingleStep(scrollStep);
        // The bar stops when the last row meets the lower edge: content of 1000 in a viewport of
        // 300 scrolls to 700. Shorter content does not scroll.
        bar->setRange(0, static_cast<int>(std::max<qint64>(0, totalHeight() - viewportHeight)));
        if (atEnd)
            bar->setValue(bar->maximum());
        // An unmoved value means that the rows just measured are those on screen. If it was
        // clamped or sent to the end, other rows came into view and need another pass.
        if (bar->value() == y)
            break;
    }
    _laying = false;
}

// A row counts when both its edges lie inside the viewport. A row taller than the viewport never
// does, so the result can be -1 even when the list has rows.
int PageContentRowView::firstFullyVisibleRow() const
{
    const qint64 y = verticalScrollBar()->value();
    const qint64 bottom = y + viewport()->height();
    const auto count = static_cast<int>(_heights.size());
    for (int row = std::max(0, rowAt(y)); row < count && rowTop(row) < bottom; ++row) {
        const qint64 top = rowTop(row);
        if (top >= y && top + measure(row) <= bottom)
            return row;
    }
    return -1;
}

int PageContentRowView::lastFullyVisibleRow() const
{
    const qint64 y = verticalScrollBar()->value();
    const qint64 bottom = y + viewport()->height();
    const auto count = static_cast<int>(_heights.size());
    int last = -1;
    for (int row = std::max(0, rowAt(y)); row < count && rowTop(row) < bottom; ++row) {
        const qint64 top = rowTop(row);
        if (top >= y && top + measure(row) <= bottom)
            last = row;
    }
    return last;
}

// Reports the last row that fits whole and stays silent when none does. The same row may be
// reported repeatedly, as scrolling and resizing both end here.
void PageContentRowView::notifyVisible()
{
    if (!_visibleItemCallback)
        return;
    if (const int last = lastFullyVisibleRow(); last >= 0)
        _visibleItemCallback(last);
}

// --- QAbstractItemView ---

QRect PageContentRowView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(_heights.size()))
        return {};
    // Measured before the top and the scroll value are read, since it may shift both.
    const int height = measure(index.row());
    const qint64 top = rowTop(index.row()) - verticalScrollBar()->value();
    return QRect(0, static_cast<int>(top), viewport()->width(), height);
}

// Works out a scroll value for the hint. With a row at 900, 50 high, in a viewport of 300, the
// bottom hint gives 650 and the centre hint 775.
void PageContentRowView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid() || index.row() >= static_cast<int>(_heights.size()))
        return;
    const int row = index.row();
    const int height = measure(row);
    const qint64 top = rowTop(row);
    const qint64 y = verticalScrollBar()->value();
    const int viewportHeight = viewport()->height();
    qint64 target = y;
    switch (hint) {
    case PositionAtTop:
        target = top;
        // Remembered so that layoutViewport() can follow the row when its top moves as estimates
        // give way to real heights.
        _targetRow = row;
        _targetValue = top;
        _targetAim = top;
        break;
    case PositionAtBottom:
        target = top + height - viewportHeight;
        break;
    case PositionAtCenter:
        target = top - (viewportHeight - height) / 2;
        break;
    case EnsureVisible:
        // A row already in view leaves the value alone. For a row taller than the viewport the
        // smaller value is its top, so its beginning is shown.
        if (top < y)
            target = top;
        else if (top + height > y + viewportHeight)
            target = std::min(top, top + height - viewportHeight);
        break;
    }
    // Measuring the rows that come into view may lengthen the content past the old maximum.
    QScrollBar *bar = verticalScrollBar();
    bar->setMaximum(static_cast<int>(std::max<qint64>(bar->maximum(), target)));
    bar->setValue(static_cast<int>(std::max<qint64>(0, target)));
}

QModelIndex PageContentRowView::indexAt(const QPoint &point) const
{
    if (!model() || _heights.empty())
        return {};
    const qint64 y = verticalScrollBar()->value() + point.y();
    // Space below the last row belongs to no row, though rowAt() would answer with the last one.
    if (point.y() < 0 || y >= totalHeight())
        return {};
    return model()->index(rowAt(y), 0, rootIndex());
}

QModelIndex PageContentRowView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const auto count = static_cast<int>(_heights.size());
    if (count == 0)
        return {};
    // With no current row, -1 makes a move down land on row 0.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    const qint64 y = verticalScrollBar()->value();
    const int page = viewport()->height();
    int row = current;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = current < 0 ? 0 : current - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = current + 1;
        break;
    case MovePageUp:
        row = rowAt(std::max<qint64>(0, y - page));
        break;
    case MovePageDown:
        // The last pixel of the next page: at scroll value 0 with a page of 300 it looks up pixel
        // 599. Paging starts from the scroll position, not from the current row.
        row = rowAt(y + 2 * page - 1);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    default:
        break;
    }
    return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

int PageContentRowView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

// Selection is switched off in the constructor, so there is no region to report.
QRegion PageContentRowView::visualRegionForSelection(const QItemSelection &) const
{
    return {};
}

void PageContentRowView::reset()
{
    QAbstractItemView::reset();
    // These row numbers belong to the rows before the reset and may now name others.
    _targetRow = -1;
    _hoveredRow = -1;
    _pressedRow = -1;
    rebuild(true);
    // Not from inside the model's reset: the callback may well change the model again.
    afterFrame(this, [this] { notifyVisible(); });
}

void PageContentRowView::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    const int last = std::min<int>(bottomRight.row(), static_cast<int>(_heights.size()) - 1);
    // The old height stays in the sums as an estimate, so the tree remains consistent until the
    // row is measured again.
    for (int row = std::max(0, topLeft.row()); row <= last; ++row)
        _measured[row] = false;
    layoutViewport();
    viewport()->update();
}

void PageContentRowView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // An insertion shifts the numbers of later rows, so heights kept by row number cannot be
    // reused.
    if (parent == rootIndex())
        reset();
}

void PageContentRowView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    if (parent != rootIndex())
        return;
    // The rows are still there: rebuild once they are gone.
    connect(
        model(), &QAbstractItemModel::rowsRemoved, this, [this] { reset(); },
        Qt::SingleShotConnection);
}

void PageContentRowView::updateGeometries()
{
    QAbstractItemView::updateGeometries();
    if (viewport()->width() != _measuredWidth)
        rebuild(true);
    else
        layoutViewport();
}

void PageContentRowView::scrollContentsBy(int, int)
{
    // The running layout finishes the measuring itself; here a repaint is enough.
    if (_laying) {
        viewport()->update();
        return;
    }
    layoutViewport();
    viewport()->update();
    notifyVisible();
}

void PageContentRowView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    if (viewport()->width() != _measuredWidth)
        rebuild(true);
    else
        layoutViewport();
    notifyVisible();
}

void PageContentRowView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const AppTheme &theme = currentTheme(this);
    const QColor background = theme.scaffoldBackgroundColor.isValid()
        ? theme.scaffoldBackgroundColor
        : theme.canvasColor;
    painter.fillRect(event->rect(), background);
    if (!model() || _heights.empty())
        return;
    const qint64 y = verticalScrollBar()->value();
    const int width = viewport()->width();
    const QRect dirty = event->rect();
    const auto count = static_cast<int>(_heights.size());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State baseState = option.state;
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    // Starts at the row under the upper edge of the dirty area and stops below its lower edge, so
    // the cost follows the area and not the length of the list.
    for (int row = std::max(0, rowAt(y + dirty.top())); row < count; ++row) {
        const qint64 top = rowTop(row) - y;
        if (top > dirty.bottom())
            break;
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = QRect(0, static_cast<int>(top), width, measure(row));
        option.index = index;
        // Built afresh from the base state, so that hover or focus does not carry over to the next
        // row.
        option.state = baseState | QStyle::State_Enabled;
        if (row == _hoveredRow)
            option.state |= QStyle::State_MouseOver;
        if (row == current && hasFocus())
            option.state |= QStyle::State_HasFocus;
        if (QAbstractItemDelegate *delegate = itemDelegateForIndex(index))
            delegate->paint(&painter, option, index);
    }
}

void PageContentRowView::mousePressEvent(QMouseEvent *event)
{
    _targetRow = -1;
    QAbstractItemView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    _pressedRow = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
}

void PageContentRowView::mouseReleaseEvent(QMouseEvent *event)
{
    QAbstractItemView::mouseReleaseEvent(event);
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // Cleared before the checks, so a release uses up its press whatever the outcome. A tap needs
    // a left press and release on the same row.
    const int pressed = std::exchange(_pressedRow, -1);
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed)
        return;
    // The position is relative to the row: a click at y = 130 on a row starting at 100 reports 30.
    Q_EMIT rowTapped(index.row(), position - visualRect(index).topLeft());
}

void PageContentRowView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && currentIndex().isValid()) {
        // The point (-1, -1) marks a tap from the keyboard, which has no place inside the row.
        Q_EMIT rowTapped(currentIndex().row(), QPoint(-1, -1));
        event->accept();
        return;
    }
    // Other keys may scroll, so the pinned row is given up first.
    _targetRow = -1;
    QAbstractItemView::keyPressEvent(event);
}

void PageContentRowView::wheelEvent(QWheelEvent *event)
{
    _targetRow = -1;
    QAbstractItemView::wheelEvent(event);
}

void PageContentRowView::setHoveredRow(int row)
{
    if (row == _hoveredRow)
        return;
    // Both the row left and the row entered need repainting. The range check below covers -1 and
    // numbers that no longer exist.
    const int previous = std::exchange(_hoveredRow, row);
    if (!model())
        return;
    for (int changed : {previous, row}) {
        if (changed >= 0 && changed < static_cast<int>(_heights.size()))
            viewport()->update(visualRect(model()->index(changed, 0, rootIndex())));
    }
}

bool PageContentRowView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex index = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        setHoveredRow(index.isValid() ? index.row() : -1);
        break;
    }
    case QEvent::MouseMove: {
        const QModelIndex index = indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        setHoveredRow(index.isValid() ? index.row() : -1);
        break;
    }
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHoveredRow(-1);
        break;
    default:
        break;
    }
    // Hover is only noted above; the base class still handles the event.
    return QAbstractItemView::viewportEvent(event);
}
