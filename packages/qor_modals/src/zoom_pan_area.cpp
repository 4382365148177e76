/*
 * Zooms and pans one child widget inside a scroll area, and blurs images in a separate function.
 * Events come in through viewportEvent for the bare viewport and through eventFilter for the
 * child; both lead to zoomBy for the wheel and handlePointer for the left button. zoomBy sets
 * _zoom, applyZoom sizes the child from it, and the scroll bars then bring the anchor point back
 * into place. Both ways in share the press state, so a drag goes on wherever its events land.
 */
#include "zoom_pan_area_p.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

ZoomPanArea::ZoomPanArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The child's size belongs to applyZoom; a resizable child would be fitted to the viewport by
    // the scroll area itself.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
}

void ZoomPanArea::zoomBy(qreal factor, QPointF anchor)
{
    // The lower limit of 1 keeps the child from becoming smaller than the viewport. At either
    // limit the value stays the same and nothing moves.
    const qreal zoom = std::clamp(_zoom * factor, 1.0, maximumZoom);
    if (zoom == _zoom || !widget())
        return;
    // The content point under the anchor stays under it.
    const QPointF content = anchor - QPointF(widget()->pos());
    // Size and position are read before applyZoom, which changes them.
    const QSizeF before = widget()->size();
    _zoom = zoom;
    // Comes before the scroll bars are set, as they would clamp the new values to their old range.
    applyZoom();
    const QSizeF after = widget()->size();
    // For example, a child 400 wide, not scrolled, with the anchor at x = 100 and a zoom from 1 to
    // 1.25: it becomes 500 wide, the point moves to 125, and the bar is set to 25, which shows the
    // point at 100 again.
    const QPointF moved(content.x() * after.width() / before.width(),
        content.y() * after.height() / before.height());
    horizontalScrollBar()->setValue(int(std::lround(moved.x() - anchor.x())));
    verticalScrollBar()->setValue(int(std::lround(moved.y() - anchor.y())));
}

void ZoomPanArea::applyZoom()
{
    if (!widget())
        return;
    const QSize size = viewport()->size();
    widget()->resize(
        int(std::lround(size.width() * _zoom)), int(std::lround(size.height() * _zoom)));
}

void ZoomPanArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The child's size depends on the viewport's, so it is worked out anew at the current zoom.
    applyZoom();
}

bool ZoomPanArea::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // One notch of a usual wheel is 120, giving a factor of 1.25; a notch back gives 0.8,
        // which undoes it. Finer devices give fractions of a step.
        const qreal steps = wheel->angleDelta().y() / 120.0;
        if (steps != 0)
            zoomBy(std::pow(1.25, steps), wheel->position());
        // Taken even without a vertical step, so the wheel never scrolls the area.
        return true;
    }
    if (handlePointer(event))
        return true;
    return QScrollArea::viewportEvent(event);
}

bool ZoomPanArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget()) {
        if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            const qreal steps = wheel->angleDelta().y() / 120.0;
            // The position counts from the child's corner, which scrolling moves, whereas zoomBy
            // expects viewport coordinates.
            if (steps != 0)
                zoomBy(std::pow(1.25, steps), viewport()->mapFrom(widget(), wheel->position()));
            return true;
        }
        // The child takes presses first (QScrollArea filters it already); it must pan and
        // click like the bare viewport.
        if (handlePointer(event))
            return true;
    }
    // The base class must still see the child's resizes, from which it updates the scroll bars.
    return QScrollArea::eventFilter(watched, event);
}

// Returns true when the event is used up. Moves and releases count only after a left press seen
// here.
bool ZoomPanArea::handlePointer(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        _isPressed = true;
        _isDragging = false;
        // Global positions, because panning moves the child under the pointer and its local
        // coordinates along with it.
        _pressPos = _lastPos = mouse->globalPosition().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!_isPressed)
            return false;
        const QPoint pos = mouse->globalPosition().toPoint();
        // Once set, the flag stays until the release, so dragging back to the start does not turn
        // into a click.
        if (!_isDragging
            && (pos - _pressPos).manhattanLength() >= QApplication::startDragDistance())
            _isDragging = true;
        if (_isDragging) {
            const QPoint delta = pos - _lastPos;
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
        }
        // Kept up to date before the drag starts as well, so the first pan covers only the latest
        // move.
        _lastPos = pos;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !_isPressed)
            return false;
        _isPressed = false;
        if (!_isDragging)
            Q_EMIT clicked();
        _isDragging = false;
        return true;
    }
    default:
        return false;
    }
}

QImage gaussianBlurred(const QImage &image, qreal sigma)
{
    if (image.isNull() || sigma <= 0)
        return image;
    // With premultiplied colours, transparent pixels add no colour of their own to their
    // neighbours.
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Beyond three sigmas the weights are negligible. A sigma of 2 gives a radius of 6 and 13
    // weights.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<float> kernel(size_t(2 * radius + 1));
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float weight = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[size_t(i + radius)] = weight;
        sum += weight;
    }
    // Makes the weights add up to 1 despite the cut-off tails, so an even area keeps its
    // brightness.
    for (float &weight : kernel)
        weight /= sum;

    const int width = source.width();
    const int height = source.height();
    // One pass along x, one along y; edges repeat their last pixel.
    const auto pass = [&](const QImage &from, bool horizontal) {
        QImage to(from.size(), from.format());
        for (int y = 0; y < height; ++y) {
            auto *out = reinterpret_cast<QRgb *>(to.scanLine(y));
            for (int x = 0; x < width; ++x) {
                float r = 0, g = 0, b = 0, a = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                    const QRgb pixel = reinterpret_cast<const QRgb *>(from.constScanLine(sy))[sx];
                    const float weight = kernel[size_t(k + radius)];
                    r += weight * float(qRed(pixel));
                    g += weight * float(qGreen(pixel));
                    b += weight * float(qBlue(pixel));
                    a += weight * float(qAlpha(pixel));
                }
                out[x] = qRgba(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)),
                    int(std::lround(a)));
            }
        }
        return to;
    };
    // A Gaussian splits into two one-dimensional passes: at radius 6 that is 26 samples a pixel
    // instead of 169.
    return pass(pass(source, true), false);
}
