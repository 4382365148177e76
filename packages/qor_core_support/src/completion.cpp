/*
 * Lets coroutines wait for a signal that is given once. wait() holds its own reference to the
 * shared state and suspends through an Awaiter, which puts a Waiter on the list; complete() marks
 * the state done and then schedules the listed waiters through the event loop. An error is stored
 * before the state is marked done, so waiters that wake or arrive afterwards rethrow it.
 */
#include "qor_core_support/completion.h"

#include <QCoreApplication>
#include <QTimer>

#include <coroutine>
#include <vector>

namespace {

struct Waiter
{
    std::coroutine_handle<> handle;
    bool resumed = false;
    bool timedOut = false;
};

// Completion and timeout can both reach a waiter. `resumed` lets the first one win, because
// resuming the handle a second time would be undefined behaviour.
void resumeLater(const std::shared_ptr<Waiter> &waiter, int delayMs)
{
    auto resume = [waiter] {
        if (waiter->resumed)
            return;
        waiter->resumed = true;
        waiter->handle.resume();
    };
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application there is no event loop to post to, so the waiter resumes inside the
    // caller.
    if (!app) {
        resume();
        return;
    }
    QTimer::singleShot(delayMs, app, resume);
}

} // namespace

struct Completion::State
{
    bool done = false;
    std::exception_ptr error;
    std::vector<std::shared_ptr<Waiter>> waiters;
};

namespace {

struct Awaiter
{
    std::shared_ptr<Completion::State> state;
    std::shared_ptr<Waiter> waiter = std::make_shared<Waiter>();
    // A negative value starts no timer.
    int timeoutMs = -1;

    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiter->handle = handle;
        state->waiters.push_back(waiter);
        if (timeoutMs >= 0) {
            auto w = waiter;
            auto onTimeout = [w] {
                if (w->resumed)
                    return;
                w->resumed = true;
                w->timedOut = true;
                w->handle.resume();
            };
            QTimer::singleShot(timeoutMs, QCoreApplication::instance(), onTimeout);
        }
    }
    bool await_resume() const noexcept { return !waiter->timedOut; }
};

} // namespace

Completion::Completion()
    : _state(std::make_shared<State>())
{
}

void Completion::complete()
{
    if (_state->done)
        return;
    _state->done = true;
    auto waiters = std::move(_state->waiters);
    _state->waiters.clear();
    for (const auto &w : waiters)
        resumeLater(w, 0);
}

void Completion::completeWithError(std::exception_ptr error)
{
    if (_state->done)
        return;
    _state->error = std::move(error);
    complete();
}

bool Completion::isCompleted() const
{
    return _state->done;
}

bool Completion::hasError() const
{
    return _state->error != nullptr;
}

QCoro::Task<> Completion::wait() const
{
    auto state = _state;
    // A named awaiter: g++ 12 destroys a temporary one in the co_await expression twice.
    Awaiter awaiter{state};
    co_await awaiter;
    if (state->error)
        std::rethrow_exception(state->error);
}

QCoro::Task<bool> Completion::wait(std::chrono::milliseconds timeout) const
{
    auto state = _state;
    Awaiter awaiter{state, std::make_shared<Waiter>(), static_cast<int>(timeout.count())};
    const bool completed = co_await awaiter;
    // After a timeout the caller gets false, even if an error is stored by then.
    if (completed && state->error)
        std::rethrow_exception(state->error);
    co_return completed;
}
