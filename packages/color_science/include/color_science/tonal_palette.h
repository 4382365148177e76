#pragma once

#include <QRgb>

#include <array>
#include <bitset>

/// The colours of one hue and chroma at every tone. Tones are solved on first use and kept;
/// a palette is meant to be used from one thread at a time.
class TonalPalette
{
public:
    TonalPalette(double hue, double chroma);
    [[nodiscard]] static TonalPalette fromArgb(QRgb argb);

    /// The colour at tone `t` (clamped to 0..100).
    [[nodiscard]] QRgb tone(int t) const;
    [[nodiscard]] double hue() const { return _hue; }
    [[nodiscard]] double chroma() const { return _chroma; }

private:
    double _hue;
    double _chroma;
    mutable std::array<QRgb, 101> _tones {};
    mutable std::bitset<101> _known;
};

/// The six palettes a tonal scheme is drawn from, all derived from one seed colour: primary,
/// secondary, tertiary, neutral, neutral variant and error.
struct CorePalette
{
    TonalPalette a1, a2, a3, n1, n2, error;

    [[nodiscard]] static CorePalette of(QRgb seed);
};
