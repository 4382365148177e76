/*
 * Lets synchronous code wait for a coroutine by processing Qt events until a wrapper around the
 * task sets a flag.
 */
#include "bench_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

namespace bench_loop {

namespace {

// Sets the flag after a std::exception as well as after success, so the waiting loop ends either
// way.
QCoro::Task<> reportingEnd(QCoro::Task<> inner, bool *flag)
{
    try {
        co_await std::move(inner);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
    }
    *flag = true;
}

} // namespace

bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count())
            return false;
        // Blocks until something arrives, so the condition and the limit are rechecked only
        // between wake-ups.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void runTask(QCoro::Task<> task)
{
    bool done = false;
    auto running = reportingEnd(std::move(task), &done);
    spinUntil([&done] { return done; });
}

} // namespace bench_loop
