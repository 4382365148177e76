#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <utility>

/// Receives the failure of a detached task.
using DetachedErrorHandler = std::function<void(std::exception_ptr)>;

namespace detail {
/// Logs a failure of a detached task that no handler took.
void logDetachedFailure(std::exception_ptr error);

template<typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task, DetachedErrorHandler onError)
{
    try {
        co_await std::move(task);
    } catch (...) {
        auto error = std::current_exception();
        try {
            if (onError)
                onError(error);
            else
                logDetachedFailure(error);
        } catch (...) {
            logDetachedFailure(std::current_exception());
        }
    }
}
} // namespace detail

/// Starts `task` without waiting for it. The task keeps running after the call returns; its
/// failure goes to `onError`, or to the log when no handler is given. Never discard a task
/// any other way: its exception would vanish.
template<typename T>
void detach(QCoro::Task<T> &&task, DetachedErrorHandler onError = {})
{
    // The wrapper starts at once; dropping its handle lets the frame free itself when done.
    auto wrapper = detail::runDetached<T>(std::move(task), std::move(onError));
    Q_UNUSED(wrapper);
}
