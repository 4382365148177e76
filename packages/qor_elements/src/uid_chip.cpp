/*
 * A chip that shows a short text and answers clicks, with a variant coloured by state that can be
 * dragged. A left press is remembered; moving far enough hands over to startDrag(), while a
 * release inside the chip runs the select or delete callback. Size hints, painting and the delete
 * hit test all start from chipMetrics(), so they agree. QorUidElement supplies its own colors()
 * and startDrag(). Callbacks and drags may destroy the chip, so they run from copies or under a
 * QPointer.
 */
#include "qor_elements/uid_chip.h"

#include "uid_chip_paint_p.h"

#include <qor_themes/app_theme.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using namespace uid_chip_detail;

UidChip::UidChip(std::function<void()> onDelete, std::function<void(bool)> onSelect,
    UidChipSizes size, const QString &text, const QColor &textColor, const QColor &borderColor,
    const QColor &backgroundColor, QWidget *parent)
    : QWidget(parent)
    , _onDelete(std::move(onDelete))
    , _onSelect(std::move(onSelect))
    , _size(size)
    , _text(text)
    , _colors {textColor, borderColor, backgroundColor}
{
    // Maximum lets a layout squeeze the chip, eliding its text, but not stretch it beyond its
    // hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (_onSelect)
        setCursor(Qt::PointingHandCursor);
}

UidChip::~UidChip() = default;

void UidChip::setText(const QString &text)
{
    _text = text;
    updateGeometry();
    update();
}

void UidChip::setChipSize(UidChipSizes size)
{
    _size = size;
    updateGeometry();
    update();
}

// Swapping callbacks can add or remove the delete mark, which changes the width: 2 + 12 pixels for
// a small chip.
void UidChip::setCallbacks(std::function<void()> onDelete, std::function<void(bool)> onSelect)
{
    _onDelete = std::move(onDelete);
    _onSelect = std::move(onSelect);
    if (_onSelect)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    updateGeometry();
    update();
}

void UidChip::setColors(const UidChipColors &colors)
{
    _colors = colors;
    update();
}

// Selecting takes precedence: with both callbacks set no mark is drawn and a click selects.
bool UidChip::hasDeleteMark() const
{
    return _onDelete && !_onSelect;
}

// Without a mark this is an empty rectangle, which contains no point.
QRect UidChip::deleteMarkRect() const
{
    if (!hasDeleteMark())
        return {};
    return uid_chip_detail::deleteMarkRect(rect(), chipMetrics(currentTheme(this), _size));
}

QSize UidChip::sizeHint() const
{
    const ChipMetrics metrics = chipMetrics(currentTheme(this), _size);
    const qreal advance = QFontMetricsF(metrics.font).horizontalAdvance(_text);
    return {metrics.widthFor(advance, hasDeleteMark()), metrics.height};
}

// Room for the frame and the mark but no text: a small chip gets 2 * (6 + 1) = 14 pixels, or 28
// with the mark.
QSize UidChip::minimumSizeHint() const
{
    const ChipMetrics metrics = chipMetrics(currentTheme(this), _size);
    return {metrics.widthFor(0, hasDeleteMark()), metrics.height};
}

void UidChip::paintEvent(QPaintEvent *)
{
    const ChipMetrics metrics = chipMetrics(currentTheme(this), _size);
    QPainter painter(this);
    // A widget taller than the chip centres it: 40 pixels for a chip of 24 leaves 8 above.
    const QRect chip(0, (height() - metrics.height) / 2, width(), metrics.height);
    paintChip(painter, chip, metrics, _text, QFontMetricsF(metrics.font).horizontalAdvance(_text),
        colors(), hasDeleteMark());
}

void UidChip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Ignoring the event lets the parent have the other buttons.
        event->ignore();
        return;
    }
    _pressed = true;
    // Serves both as the start for the drag distance and as the drag's hot spot.
    _pressPos = event->position().toPoint();
    event->accept();
}

void UidChip::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed)
        return;
    const QPoint moved = event->position().toPoint() - _pressPos;
    // Smaller movements still count as part of a click.
    if (moved.manhattanLength() < QApplication::startDragDistance())
        return;
    // The drag runs its own event loop, during which the chip may be deleted, so _pressed is
    // touched only if it survived. When startDrag() returns false the press stays valid and can
    // still end as a click.
    QPointer<UidChip> self(this);
    if (startDrag(_pressPos) && self)
        _pressed = false;
}

void UidChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed || event->button() != Qt::LeftButton)
        return;
    _pressed = false;
    const QPoint at = event->position().toPoint();
    // Releasing outside the chip cancels the click.
    if (!rect().contains(at))
        return;
    if (_onSelect) {
        // Copied because the callback may replace the stored one or delete the chip.
        const auto select = _onSelect;
        select(true);
    } else if (hasDeleteMark() && deleteMarkRect().contains(at)) {
        const auto remove = _onDelete;
        remove();
    }
}

// The base gets no colours, as colors() here derives them from the state and theme at each call.
QorUidElement::QorUidElement(const QString &text, UidStates state, UidChipSizes size,
    std::function<void()> onDelete, std::function<void(bool)> onSelect, bool draggable,
    QWidget *parent)
    : UidChip(std::move(onDelete), std::move(onSelect), size, text, {}, {}, {}, parent)
    , _state(state)
    , _draggable(draggable)
{ }

QorUidElement::~QorUidElement() = default;

void QorUidElement::setState(UidStates state)
{
    _state = state;
    update();
}

UidChipColors QorUidElement::colors() const
{
    const AppTheme &theme = currentTheme(this);
    return _dragging ? draggedOriginColors(_state, theme) : stateColors(_state, theme);
}

QColor QorUidElement::getTextColor(UidStates state, const AppTheme &theme)
{
    return stateColors(state, theme).text;
}

QColor QorUidElement::getColor(UidStates state, const AppTheme &theme)
{
    return stateColors(state, theme).background;
}

QColor QorUidElement::getBorderColor(UidStates state, const AppTheme &theme)
{
    return stateColors(state, theme).border;
}

// The values stand in the order text, border, background. Selected and added share one look.
UidChipColors QorUidElement::stateColors(UidStates state, const AppTheme &theme)
{
    const UidChipColors confirmed {
        theme.colorScheme.onPrimary, theme.primaryColorLight, theme.primaryColor};
    switch (state) {
    case UidStates::confirmed:
        return confirmed;
    case UidStates::pending:
        return {theme.primaryColorLight, theme.colorScheme.primary, theme.colorScheme.background};
    case UidStates::discarded:
        return {theme.colorScheme.background, theme.colorScheme.background, theme.disabledColor};
    case UidStates::selected:
    case UidStates::added:
        return {theme.primaryColorDark, theme.primaryColorDark, theme.highlightColor};
    }
    // Reached only by a value outside the cases above.
    return confirmed;
}

UidChipColors QorUidElement::dragColors(const AppTheme &theme)
{
    return {theme.colorScheme.onPrimary, theme.primaryColor, theme.primaryColor};
}

// Keeps the state's text and border and swaps the background. A discarded chip already has that
// background, so it looks unchanged.
UidChipColors QorUidElement::draggedOriginColors(UidStates state, const AppTheme &theme)
{
    UidChipColors colors = stateColors(state, theme);
    colors.background = theme.disabledColor;
    return colors;
}

bool QorUidElement::startDrag(const QPoint &pressPos)
{
    // False tells mouseMoveEvent() that no drag took place.
    if (!_draggable)
        return false;
    const AppTheme &theme = currentTheme(this);
    const ChipMetrics metrics = chipMetrics(theme, chipSize());
    const qreal advance = QFontMetricsF(metrics.font).horizontalAdvance(text());
    // Drawn in the drag colours, separately from the origin chip, which is greyed while _dragging
    // is set.
    const QPixmap pixmap = dragPixmap(
        size(), devicePixelRatioF(), metrics, text(), advance, dragColors(theme), hasDeleteMark());
    QPointer<QorUidElement> self(this);
    _dragging = true;
    update();
    runDrag(this, text(), pixmap, pressPos);
    // runDrag() returns only after the drag, when this chip may be gone.
    if (self) {
        _dragging = false;
        update();
    }
    return true;
}
