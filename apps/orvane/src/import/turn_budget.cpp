#include "import/turn_budget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <coroutine>
#include <memory>

namespace {

struct Turn
{
    bool isOpen = false;
    QElapsedTimer clock;
    quint64 opened = 0;
};

Turn &turn()
{
    static Turn current;
    return current;
}

/// Resumes the awaiting coroutine from a posted event. The turn's end is posted when the turn
/// opens, so it is delivered before any resume posted later: every resumed loop finds a fresh
/// turn, and the loops resumed in one pass share it. The guard lives in the coroutine's frame;
/// a frame that goes takes its pending resume with it.
class PostedResume
{
public:
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        QMetaObject::invokeMethod(
            _guard.get(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept { }

private:
    std::unique_ptr<QObject> _guard = std::make_unique<QObject>();
};

} // namespace

namespace TurnBudget {

bool isSpent()
{
    QCoreApplication *application = QCoreApplication::instance();
    // Without an event loop there is nothing to hand time back to.
    if (!application)
        return false;
    Q_ASSERT(QThread::currentThread() == application->thread());
    Turn &current = turn();
    if (!current.isOpen) {
        current.isOpen = true;
        ++current.opened;
        current.clock.start();
        QMetaObject::invokeMethod(
            application, [] { turn().isOpen = false; }, Qt::QueuedConnection);
        return false;
    }
    return current.clock.nsecsElapsed()
        >= std::chrono::duration_cast<std::chrono::nanoseconds>(kPerTurn).count();
}

QCoro::Task<> nextTurn()
{
    co_await PostedResume();
}

quint64 turnsOpened()
{
    return turn().opened;
}

} // namespace TurnBudget
