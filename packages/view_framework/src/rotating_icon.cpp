/*
 * Draws an icon rotated about its centre, with the angle counted in turns. The animation and
 * setTurns() both write the same turn value, which paintEvent() reads; setting it directly ends a
 * move under way.
 */
#include "view_framework/rotating_icon.h"

#include <QPainter>
#include <QVariantAnimation>

RotatingIcon::RotatingIcon(QWidget *parent)
    : QWidget(parent)
    , _animation(new QVariantAnimation(this))
{
    // Clicks go to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _turns = value.toReal();
        update();
    });
    connect(_animation, &QVariantAnimation::finished, this, [this] {
        _turns = _animation->endValue().toReal();
        update();
    });
}

RotatingIcon::~RotatingIcon()
{
    _animation->stop();
}

void RotatingIcon::setIcon(const QIcon &icon)
{
    _icon = icon;
    update();
}

void RotatingIcon::setIconSize(int size)
{
    if (size == _iconSize)
        return;
    _iconSize = size;
    updateGeometry();
    update();
}

void RotatingIcon::animateTo(qreal turns, int durationMs)
{
    _animation->stop();
    // One is added to both sides because qFuzzyCompare() is of no use when a value is zero.
    if (durationMs <= 0 || qFuzzyCompare(1.0 + turns, 1.0 + _turns)) {
        setTurns(turns);
        return;
    }
    _animation->setDuration(durationMs);
    // Starts from the turn now drawn, so a move interrupted at 0.25 goes on from there without a
    // jump.
    _animation->setStartValue(_turns);
    _animation->setEndValue(turns);
    _animation->start();
}

void RotatingIcon::setTurns(qreal turns)
{
    _animation->stop();
    _turns = turns;
    update();
}

bool RotatingIcon::isAnimating() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

QSize RotatingIcon::sizeHint() const
{
    return {_iconSize, _iconSize};
}

QSize RotatingIcon::minimumSizeHint() const
{
    return sizeHint();
}

void RotatingIcon::paintEvent(QPaintEvent *)
{
    if (_icon.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The order matters: the origin goes to the centre first, then the axes turn, so 0.25 is 90
    // degrees clockwise in place.
    painter.translate(QRectF(rect()).center());
    painter.rotate(_turns * 360.0);
    const QPixmap pixmap = _icon.pixmap(QSize(_iconSize, _iconSize), devicePixelRatioF(),
        isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QSizeF size = pixmap.deviceIndependentSize();
    // Centred by its own size, as an icon may give a smaller pixmap than asked for.
    painter.drawPixmap(QPointF(-size.width() / 2.0, -size.height() / 2.0), pixmap);
}
