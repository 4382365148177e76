#include <view_framework/lazy_column.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace {

bool takesTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible()
        && !widget->focusProxy();
}

// The widgets of `root` where Tab stops, in focus-chain order.
QList<QWidget *> tabStops(QWidget *root)
{
    QList<QWidget *> stops;
    if (!root)
        return stops;
    QWidget *widget = root;
    do {
        if ((widget == root || root->isAncestorOf(widget)) && takesTab(widget))
            stops.append(widget);
        widget = widget->nextInFocusChain();
    } while (widget && widget != root);
    return stops;
}

} // namespace

LazyColumn::LazyColumn(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateOffsets();
    // Rows made later sit at the end of the window's focus chain, so Tab from outside can land
    // on any of them; the focus arriving in a row is seen wherever in the row it lands.
    qApp->installEventFilter(this);
}

LazyColumn::~LazyColumn() = default;

void LazyColumn::setRowFactory(RowFactory factory)
{
    _factory = std::move(factory);
}

void LazyColumn::setRowCount(int count)
{
    count = std::max(count, 0);
    for (auto it = _rows.lower_bound(count); it != _rows.end();) {
        delete it->second.data();
        it = _rows.erase(it);
    }
    _heights.resize(size_t(count), -1);
    relayout(false);
}

void LazyColumn::reset(int rowCount)
{
    for (auto &[row, widget] : _rows)
        delete widget.data();
    _rows.clear();
    _heights.assign(size_t(std::max(rowCount, 0)), -1);
    _estimate = -1;
    updateOffsets();
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    relayout(false);
}

QWidget *LazyColumn::rowWidget(int row) const
{
    const auto it = _rows.find(row);
    return it == _rows.end() ? nullptr : it->second.data();
}

std::vector<int> LazyColumn::madeRows() const
{
    std::vector<int> rows;
    for (const auto &[row, widget] : _rows) {
        if (widget)
            rows.push_back(row);
    }
    return rows;
}

void LazyColumn::ensureVisible(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Twice: the first pass makes the row, which may measure other than its estimate.
    for (int pass = 0; pass < 2; ++pass) {
        const int viewHeight = viewport()->height();
        const int top = _offsets[size_t(row)];
        const int bottom = top + heightOf(row);
        int value = verticalScrollBar()->value();
        if (top < value)
            value = top;
        else if (bottom > value + viewHeight)
            value = std::min(top, bottom - viewHeight);
        updateScrollBar();
        if (value == verticalScrollBar()->value())
            relayout(false);
        else
            verticalScrollBar()->setValue(value);
    }
}

int LazyColumn::rowHolding(const QWidget *widget) const
{
    if (!widget)
        return -1;
    for (const auto &[row, made] : _rows) {
        if (made && (made == widget || made->isAncestorOf(widget)))
            return row;
    }
    return -1;
}

// Focuses the first (or, going back, the last) Tab stop of the rows after (before) `from`,
// making and showing each row on the way; false when no row is left that has one.
bool LazyColumn::focusRow(int from, bool next, Qt::FocusReason reason)
{
    const int step = next ? 1 : -1;
    for (int row = from + step; row >= 0 && row < rowCount(); row += step) {
        ensureVisible(row);
        const QList<QWidget *> stops = tabStops(rowWidget(row));
        if (!stops.isEmpty()) {
            const QScopedValueRollback moving(_movingFocus, true);
            (next ? stops.constFirst() : stops.constLast())->setFocus(reason);
            return true;
        }
    }
    return false;
}

bool LazyColumn::focusNextPrevChild(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    const int current = rowHolding(focus);
    if (current < 0)
        return QAbstractScrollArea::focusNextPrevChild(next);
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    const QList<QWidget *> stops = tabStops(rowWidget(current));
    const qsizetype at = stops.indexOf(focus);
    const qsizetype to = at + (next ? 1 : -1);
    if (at >= 0 && to >= 0 && to < stops.size()) {
        const QScopedValueRollback moving(_movingFocus, true);
        stops[to]->setFocus(reason);
        return true;
    }
    if (focusRow(current, next, reason))
        return true;
    // Past the first or last row: the widget beside the column in the window's chain. Rows are
    // made after their neighbours, so the chain alone would lead back into the column.
    QWidget *widget = this;
    do {
        widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain();
    } while (widget && widget != this && (isAncestorOf(widget) || !takesTab(widget)));
    if (widget && widget != this) {
        const QScopedValueRollback moving(_movingFocus, true);
        widget->setFocus(reason);
        return true;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void LazyColumn::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Tabbed into from outside: the first row in view (the last, going back) takes the focus.
    const bool forward = event->reason() == Qt::TabFocusReason;
    if (!forward && event->reason() != Qt::BacktabFocusReason)
        return;
    enterFromOutside(forward, event->reason());
}

void LazyColumn::enterFromOutside(bool forward, Qt::FocusReason reason)
{
    const int value = verticalScrollBar()->value();
    const int first = rowAt(value);
    const int last = rowAt(std::max(value + viewport()->height() - 1, 0));
    if (first < 0 || last < 0)
        return;
    focusRow(forward ? first - 1 : last + 1, forward, reason);
}

void LazyColumn::setRowSpacing(int spacing)
{
    _spacing = std::max(spacing, 0);
    relayout(false);
}

void LazyColumn::setRowMargins(const QMargins &margins)
{
    _margins = margins;
    relayout(true);
}

bool LazyColumn::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        relayout(true);
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool LazyColumn::eventFilter(QObject *watched, QEvent *event)
{
    // Tab or Shift+Tab from outside the column straight into a row: the first row in view
    // (going back, the last) takes the focus instead, as when the column itself is tabbed into.
    if (event->type() == QEvent::FocusIn && !_movingFocus && watched != this
        && watched->isWidgetType()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && rowHolding(static_cast<QWidget *>(watched)) >= 0) {
            enterFromOutside(reason == Qt::TabFocusReason, reason);
            return false;
        }
    }
    // A row's own layout changed (it grew or shrank): measure it again once the change has
    // settled, in one pass for every row that changed in this turn (posted layout requests
    // to one widget are merged).
    if (event->type() == QEvent::LayoutRequest && watched->parent() == viewport())
        QCoreApplication::postEvent(viewport(), new QEvent(QEvent::LayoutRequest));
    return QAbstractScrollArea::eventFilter(watched, event);
}

void LazyColumn::scrollContentsBy(int, int)
{
    // Rows are placed afresh instead of scrolling the viewport's pixels: the rows coming into
    // view are made only now.
    relayout(false);
}

void LazyColumn::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout(false);
}

void LazyColumn::relayout(bool remeasure)
{
    // Setting the scroll bar's range or value comes back here through scrollContentsBy().
    if (_layingOut)
        return;
    _layingOut = true;

    const int width = rowWidth();
    if (width != _measuredWidth) {
        _measuredWidth = width;
        remeasure = true;
    }
    // Row count, spacing or margins may have changed since the last pass.
    updateOffsets();
    const int count = rowCount();
    const int viewHeight = std::max(viewport()->height(), 1);
    // The row at the top of the view stays where it is while heights above it change from
    // their estimate to their measure.
    int value = verticalScrollBar()->value();
    const int anchor = rowAt(value);
    const int anchorDelta = anchor < 0 ? 0 : value - _offsets[size_t(anchor)];
    const auto settle = [&] {
        updateOffsets();
        const int contentHeight = _offsets.back();
        value = anchor < 0 ? 0 : _offsets[size_t(anchor)] + anchorDelta;
        value = std::clamp(value, 0, std::max(contentHeight - viewHeight, 0));
    };

    if (remeasure) {
        for (auto &[row, widget] : _rows) {
            if (widget)
                _heights[size_t(row)] = measure(widget);
        }
    }
    settle();
    // A margin of half a screen each side, so a small scroll finds its rows made.
    for (int pass = 0; pass < 8 && count > 0; ++pass) {
        const int top = value - viewHeight / 2;
        const int bottom = value + viewHeight + viewHeight / 2;
        bool made = false;
        for (int row = rowAt(std::max(top, 0)); row < count && _offsets[size_t(row)] < bottom;
             ++row) {
            if (!rowWidget(row)) {
                const bool estimated = _estimate >= 0;
                makeRow(row);
                made = true;
                // Until the first row is measured every row counts as empty.
                if (!estimated)
                    break;
            }
        }
        settle();
        if (!made)
            break;
    }

    // Rows more than two screenfuls away go; a scroll back makes them again.
    const int keepTop = value - 2 * viewHeight;
    const int keepBottom = value + 3 * viewHeight;
    for (auto it = _rows.begin(); it != _rows.end();) {
        const int row = it->first;
        const int top = _offsets[size_t(row)];
        if (!it->second || top + heightOf(row) < keepTop || top > keepBottom) {
            delete it->second.data();
            it = _rows.erase(it);
        } else {
            ++it;
        }
    }

    updateScrollBar();
    verticalScrollBar()->setValue(value);
    value = verticalScrollBar()->value();
    for (const auto &[row, widget] : _rows) {
        widget->setGeometry(
            _margins.left(), _offsets[size_t(row)] - value, width, _heights[size_t(row)]);
    }
    _layingOut = false;
}

void LazyColumn::updateOffsets()
{
    const size_t count = _heights.size();
    _offsets.resize(count + 1);
    int y = _margins.top();
    for (size_t row = 0; row < count; ++row) {
        _offsets[row] = y;
        y += heightOf(int(row)) + (row + 1 < count ? _spacing : 0);
    }
    _offsets[count] = y + _margins.bottom();
}

void LazyColumn::updateScrollBar()
{
    const int viewHeight = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, std::max(_offsets.back() - viewHeight, 0));
    bar->setPageStep(viewHeight);
    bar->setSingleStep(std::max(_estimate > 0 ? _estimate / 2 : 20, 1));
}

int LazyColumn::heightOf(int row) const
{
    const int measured = _heights[size_t(row)];
    return measured >= 0 ? measured : std::max(_estimate, 0);
}

int LazyColumn::measure(QWidget *widget) const
{
    const int width = rowWidth();
    const int hint
        = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return std::clamp(hint, widget->minimumHeight(), widget->maximumHeight());
}

int LazyColumn::rowAt(int y) const
{
    const int count = rowCount();
    if (count == 0)
        return -1;
    // The first of rows that share a top (empty ones), so rows not measured yet never send
    // the view to the end.
    const auto end = _offsets.begin() + count;
    const auto at = std::lower_bound(_offsets.begin(), end, y);
    const int row = int(at - _offsets.begin());
    return std::clamp(at != end && *at == y ? row : row - 1, 0, count - 1);
}

int LazyColumn::rowWidth() const
{
    return std::max(viewport()->width() - _margins.left() - _margins.right(), 0);
}

void LazyColumn::makeRow(int row)
{
    QWidget *widget = _factory ? _factory(row, viewport()) : nullptr;
    if (!widget) {
        _heights[size_t(row)] = 0;
        return;
    }
    if (widget->parentWidget() != viewport())
        widget->setParent(viewport());
    widget->installEventFilter(this);
    _rows[row] = widget;
    const int height = measure(widget);
    _heights[size_t(row)] = height;
    if (_estimate < 0)
        _estimate = height;
    widget->show();
}
