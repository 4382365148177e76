#pragma once

#include <QPoint>
#include <QScrollArea>

/// A scroll area whose one child fills the viewport at zoom 1 and grows with the wheel (up to
/// five times); dragging pans. A press released without dragging reports a click.
class ZoomPanArea final : public QScrollArea
{
    Q_OBJECT
public:
    explicit ZoomPanArea(QWidget *parent = nullptr);

    static constexpr qreal maximumZoom = 5;

    [[nodiscard]] qreal zoom() const { return _zoom; }
    /// Zooms about `anchor` (viewport coordinates), keeping the point under it in place.
    void zoomBy(qreal factor, QPointF anchor);

Q_SIGNALS:
    void clicked();

protected:
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoom();
    bool handlePointer(QEvent *event);

    qreal _zoom = 1;
    QPoint _pressPos;
    QPoint _lastPos;
    bool _isPressed = false;
    bool _isDragging = false;
};

/// `image` blurred with a Gaussian of `sigma` pixels in both directions.
[[nodiscard]] QImage gaussianBlurred(const QImage &image, qreal sigma);
