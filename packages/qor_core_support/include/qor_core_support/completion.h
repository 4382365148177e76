#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <memory>

/// A one-shot completion that any number of coroutines can await: a "ready" or "loading"
/// signal. Copies share one state. Waiters resume on the next turn of the event loop after
/// the completion, never inside complete() itself, so completing is safe from any UI code.
/// Use it on one thread only.
class Completion
{
public:
    Completion();

    /// Completes successfully. Later calls to complete() or completeWithError() are ignored.
    void complete();
    /// Completes with an error that every waiter receives as an exception.
    void completeWithError(std::exception_ptr error);

    [[nodiscard]] bool isCompleted() const;
    [[nodiscard]] bool hasError() const;

    /// Waits until completed; rethrows the completion's error.
    [[nodiscard]] QCoro::Task<> wait() const;
    /// Waits at most `timeout`; yields false when the time ran out first. Rethrows the
    /// completion's error.
    [[nodiscard]] QCoro::Task<bool> wait(std::chrono::milliseconds timeout) const;

    struct State;

private:
    std::shared_ptr<State> _state;
};
