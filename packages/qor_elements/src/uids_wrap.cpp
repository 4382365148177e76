/*
 * Lays out chips in wrapping runs and paints them straight onto the viewport of a scroll area, so
 * a long list needs no widget per chip. measure() caches text advances and chip widths for the
 * current theme, flow() turns them into rectangles, and ensureLayout() repeats that when the
 * viewport width or the measurements have changed. Painting, hit testing and dragging read those
 * rectangles, which are in content coordinates: the scroll bar value is added to a mouse point and
 * subtracted when drawing. Changes to ids, size or theme go through refresh(), which drops both
 * caches. A press remembers a chip, and a later move or release decides between a drag and a
 * callback.
 */
#include "qor_elements/uids_wrap.h"

#include "qor_elements/uid_chip.h"
#include "uid_chip_paint_p.h"

#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

using namespace uid_chip_detail;

UidsWrap::UidsWrap(QList<ItemUid> uids, DraggableTest isDraggable, UidChipSizes size,
    UidCallback onDelete, UidCallback onSelect, QWidget *parent)
    : QAbstractScrollArea(parent)
    , _uids(std::move(uids))
    , _isDraggable(std::move(isDraggable))
    , _size(size)
    , _onDelete(std::move(onDelete))
    , _onSelect(std::move(onSelect))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events arrive just while a button is held, which is what
    // mouseMoveEvent() is written for.
    viewport()->setMouseTracking(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

UidsWrap::~UidsWrap() = default;

void UidsWrap::setUids(QList<ItemUid> uids)
{
    _uids = std::move(uids);
    // Both are indexes into the old list and could point past the end of the new one.
    _pressed = -1;
    _dragging = -1;
    refresh();
}

void UidsWrap::setDraggableTest(DraggableTest isDraggable)
{
    // Nothing painted or measured depends on the test; it is asked again when a drag starts or an
    // element is built, so no refresh is needed.
    _isDraggable = std::move(isDraggable);
}

void UidsWrap::setChipSize(UidChipSizes size)
{
    if (_size == size)
        return;
    _size = size;
    refresh();
}

void UidsWrap::setCallbacks(UidCallback onDelete, UidCallback onSelect)
{
    // Has to be read before the callbacks are replaced, because action() is derived from them.
    const bool hadMarks = action() == ChipAction::remove;
    _onDelete = std::move(onDelete);
    _onSelect = std::move(onSelect);
    // The close mark takes room in the chip, so the chips change width with it.
    if (hadMarks != (action() == ChipAction::remove))
        refresh();
    else
        viewport()->update();
}

// The watch names refresh() itself as its target, so a theme change takes the same path as new
// ids. The caches are invalidated before updateScrollBar(), which lays out again at once and would
// otherwise take its range from old heights.
void UidsWrap::refresh()
{
    Scope::watch<ActiveTheme>(this, &UidsWrap::refresh);
    _measured = false;
    _laidOutWidth = -1;
    updateGeometry();
    updateScrollBar();
    viewport()->update();
}

// A chip has one action at most. With both callbacks set, or neither, the two flags are equal and
// the result is none: no close mark is drawn and a click does nothing.
UidsWrap::ChipAction UidsWrap::action() const
{
    const bool remove = bool(_onDelete);
    const bool select = bool(_onSelect);
    if (remove == select)
        return ChipAction::none;
    return remove ? ChipAction::remove : ChipAction::select;
}

// The lambdas hold copies of the callback and the uid, so the element refers to nothing in this
// wrap and keeps working after the ids are replaced. The flag passed on selection is dropped
// because UidCallback takes just the uid.
std::unique_ptr<QorUidElement> UidsWrap::buildElement(const ItemUid &uid) const
{
    std::function<void()> onDelete;
    std::function<void(bool)> onSelect;
    switch (action()) {
    case ChipAction::remove:
        onDelete = [callback = _onDelete, uid] { callback(uid); };
        break;
    case ChipAction::select:
        onSelect = [callback = _onSelect, uid](bool) { callback(uid); };
        break;
    case ChipAction::none:
        break;
    }
    // Calling an empty std::function throws, so an unset test is checked first and counts as not
    // draggable.
    const bool draggable = _isDraggable && _isDraggable(uid);
    return std::make_unique<QorUidElement>(
        uid.code(), uid.state(), _size, std::move(onDelete), std::move(onSelect), draggable);
}

void UidsWrap::measure() const
{
    // The wrap may be measured before it is placed under the theme it will draw with.
    const AppTheme &theme = currentTheme(this);
    // The cache is tied to the address of the theme, so a wrap measured under one theme is
    // measured again once currentTheme() returns another.
    if (_measured && _measuredTheme == &theme)
        return;
    _measuredTheme = &theme;
    const ChipMetrics metrics = chipMetrics(theme, _size);
    AdvanceMeter meter(metrics.font);
    const bool marks = action() == ChipAction::remove;
    const auto count = std::size_t(_uids.size());
    _advances.resize(count);
    _widths.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const qreal advance = meter.advance(_uids[qsizetype(i)].code());
        _advances[i] = float(advance);
        // The width includes room for the close mark when chips can be removed, which is why
        // setCallbacks() refreshes on that change.
        _widths[i] = metrics.widthFor(advance, marks);
    }
    _chipHeight = metrics.height;
    _measured = true;
    // New widths make the stored rectangles stale even at an unchanged viewport width; -1 matches
    // no real width and so forces the next ensureLayout() to flow again.
    _laidOutWidth = -1;
}

// Places chips left to right and returns the total height; with null outputs it just computes that
// height. With room 100, spacing 10 and widths 40, 50 and 30, the second chip starts at 50 and
// ends exactly at 100, so it stays. The third would start at 110 and opens a new run at x 0, one
// pitch lower.
int UidsWrap::flow(int width, std::vector<QRect> *rects, std::vector<qsizetype> *runStarts) const
{
    measure();
    const int spacing = chipSpacing(_size);
    const int pitch = _chipHeight + runSpacing(_size);
    // Keeps chip widths positive when the widget has no width yet.
    const int room = std::max(width, 1);
    if (rects) {
        rects->clear();
        rects->reserve(_widths.size());
    }
    if (runStarts)
        runStarts->clear();
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < _widths.size(); ++i) {
        // A chip wider than the whole run gets a run of its own and is cut to fit.
        const int chipWidth = std::min(_widths[i], room);
        if (i == 0) {
            if (runStarts)
                runStarts->push_back(0);
        } else if (x + chipWidth > room) {
            x = 0;
            y += pitch;
            if (runStarts)
                runStarts->push_back(qsizetype(i));
        }
        if (rects)
            rects->emplace_back(x, y, chipWidth, _chipHeight);
        // Spacing is added after the fit test, so the gap behind the last chip of a run cannot
        // cause a wrap.
        x += chipWidth + spacing;
    }
    // The last run contributes its chip height without run spacing; an empty list has no height at
    // all.
    return _widths.empty() ? 0 : y + _chipHeight;
}

void UidsWrap::ensureLayout() const
{
    measure();
    const int width = viewport()->width();
    // measure() has just reset the stored width if the theme changed, so this one comparison
    // covers both reasons for a new layout.
    if (width == _laidOutWidth && _measured)
        return;
    _contentHeight = flow(width, &_rects, &_runStarts);
    _laidOutWidth = width;
    ++_layoutCount;
}

QRect UidsWrap::chipRect(qsizetype index) const
{
    ensureLayout();
    // An index out of range gives a null rectangle, which deleteMarkRect() relies on.
    if (index < 0 || std::size_t(index) >= _rects.size())
        return {};
    return _rects[std::size_t(index)];
}

QRect UidsWrap::deleteMarkRect(qsizetype index) const
{
    if (action() != ChipAction::remove)
        return {};
    const QRect chip = chipRect(index);
    if (chip.isEmpty())
        return {};
    return uid_chip_detail::deleteMarkRect(chip, chipMetrics(currentTheme(this), _size));
}

// Finds the chip under a point in content coordinates, or -1 for a gap. The run comes from a
// division and the chip from a binary search. With chips 30 high and a pitch of 26, y 27 lies in
// run 1 but also in the last rows of run 0, so run 0 is tried when run 1 has no chip there.
qsizetype UidsWrap::chipAt(const QPoint &contentPoint) const
{
    ensureLayout();
    if (_runStarts.empty() || contentPoint.y() < 0)
        return -1;
    const int pitch = _chipHeight + runSpacing(_size);
    const auto runs = qsizetype(_runStarts.size());
    // Points below the content are clamped to the last run; contains() then rejects them.
    const qsizetype last = std::min<qsizetype>(contentPoint.y() / std::max(pitch, 1), runs - 1);
    // Runs of small chips overlap: the later run is painted on top, so it is asked first.
    for (qsizetype run = last; run >= 0 && run >= last - 1; --run) {
        const auto begin = _rects.begin() + _runStarts[std::size_t(run)];
        const auto end
            = run + 1 < runs ? _rects.begin() + _runStarts[std::size_t(run + 1)] : _rects.end();
        // Finds the first chip starting to the right of the point, so the one before it is the
        // single candidate in this run. With left edges 0, 50 and 110, x 105 leads to the chip at
        // 50, and contains() decides whether the point is on it or in the gap behind it.
        const auto hit = std::upper_bound(
            begin, end, contentPoint.x(), [](int x, const QRect &rect) { return x < rect.left(); });
        if (hit == begin)
            continue;
        const auto candidate = hit - 1;
        if (candidate->contains(contentPoint))
            return candidate - _rects.begin();
    }
    return -1;
}

int UidsWrap::contentHeight() const
{
    ensureLayout();
    return _contentHeight;
}

QPoint UidsWrap::toViewport(const QPoint &contentPoint) const
{
    return contentPoint - QPoint(0, verticalScrollBar()->value());
}

QSize UidsWrap::sizeHint() const
{
    // Before the first real layout the viewport can be very narrow, which would stack the chips
    // and ask for far too much height.
    const int width = std::max(viewport()->width(), 200);
    return {width, heightForWidth(width)};
}

QSize UidsWrap::minimumSizeHint() const
{
    measure();
    // Any width is acceptable because flow() cuts chips to the room; one run stays visible in
    // height.
    return {0, _uids.isEmpty() ? 0 : _chipHeight};
}

int UidsWrap::heightForWidth(int width) const
{
    // Passing no outputs leaves the stored rectangles alone, so a parent layout can try several
    // widths without disturbing painting.
    return flow(width, nullptr, nullptr);
}

void UidsWrap::updateScrollBar()
{
    ensureLayout();
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // Content 300 high in a viewport of 200 gives the range 0 to 100. A changed range can show or
    // hide the bar, which changes the viewport width and comes back here through resizeEvent().
    bar->setRange(0, std::max(0, _contentHeight - page));
    bar->setPageStep(page);
    bar->setSingleStep(std::max(1, _chipHeight + runSpacing(_size)));
}

void UidsWrap::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBar();
}

void UidsWrap::showEvent(QShowEvent *event)
{
    // Placed under its theme by now: follow that theme's changes.
    Scope::watch<ActiveTheme>(this, &UidsWrap::refresh);
    QAbstractScrollArea::showEvent(event);
}

void UidsWrap::scrollContentsBy(int, int)
{
    // The deltas are not needed, since paintEvent() reads the scroll bar value itself.
    viewport()->update();
}

void UidsWrap::paintEvent(QPaintEvent *event)
{
    ensureLayout();
    // Past this point there is at least one run, so the upper bound runs - 1 of the clamps below
    // is not negative.
    if (_rects.empty())
        return;
    const AppTheme &theme = currentTheme(this);
    const ChipMetrics metrics = chipMetrics(theme, _size);
    const bool marks = action() == ChipAction::remove;
    std::array<UidChipColors, enumCount<UidStates>> palette;
    for (const UidStates state : enumValues<UidStates>())
        palette[std::size_t(state)] = QorUidElement::stateColors(state, theme);

    const int offset = verticalScrollBar()->value();
    const QRect exposed = event->rect().translated(0, offset);
    const int pitch = std::max(1, _chipHeight + runSpacing(_size));
    const auto runs = qsizetype(_runStarts.size());
    // The range errs on the wide side and visible() drops the surplus. With chips 20 high, pitch
    // 24 and rows 100 to 159 exposed, it covers runs 3 to 7, though just 4 to 6 touch the area.
    const qsizetype firstRun
        = std::clamp<qsizetype>((exposed.top() - _chipHeight) / pitch, 0, runs - 1);
    const qsizetype lastRun = std::clamp<qsizetype>(exposed.bottom() / pitch + 1, 0, runs - 1);
    const qsizetype begin = _runStarts[std::size_t(firstRun)];
    const qsizetype end
        = lastRun + 1 < runs ? _runStarts[std::size_t(lastRun + 1)] : qsizetype(_rects.size());

    auto colorsOf = [&](qsizetype i) -> const UidChipColors & {
        return palette[std::size_t(_uids[i].state())];
    };
    // The default colours are not read when the dragged chip is outside the range, as no index in
    // the loops then equals _dragging.
    const UidChipColors dragged = _dragging >= begin && _dragging < end
        ? QorUidElement::draggedOriginColors(_uids[_dragging].state(), theme)
        : UidChipColors {};
    auto visible = [&](qsizetype i) { return _rects[std::size_t(i)].intersects(exposed); };

    QPainter painter(viewport());
    painter.translate(0, -offset);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Layer by layer, so pens, brushes and fonts change only when the state does.
    for (qsizetype i = begin; i < end; ++i) {
        if (visible(i))
            paintChipFrame(
                painter, _rects[std::size_t(i)], metrics, i == _dragging ? dragged : colorsOf(i));
    }
    painter.setFont(metrics.font);
    // Starts as an invalid colour, so the first visible chip sets the pen.
    QColor pen;
    for (qsizetype i = begin; i < end; ++i) {
        if (!visible(i))
            continue;
        const QColor &text = i == _dragging ? dragged.text : colorsOf(i).text;
        if (text != pen) {
            pen = text;
            painter.setPen(pen);
        }
        paintChipText(painter, _rects[std::size_t(i)], metrics, _uids[i].code(),
            _advances[std::size_t(i)], marks);
    }
    if (!marks)
        return;
    for (qsizetype i = begin; i < end; ++i) {
        if (visible(i))
            paintChipMark(painter, _rects[std::size_t(i)], metrics,
                i == _dragging ? dragged.text : colorsOf(i).text);
    }
}

void UidsWrap::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Stored in content coordinates, so scrolling between press and release does not move it to
    // another chip.
    _pressPoint = event->position().toPoint() + QPoint(0, verticalScrollBar()->value());
    _pressed = chipAt(_pressPoint);
    event->accept();
}

void UidsWrap::mouseMoveEvent(QMouseEvent *event)
{
    if (_pressed < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint() + QPoint(0, verticalScrollBar()->value());
    if ((at - _pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const qsizetype index = _pressed;
    // Passing the drag distance ends the click even if the chip turns out not to be draggable.
    _pressed = -1;
    if (_isDraggable && _isDraggable(_uids[index]))
        startDrag(index, _pressPoint);
}

void UidsWrap::mouseReleaseEvent(QMouseEvent *event)
{
    const qsizetype pressed = _pressed;
    _pressed = -1;
    if (pressed < 0 || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint() + QPoint(0, verticalScrollBar()->value());
    // Sliding off to another chip or a gap before releasing cancels the click.
    if (chipAt(at) != pressed)
        return;
    // Copies: the callback may well replace the ids (and so this wrap's state) at once.
    const ItemUid uid = _uids[pressed];
    switch (action()) {
    case ChipAction::remove:
        if (deleteMarkRect(pressed).contains(at)) {
            // The callback may call setCallbacks(), which would replace the function while it
            // runs. No member is read after the call.
            const auto remove = _onDelete;
            remove(uid);
        }
        break;
    case ChipAction::select: {
        const auto select = _onSelect;
        select(uid);
        break;
    }
    case ChipAction::none:
        break;
    }
}

bool UidsWrap::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const qsizetype index = chipAt(help->pos() + QPoint(0, verticalScrollBar()->value()));
        if (index >= 0)
            QToolTip::showText(help->globalPos(), _uids[index].code(), viewport());
        else
            QToolTip::hideText();
        // Handled here in both cases, so the base class does not add its own tooltip handling.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// The index must come from chipAt(), which has brought _rects up to date; the rectangle is read
// here without a check.
void UidsWrap::startDrag(qsizetype index, const QPoint &pressContentPoint)
{
    const AppTheme &theme = currentTheme(this);
    const ChipMetrics metrics = chipMetrics(theme, _size);
    const QRect chip = _rects[std::size_t(index)];
    const QPixmap pixmap = dragPixmap(chip.size(), devicePixelRatioF(), metrics,
        _uids[index].code(), _advances[std::size_t(index)], QorUidElement::dragColors(theme),
        action() == ChipAction::remove);
    _dragging = index;
    viewport()->update(toViewport(chip.topLeft()).x(), toViewport(chip.topLeft()).y(), chip.width(),
        chip.height());
    // The wrap may be destroyed before runDrag() returns, so members are touched again only after
    // this pointer has been checked.
    QPointer<UidsWrap> self(this);
    // The last argument is the grip inside the chip: a press at (130, 40) on a chip at (120, 30)
    // gives (10, 10).
    runDrag(viewport(), _uids[index].code(), pixmap, pressContentPoint - chip.topLeft());
    if (!self)
        return;
    _dragging = -1;
    // The whole viewport is repainted because the list may have scrolled or changed during the
    // drag.
    viewport()->update();
}
