#pragma once

#include <chrono>

namespace bench_timing {

using Clock = std::chrono::steady_clock;

/// The mean time of one call of `work(i)` over `calls` calls, in microseconds.
template<typename Work>
double microsecondsPerCall(int calls, Work work)
{
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        work(i);
    const std::chrono::duration<double, std::micro> elapsed = Clock::now() - start;
    return elapsed.count() / calls;
}

} // namespace bench_timing
