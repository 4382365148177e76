/*
 * Paints the timeline strip beside one history entry: a dot, plus a line up and a line down to the
 * neighbours. The geometry is worked out once, in the constructor, by a function that needs no
 * widget, and paintEvent only draws the result.
 */
#include <qor_logs/log_painter.h>

#include <QColor>
#include <QPainter>

namespace qor_logs {

namespace {

constexpr QRgb timelineColor = 0xFF24247C;

} // namespace

// --- LogPainter ---

LogPainter::LogPainter(bool last, bool first, int height, QWidget *parent)
    : QWidget(parent)
    , _marks(marks(last, first, height))
    , _height(height)
{
    setFixedSize(stripWidth, height);
}

LogPainter::Marks LogPainter::marks(bool last, bool first, int height)
{
    // The dot reaches from y 25 to 33, so it covers y 32, where the two segments meet.
    Marks marks {.dotCentre = QPointF(19, 29), .dotRadius = 4, .upper = {}, .lower = {}};
    if (first && last)
        return marks;
    if (!first)
        marks.upper = QRectF(18, 0, 2, 32);
    // The lower segment runs to the strip's bottom edge: a height of 184 leaves 152. A height
    // below 32 would make it negative.
    if (!last)
        marks.lower = QRectF(18, 32, 2, height - 32);
    return marks;
}

QSize LogPainter::sizeHint() const
{
    return {stripWidth, _height};
}

void LogPainter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(timelineColor));
    painter.drawEllipse(_marks.dotCentre, _marks.dotRadius, _marks.dotRadius);
    if (_marks.upper)
        painter.drawRect(*_marks.upper);
    if (_marks.lower)
        painter.drawRect(*_marks.lower);
}

} // namespace qor_logs
