#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

/// Tells a widget whose layout depends on its window's size (not its own) when that size may
/// have changed: the window was resized, the widget moved into another window, or it was
/// shown. A child of the widget, so it ends with it.
class WindowResizeWatch final : public QObject
{
    Q_OBJECT
public:
    enum class Change { resized, moved, shown };
    using Callback = std::function<void(Change)>;

    WindowResizeWatch(QWidget *widget, Callback onChange);

    /// The window being watched (the widget itself when it is a window).
    [[nodiscard]] QWidget *watchedWindow() const { return _window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    QWidget *_widget;
    QPointer<QWidget> _window;
    Callback _onChange;
};
