#pragma once

#include <QTimer>

#include <chrono>
#include <coroutine>

namespace testing_support {

/// Resumes the awaiting coroutine after `duration` on a single-shot timer. Used in place of
/// QCoro::sleepFor, whose timer awaiter forwards QTimer's private signal tag as a reference to
/// null, which the undefined-behaviour sanitizer stops on.
struct Sleep
{
    std::chrono::milliseconds duration;

    [[nodiscard]] bool await_ready() const noexcept { return duration.count() <= 0; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        QTimer::singleShot(duration, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept { }
};

[[nodiscard]] inline Sleep sleepFor(std::chrono::milliseconds duration)
{
    return Sleep {duration};
}

} // namespace testing_support
