/*
 * Hands out ticks from one atomic holding the highest tick given so far; the other calls go
 * through the counted one.
 */
#include "qor_core_support/id_clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace {
std::atomic<qint64> last {0};
} // namespace

qint64 IdClock::nextMicroseconds()
{
    return nextMicroseconds(1);
}

qint64 IdClock::nextMicroseconds(qint64 count)
{
    count = std::max<qint64>(count, 1);
    const qint64 now = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    qint64 previous = last.load(std::memory_order_relaxed);
    qint64 first;
    do {
        // A failed exchange reloads `previous`, so `first` is worked out again. With now 100, last
        // 105 and count 3, it returns 106 and stores 108.
        first = now > previous ? now : previous + 1;
    } while (!last.compare_exchange_weak(previous, first + count - 1, std::memory_order_relaxed));
    return first;
}

DateTime IdClock::nextLocalTime()
{
    return DateTime::fromMicrosecondsSinceEpoch(nextMicroseconds(), false);
}
