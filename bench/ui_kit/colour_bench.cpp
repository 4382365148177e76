// Times what a theme derives from a seed colour: the light tonal scheme (goal: well under 1 ms,
// so a whole theme stays within 5 ms), harmonize, and the amount formatter the tables call per
// cell. Prints the figures; never fails on them.

#include <color_science/harmonize.h>
#include <color_science/tonal_scheme.h>
#include <formatters/numeric.h>

#include "bench_timing.h"

#include <chrono>
#include <cstdio>

namespace {

using bench_timing::microsecondsPerCall;

// Keeps the optimiser from dropping results it can see are unused.
volatile unsigned gSink = 0;

} // namespace

void runColourBench()
{
    constexpr int kSeeds = 2000;
    // A different seed each call, so no palette cache helps.
    const double scheme = microsecondsPerCall(kSeeds, [](int i) {
        const QRgb seed = 0xFF000000u | (static_cast<unsigned>(i) * 2654435761u & 0xFFFFFFu);
        gSink = gSink + TonalScheme::light(seed).primary;
    });
    std::printf("TonalScheme::light   %8.1f us per scheme (goal: well under 1000 us)\n", scheme);

    const double harmonized = microsecondsPerCall(kSeeds, [](int i) {
        const QRgb design = 0xFF000000u | (static_cast<unsigned>(i) * 2246822519u & 0xFFFFFFu);
        gSink = gSink + harmonize(design, 0xFF5C4EE1);
    });
    std::printf("harmonize            %8.1f us per colour\n", harmonized);

    constexpr int kAmounts = 200000;
    const double formatted = microsecondsPerCall(kAmounts, [](int i) {
        const double amount = (i % 2 ? -1.0 : 1.0) * i * 137.31;
        gSink = gSink + formatDecimal(amount, i % 3 ? QString() : QStringLiteral("€ ")).size();
    });
    std::printf("formatDecimal        %8.3f us per amount\n", formatted);
}
