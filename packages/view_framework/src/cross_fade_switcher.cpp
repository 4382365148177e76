#include "view_framework/cross_fade_switcher.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QVariantAnimation>

CrossFadeSwitcher::CrossFadeSwitcher(int durationMs, QWidget *parent)
    : QWidget(parent)
    , _durationMs(durationMs)
    , _fade(new QVariantAnimation(this))
{
    _fade->setStartValue(0.0);
    _fade->setEndValue(1.0);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal t = value.toReal();
        if (_current) {
            if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(_current->graphicsEffect()))
                effect->setOpacity(t);
        }
        if (_outgoing) {
            if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(_outgoing->graphicsEffect()))
                effect->setOpacity(1.0 - t);
        }
    });
    connect(_fade, &QVariantAnimation::finished, this, &CrossFadeSwitcher::finishFade);
}

CrossFadeSwitcher::~CrossFadeSwitcher()
{
    _fade->stop();
}

void CrossFadeSwitcher::switchTo(std::unique_ptr<QWidget> child)
{
    // A switch during a fade ends that fade first: at most two children are ever shown.
    if (_fade->state() != QAbstractAnimation::Stopped) {
        _fade->stop();
        finishFade();
    }
    QWidget *previous = _current.data();
    QWidget *next = child.release();
    _current = next;
    if (next) {
        next->setParent(this);
        next->setGeometry(rect());
        next->show();
        next->raise();
    }
    updateGeometry();

    // Nothing to fade from (the first child), or nobody would see the fade.
    if (!previous || _durationMs <= 0 || !isVisible()) {
        delete previous;
        Q_EMIT switched();
        return;
    }
    _outgoing = previous;
    previous->setGraphicsEffect(new QGraphicsOpacityEffect(previous));
    if (next) {
        auto *effect = new QGraphicsOpacityEffect(next);
        effect->setOpacity(0.0);
        next->setGraphicsEffect(effect);
    }
    _fade->setDuration(_durationMs);
    _fade->start();
}

void CrossFadeSwitcher::finishFade()
{
    delete _outgoing.data();
    _outgoing = nullptr;
    // The effect renders the child off screen; a settled child draws directly.
    if (_current)
        _current->setGraphicsEffect(nullptr);
    Q_EMIT switched();
}

QWidget *CrossFadeSwitcher::current() const
{
    return _current.data();
}

bool CrossFadeSwitcher::isAnimating() const
{
    return _fade->state() == QAbstractAnimation::Running;
}

QSize CrossFadeSwitcher::sizeHint() const
{
    return _current ? _current->sizeHint() : QSize(0, 0);
}

QSize CrossFadeSwitcher::minimumSizeHint() const
{
    return _current ? _current->minimumSizeHint() : QSize(0, 0);
}

bool CrossFadeSwitcher::hasHeightForWidth() const
{
    return _current && _current->hasHeightForWidth();
}

int CrossFadeSwitcher::heightForWidth(int width) const
{
    return _current ? _current->heightForWidth(width) : 0;
}

void CrossFadeSwitcher::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_current)
        _current->setGeometry(rect());
    if (_outgoing)
        _outgoing->setGeometry(rect());
}

bool CrossFadeSwitcher::event(QEvent *event)
{
    // A child outside any layout asks its parent to lay out again when its hint changes; the
    // switcher passes that on so its own hint follows the child.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}
