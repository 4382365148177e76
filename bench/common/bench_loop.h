#pragma once

// Driving the event loop from a benchmark's main, as the application's own loop would.

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace bench_loop {

/// Runs the event loop, sleeping until events come as the application's loop does, until
/// `done` holds; false when `limit` passed first.
bool spinUntil(
    const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(300));

/// Runs the event loop until the task ends; a failure is printed, not raised.
void runTask(QCoro::Task<> task);

} // namespace bench_loop
