#pragma once

// The timing helpers of the benchmarks that time their rounds with a QElapsedTimer.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace bench_clock {

/// The time since the timer started, in milliseconds.
[[nodiscard]] inline double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

/// The middle value of `values` (the upper one of an even count); `values` must not be empty.
[[nodiscard]] inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench_clock
