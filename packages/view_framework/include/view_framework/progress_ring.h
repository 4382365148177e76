#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QVariantAnimation;

/// A circular progress indicator: an arc for a known fraction, a spinning arc while the
/// value is unknown. The spin runs only while the ring is visible.
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(QWidget *parent = nullptr);
    ~ProgressRing() override;
    Q_DISABLE_COPY_MOVE(ProgressRing)

    /// A fraction in [0, 1], or nullopt for indeterminate.
    void setValue(std::optional<qreal> fraction);
    [[nodiscard]] std::optional<qreal> value() const { return _value; }
    /// An invalid colour draws with the palette's highlight colour.
    void setColor(const QColor &color);
    [[nodiscard]] QColor color() const { return _color; }
    void setStrokeWidth(qreal width);
    [[nodiscard]] qreal strokeWidth() const { return _strokeWidth; }
    [[nodiscard]] bool isSpinning() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateSpin();

    std::optional<qreal> _value;
    QColor _color;
    qreal _strokeWidth = 4;
    qreal _phase = 0;
    QVariantAnimation *_spin = nullptr;
};
