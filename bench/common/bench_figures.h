#pragma once

// The figures a benchmark reports: median and worst of its samples, and the peak memory.

#include <vector>

namespace bench_figures {

struct Figures
{
    double median = 0;
    double worst = 0;
};

/// The median and the worst (largest) of `values`; zeros when there are none.
[[nodiscard]] Figures figuresOf(std::vector<double> values);

struct Spread
{
    double min = 0;
    double median = 0;
    double max = 0;
    int count = 0;
};

/// The least, the median and the largest of `values`; zeros when there are none.
[[nodiscard]] Spread spreadOf(std::vector<double> values);

/// The process's peak resident memory (VmHWM) in KiB; -1 where it cannot be read.
[[nodiscard]] long peakMemoryKb();

/// The process's resident memory now (VmRSS) in KiB; -1 where it cannot be read.
[[nodiscard]] long currentMemoryKb();

} // namespace bench_figures
