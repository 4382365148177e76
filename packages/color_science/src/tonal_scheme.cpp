/*
 * Fills a light colour scheme from one seed by reading fixed tones out of the palettes that
 * CorePalette derives.
 */
#include <color_science/tonal_scheme.h>

#include <color_science/tonal_palette.h>

TonalScheme TonalScheme::light(QRgb seed)
{
    const CorePalette core = CorePalette::of(seed);
    TonalScheme s {};
    // Within a palette, the paired roles sit far apart in tone so that one stays readable on the
    // other: 100 against 40, and 10 against 90.
    s.primary = core.a1.tone(40);
    s.onPrimary = core.a1.tone(100);
    s.primaryContainer = core.a1.tone(90);
    s.onPrimaryContainer = core.a1.tone(10);
    s.secondary = core.a2.tone(40);
    s.onSecondary = core.a2.tone(100);
    s.secondaryContainer = core.a2.tone(90);
    s.onSecondaryContainer = core.a2.tone(10);
    s.tertiary = core.a3.tone(40);
    s.onTertiary = core.a3.tone(100);
    s.tertiaryContainer = core.a3.tone(90);
    s.onTertiaryContainer = core.a3.tone(10);
    s.error = core.error.tone(40);
    s.onError = core.error.tone(100);
    s.errorContainer = core.error.tone(90);
    s.onErrorContainer = core.error.tone(10);
    s.background = core.n1.tone(99);
    s.onBackground = core.n1.tone(10);
    s.surface = core.n1.tone(99);
    s.onSurface = core.n1.tone(10);
    s.surfaceVariant = core.n2.tone(90);
    s.onSurfaceVariant = core.n2.tone(30);
    s.outline = core.n2.tone(50);
    s.outlineVariant = core.n2.tone(80);
    // Tone 0 is black whatever the hue and chroma, so the seed has no influence here.
    s.shadow = core.n1.tone(0);
    s.scrim = core.n1.tone(0);
    s.inverseSurface = core.n1.tone(20);
    s.onInverseSurface = core.n1.tone(95);
    s.inversePrimary = core.a1.tone(80);
    // Copies a finished role, so it must stay after the assignment of primary.
    s.surfaceTint = s.primary;
    return s;
}
