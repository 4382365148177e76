// Times the themes: building the dashboard's theme (goal: within 5 ms, once), deriving a theme
// from a new seed colour (the same goal), and the lookups the widgets make in every paint once a
// theme exists (currentTheme, a second materialApp(), a known seed). Needs a QApplication.
// Prints the figures; never fails on them.

#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <qor_themes/material_light.h>
#include <qor_themes/provider/theme.h>
#include <view_framework/scope.h>

#include <QWidget>

#include "bench_timing.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using bench_timing::microsecondsPerCall;

// Keeps the optimiser from dropping results it can see are unused.
volatile unsigned gThemeSink = 0;

} // namespace

void runThemeBench()
{
    // Registering the bundled fonts is paid once, at start, before any theme is built.
    const double fonts = microsecondsPerCall(1, [](int) { loadApplicationFonts(); });
    std::printf("loadApplicationFonts   %8.1f us, once\n", fonts);

    const double first = microsecondsPerCall(1, [](int) {
        const ThemeBuilder builder;
        gThemeSink = gThemeSink + builder.materialApp()->primaryColor.rgba();
    });
    std::printf("first materialApp      %8.1f us (goal: under 5000 us)\n", first);

    constexpr int kBuilds = 200;
    const double built = microsecondsPerCall(kBuilds, [](int) {
        const ThemeBuilder builder;
        gThemeSink = gThemeSink + builder.materialApp()->primaryColor.rgba();
    });
    std::printf("materialApp, new       %8.1f us per theme (goal: under 5000 us)\n", built);

    ThemeSettingsHolder settings(ThemeSettings {0xFF5C4EE1});
    const ThemeProvider provider(&settings);
    // A different seed each call, so the store of derived themes never helps.
    const double derived = microsecondsPerCall(kBuilds, [&](int i) {
        const QRgb seed = 0xFF000000u | (static_cast<unsigned>(i + 1) * 2654435761u & 0xFFFFFFu);
        gThemeSink = gThemeSink + provider.light(seed)->primaryColor.rgba();
    });
    std::printf("ThemeProvider::light   %8.1f us per new seed (goal: under 5000 us)\n", derived);

    constexpr int kLookups = 100000;
    const ThemeBuilder builder;
    (void)builder.materialApp();
    const double again = microsecondsPerCall(kLookups,
        [&](int) { gThemeSink = gThemeSink + builder.materialApp()->primaryColor.rgba(); });
    std::printf("materialApp, again     %8.3f us per call\n", again);

    (void)provider.light(0xFFE69A28);
    const double known = microsecondsPerCall(kLookups,
        [&](int) { gThemeSink = gThemeSink + provider.light(0xFFE69A28)->primaryColor.rgba(); });
    std::printf("light, known seed      %8.3f us per call\n", known);

    // A leaf six widgets below the frame that publishes the theme, as a cell editor sits.
    QWidget top;
    Scope::of(&top)->own(std::make_unique<ActiveTheme>(builder.materialApp()));
    QWidget *leaf = &top;
    for (int depth = 0; depth < 6; ++depth) {
        for (int sibling = 0; sibling < 3; ++sibling)
            (void)new QWidget(leaf);
        leaf = new QWidget(leaf);
    }
    const double looked = microsecondsPerCall(
        kLookups, [&](int) { gThemeSink = gThemeSink + currentTheme(leaf).primaryColor.rgba(); });
    std::printf("currentTheme, depth 6  %8.3f us per call (%d calls)\n", looked, kLookups);

    QWidget lone;
    const double fallback = microsecondsPerCall(
        kLookups, [&](int) { gThemeSink = gThemeSink + currentTheme(&lone).primaryColor.rgba(); });
    std::printf("currentTheme, default  %8.3f us per call\n", fallback);

    const double glyph = microsecondsPerCall(kLookups, [](int i) {
        gThemeSink = gThemeSink + materialGlyph(i % 2 ? u"keyboard_arrow_down" : u"home").size();
    });
    std::printf("materialGlyph          %8.3f us per name\n", glyph);
}
