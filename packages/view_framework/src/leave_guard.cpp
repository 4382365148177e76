/*
 * Hands the question of leaving to a handler; with none set, the answer is yes at once.
 */
#include "view_framework/leave_guard.h"

#include <QWidget>

LeaveGuard::LeaveGuard(QWidget *owner, Handler handler)
    : QObject(owner)
    , _handler(std::move(handler))
{ }

LeaveGuard::~LeaveGuard() = default;

void LeaveGuard::ask(Decide decide) const
{
    if (_handler)
        _handler(std::move(decide));
    else
        decide(true);
}
