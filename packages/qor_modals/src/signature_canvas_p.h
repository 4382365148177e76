#pragma once

#include <qor_modals/signature_image.h>

#include <QWidget>

#include <optional>

/// Records strokes from the mouse and from tablet pens and paints them.
class SignatureCanvas final : public QWidget
{
    Q_OBJECT
public:
    explicit SignatureCanvas(QWidget *parent = nullptr);

    [[nodiscard]] const SignatureStrokes &strokes() const { return _strokes; }
    void clear();

    [[nodiscard]] QSize sizeHint() const override { return {400, 240}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {120, 80}; }

Q_SIGNALS:
    void strokesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
#if QT_CONFIG(tabletevent)
    // A Qt built without tablet events (the Windows cross build's) hands the pen on as a mouse.
    void tabletEvent(QTabletEvent *event) override;
#endif

private:
    void begin(const QPointF &point, qreal width, quint64 timestamp);
    void follow(const QPointF &point, std::optional<qreal> pressure, quint64 timestamp);
    void end();
    [[nodiscard]] qreal widthForSpeed(const QPointF &point, quint64 timestamp) const;

    SignatureStrokes _strokes;
    bool _isDrawing = false;
    QPointF _lastPoint;
    quint64 _lastTimestamp = 0;
    qreal _lastWidth = 0;
};
