/*
 * Turns an icon button by half a turn on request from a controller that the owner holds. The
 * button's constructor puts a call to rotate into the controller, simulateClick runs it, and the
 * animation writes _turns, which paintEvent turns into an angle. A click takes another path and
 * only runs the callback.
 */
#include "qor_buttons/icon_button_rotate.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int rotationMs = 300;
constexpr int rotatingGlyphSize = 24;
} // namespace

RotationIconButtonController::RotationIconButtonController(QObject *parent)
    : QObject(parent)
    , onSimulateClick([] {})
{ }

void RotationIconButtonController::simulateClick() const
{
    // The function is a public member and may have been set empty; calling it then would throw.
    if (onSimulateClick)
        onSimulateClick();
}

RotatingIconButton::RotatingIconButton(std::function<void()> onPressed,
    RotationIconButtonController *controller, const QIcon &icon, QWidget *parent)
    : QAbstractButton(parent)
    , _onPressed(std::move(onPressed))
    , _controller(controller)
    , _icon(icon)
    , _animation(new QVariantAnimation(this))
{
    setFixedSize(48, 48);
    setCursor(Qt::PointingHandCursor);
    _animation->setDuration(rotationMs);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _turns = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        const auto onPressed = _onPressed;
        if (onPressed)
            onPressed();
    });
    // Without a controller the button turns only through direct calls of rotate. A controller
    // already bound is taken over by this button.
    if (_controller) {
        // The controller may outlive the button, so its function holds a guarded pointer and not a
        // bare this.
        QPointer<RotatingIconButton> self(this);
        _controller->_boundButton = this;
        _controller->onSimulateClick = [self] {
            if (self)
                self->rotate();
        };
    }
}

RotatingIconButton::~RotatingIconButton()
{
    // If a second button has bound the same controller since, its function must survive the end of
    // this one.
    if (_controller && _controller->_boundButton == this)
        _controller->onSimulateClick = [] {};
}

void RotatingIconButton::setOnPressed(std::function<void()> onPressed)
{
    _onPressed = std::move(onPressed);
}

void RotatingIconButton::setIconImage(const QIcon &icon)
{
    _icon = icon;
    update();
}

void RotatingIconButton::rotate()
{
    _isPlaying = !_isPlaying;
    // Stopped first, so the old run does not go on writing _turns, the start of the new one.
    _animation->stop();
    _animation->setStartValue(_turns);
    _animation->setEndValue(_isPlaying ? 0.5 : 0.0);
    // A reversal half-way takes only the time of the way back.
    _animation->setDuration(int(rotationMs * std::abs((_isPlaying ? 0.5 : 0.0) - _turns) / 0.5));
    // Two calls before the icon has moved leave no way to go and a duration of 0, so the end value
    // is set directly.
    if (_animation->duration() <= 0) {
        _turns = _isPlaying ? 0.5 : 0.0;
        update();
        return;
    }
    _animation->start();
}

bool RotatingIconButton::isAnimating() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

void RotatingIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isDown()) {
        QColor veil = palette().color(QPalette::WindowText);
        veil.setAlphaF(0.12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(veil);
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
    const QPointF centre = QRectF(rect()).center();
    // With the origin moved to the centre first, the icon turns about its own middle; _turns of
    // 0.5 gives 180 degrees.
    painter.translate(centre);
    painter.rotate(_turns * 360);
    // The pixmap is asked for in the screen's density, up to 48 pixels a side at a ratio of 2, and
    // drawn into a square of 24 so it stays sharp.
    const QPixmap pixmap = _icon.pixmap(QSize(rotatingGlyphSize, rotatingGlyphSize), devicePixelRatioF());
    painter.drawPixmap(QRectF(-rotatingGlyphSize / 2.0, -rotatingGlyphSize / 2.0, rotatingGlyphSize, rotatingGlyphSize), pixmap,
        QRectF(pixmap.rect()));
}
