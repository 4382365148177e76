#include "qor_core_support/id_clock.h"

#include <atomic>
#include <chrono>

qint64 IdClock::nextMicroseconds()
{
    static std::atomic<qint64> last{0};
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    qint64 previous = last.load(std::memory_order_relaxed);
    qint64 next;
    do {
        next = now > previous ? now : previous + 1;
    } while (!last.compare_exchange_weak(previous, next, std::memory_order_relaxed));
    return next;
}

DateTime IdClock::nextLocalTime()
{
    return DateTime::fromMicrosecondsSinceEpoch(nextMicroseconds(), false);
}
