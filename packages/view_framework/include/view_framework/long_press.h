#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

/// Fires a callback when the left button is held on a widget for `ms` without release
/// (Qt Widgets have no long press). Cancelled by the release or when the pointer leaves the
/// widget; fires at most once per press. A child of the widget, so it ends with it.
class LongPress : public QObject
{
    Q_OBJECT
public:
    static LongPress *attach(QWidget *widget, std::function<void()> onLongPress, int ms = 500);
    ~LongPress() override;
    Q_DISABLE_COPY_MOVE(LongPress)

    /// True between the press and its firing or cancellation.
    [[nodiscard]] bool isPending() const { return _timer.isActive(); }
    /// True when the last press fired; the widget's click handler may ignore the release then.
    [[nodiscard]] bool fired() const { return _fired; }

Q_SIGNALS:
    void longPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LongPress(QWidget *widget, std::function<void()> onLongPress, int ms);

    QWidget *_widget;
    std::function<void()> _onLongPress;
    QTimer _timer;
    bool _fired = false;
};
