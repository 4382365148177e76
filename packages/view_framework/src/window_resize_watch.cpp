/*
 * Tells a callback when a widget gets a new parent, is shown, or has its window resized. One
 * filter stays on the widget; a second sits on its window when that is another widget, and
 * follow() moves it along before the callback runs.
 */
#include "view_framework/window_resize_watch.h"

#include <QEvent>

WindowResizeWatch::WindowResizeWatch(QWidget *widget, Callback onChange)
    : QObject(widget)
    , _widget(widget)
    , _onChange(std::move(onChange))
{
    _widget->installEventFilter(this);
    follow();
}

void WindowResizeWatch::follow()
{
    QWidget *current = _widget->window();
    if (current == _window)
        return;
    // The filter on the widget itself must stay, or later parent changes would go unseen.
    if (_window && _window != _widget)
        _window->removeEventFilter(this);
    _window = current;
    if (_window != _widget)
        _window->installEventFilter(this);
}

bool WindowResizeWatch::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == _widget) {
        if (type == QEvent::ParentChange) {
            follow();
            _onChange(Change::moved);
        } else if (type == QEvent::Show) {
            follow();
            _onChange(Change::shown);
        } else if (type == QEvent::Resize && _window == _widget) {
            _onChange(Change::resized);
        }
    } else if (watched == _window && type == QEvent::Resize) {
        _onChange(Change::resized);
    }
    return QObject::eventFilter(watched, event);
}
