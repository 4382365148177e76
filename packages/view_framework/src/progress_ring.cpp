/*
 * Draws a ring that shows a known fraction or, while no fraction is set, an arc that keeps
 * turning. Value and visibility together decide whether the looping animation runs, so setValue(),
 * showEvent() and hideEvent() all end in updateSpin(). The animation only writes the phase and
 * asks for a repaint; paintEvent() turns value or phase into angles.
 */
#include "view_framework/progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr int spinPeriodMs = 1400;
}

ProgressRing::ProgressRing(QWidget *parent)
    : QWidget(parent)
    , _spin(new QVariantAnimation(this))
{
    _spin->setStartValue(0.0);
    _spin->setEndValue(1.0);
    _spin->setDuration(spinPeriodMs);
    _spin->setLoopCount(-1);
    connect(_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _phase = value.toReal();
        update();
    });
}

ProgressRing::~ProgressRing()
{
    // The animation is a child and is deleted only after this body, so it is stopped while the
    // members its handler writes still exist.
    _spin->stop();
}

void ProgressRing::setValue(std::optional<qreal> fraction)
{
    if (fraction)
        fraction = std::clamp(*fraction, 0.0, 1.0);
    // Compared after clamping: 7.0 on a ring already at 1.0 changes nothing. An empty value means
    // indeterminate.
    if (fraction == _value)
        return;
    _value = fraction;
    updateSpin();
    update();
}

void ProgressRing::setColor(const QColor &color)
{
    _color = color;
    update();
}

void ProgressRing::setStrokeWidth(qreal width)
{
    _strokeWidth = qMax<qreal>(0.5, width);
    update();
}

bool ProgressRing::isSpinning() const
{
    return _spin->state() == QAbstractAnimation::Running;
}

QSize ProgressRing::sizeHint() const
{
    return {36, 36};
}

QSize ProgressRing::minimumSizeHint() const
{
    // Three strokes across leave a hole one stroke wide inside the ring.
    const int side = qCeil(_strokeWidth * 3);
    return {side, side};
}

void ProgressRing::updateSpin()
{
    // The spin repaints sixty times a second; a hidden ring must not keep the loop busy.
    const bool spin = !_value && isVisible();
    if (spin && _spin->state() != QAbstractAnimation::Running)
        _spin->start();
    else if (!spin)
        _spin->stop();
}

void ProgressRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateSpin();
}

void ProgressRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateSpin();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline and reaches half a stroke past it: at 36 px and a stroke
    // of 4 the ring is 32 px wide and starts at 2.
    const qreal side = qMin(width(), height()) - _strokeWidth;
    if (side <= 0)
        return;
    const QRectF ring(
        (width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QColor color = _color.isValid() ? _color : palette().color(QPalette::Highlight);
    QPen pen(color, _strokeWidth, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    // Angles in sixteenths of a degree, counter-clockwise from three o'clock.
    if (_value) {
        QColor track = color;
        track.setAlphaF(0.2f);
        painter.setPen(QPen(track, _strokeWidth));
        painter.drawEllipse(ring);
        painter.setPen(pen);
        // A negative span runs clockwise from the top: 0.25 gives -1440, a quarter turn.
        painter.drawArc(ring, 90 * 16, -qRound(*_value * 360.0 * 16));
        return;
    }
    // The arc grows and shrinks once per turn while it goes round, so it reads as busy.
    const qreal sweep = 30.0 + 240.0 * (0.5 - 0.5 * std::cos(_phase * 2.0 * M_PI));
    // The start goes back two whole turns per loop and the sweep is 30 degrees at both ends (270
    // in the middle), so the loop restarts without a jump.
    const qreal start = 90.0 - _phase * 720.0;
    painter.drawArc(ring, qRound(start * 16), -qRound(sweep * 16));
}
