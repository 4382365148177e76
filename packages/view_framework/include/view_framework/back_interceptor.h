#pragma once

#include <QObject>

#include <functional>

class QWidget;

/// Takes the desktop's back gesture for the widget it belongs to (its parent) while that widget
/// shows on the navigator's top page: a widget with pages of its own goes back one of them, and
/// the navigator pops only once the handler says there was nowhere to go back to inside.
class BackInterceptor final : public QObject
{
    Q_OBJECT
public:
    /// True when the widget went back inside itself.
    using Handler = std::function<bool()>;

    BackInterceptor(QWidget *owner, Handler handler);
    ~BackInterceptor() override;
    Q_DISABLE_COPY_MOVE(BackInterceptor)

    [[nodiscard]] bool handle() const;

private:
    Handler _handler;
};
