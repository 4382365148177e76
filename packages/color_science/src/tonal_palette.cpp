/*
 * Turns a hue and chroma into colours by tone, solving each tone once and remembering it, and
 * derives a set of six palettes from one seed colour.
 */
#include <color_science/tonal_palette.h>

#include <color_science/hct.h>

#include "color_math_p.h"

#include <algorithm>

TonalPalette::TonalPalette(double hue, double chroma)
    : _hue(hue)
    , _chroma(chroma)
{ }

TonalPalette TonalPalette::fromArgb(QRgb argb)
{
    const Hct hct = Hct::fromArgb(argb);
    return TonalPalette(hct.hue(), hct.chroma());
}

QRgb TonalPalette::tone(int t) const
{
    // Clamping must come first because t indexes both caches: 150 reads entry 100.
    t = std::clamp(t, 0, 100);
    if (!_known.test(t)) {
        _tones[t] = color_math::solveToArgb(_hue, _chroma, t);
        _known.set(t);
    }
    return _tones[t];
}

CorePalette CorePalette::of(QRgb seed)
{
    const Hct hct = Hct::fromArgb(seed);
    const double hue = hct.hue();
    return CorePalette {TonalPalette(hue, std::max(48.0, hct.chroma())), TonalPalette(hue, 16.0),
        TonalPalette(hue + 60.0, 24.0), TonalPalette(hue, 4.0), TonalPalette(hue, 8.0),
        TonalPalette(25.0, 84.0)};
}
