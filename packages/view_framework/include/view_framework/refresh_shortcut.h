#pragma once

#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <functional>

class QToolButton;

/// The kit's refresh gesture (Widgets have no pull-to-refresh): a small refresh button, placed
/// by the caller, plus the F5 shortcut while focus is inside the given widget.
class RefreshTrigger : public QWidget
{
    Q_OBJECT
public:
    /// Makes a trigger as a child of `over`; the caller puts it in a layout or leaves it at
    /// the top-right corner.
    static RefreshTrigger *attach(QWidget *over, std::function<void()> onRefresh);
    ~RefreshTrigger() override;
    Q_DISABLE_COPY_MOVE(RefreshTrigger)

    [[nodiscard]] QToolButton *button() const { return _button; }
    [[nodiscard]] QShortcut *shortcut() const { return _shortcut.data(); }
    /// Runs the callback as the button or the shortcut would.
    void trigger();

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void refreshRequested();

private:
    RefreshTrigger(QWidget *over, std::function<void()> onRefresh);

    std::function<void()> _onRefresh;
    QToolButton *_button;
    // Owned by the widget served; gone first when that widget ends.
    QPointer<QShortcut> _shortcut;
};
