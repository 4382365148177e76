/*
 * Watches a widget's events and reports a left press held for the set time, first by signal, then
 * by callback. A press starts a single-shot timer; releasing, moving outside, hiding or a change
 * of the enabled state stops it before it can fire.
 */
#include "view_framework/long_press.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

LongPress *LongPress::attach(QWidget *widget, std::function<void()> onLongPress, int ms)
{
    if (!widget)
        return nullptr;
    // The widget becomes the parent and deletes the object with itself, so the caller need not
    // keep the pointer.
    return new LongPress(widget, std::move(onLongPress), ms);
}

LongPress::LongPress(QWidget *widget, std::function<void()> onLongPress, int ms)
    : QObject(widget)
    , _widget(widget)
    , _onLongPress(std::move(onLongPress))
{
    _timer.setSingleShot(true);
    _timer.setInterval(qMax(0, ms));
    connect(&_timer, &QTimer::timeout, this, [this] {
        _fired = true;
        Q_EMIT longPressed();
        if (_onLongPress)
            _onLongPress();
    });
    widget->installEventFilter(this);
}

LongPress::~LongPress()
{
    _timer.stop();
}

bool LongPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _widget)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The flag outlasts the release and is cleared only here, by the next left press.
            _fired = false;
            _timer.start();
        }
        break;
    }
    case QEvent::MouseMove: {
        // While a button is held the widget grabs the mouse and gets no Leave event, so
        // leaving shows only as a move outside it.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (_timer.isActive() && !_widget->rect().contains(mouse->position().toPoint()))
            _timer.stop();
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        _timer.stop();
        break;
    default:
        break;
    }
    // Events are only observed: the widget still gets them all, the release after a long press
    // included.
    return false;
}
