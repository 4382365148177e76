/*
 * Paints one stop: a half line towards each neighbour, then the dot over both. In a 100 by 16 cell
 * the halves meet at (50, 8); the first stop has no left half, the last no right half.
 */
#include <qor_status_progress/status_painter.h>

#include <QPainter>

void StatusPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const qreal a = size.width() / 2;
    const qreal b = size.height() / 2;
    painter.save();
    painter.setPen(Qt::NoPen);
    if (!isFirst)
        painter.fillRect(QRectF(0, b - lineWidth / 2, a, lineWidth), previousColor);
    if (!isLast)
        painter.fillRect(QRectF(a, b - lineWidth / 2, a, lineWidth), nextColor);
    // Turned on after the lines, for the round dot.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(dotColor);
    painter.drawEllipse(QPointF(a, b), dotRadius, dotRadius);
    painter.restore();
}
