#pragma once

#include <QRgb>

/// A colour as hue and chroma of CAM16 and tone (L* of CIE L*a*b*, 0..100). Every Hct holds
/// a real sRGB colour: from() finds the colour of that tone and hue whose chroma is nearest the
/// request, and the getters report that colour's own hue, chroma and tone.
class Hct
{
public:
    /// The sRGB colour of `tone` and `hue` with the chroma nearest `chroma`; beyond the gamut,
    /// the most chromatic colour that exists at that hue and tone.
    [[nodiscard]] static Hct from(double hue, double chroma, double tone);
    [[nodiscard]] static Hct fromArgb(QRgb argb);

    [[nodiscard]] double hue() const { return _hue; }
    [[nodiscard]] double chroma() const { return _chroma; }
    [[nodiscard]] double tone() const { return _tone; }
    [[nodiscard]] QRgb toArgb() const { return _argb; }

private:
    explicit Hct(QRgb argb);

    QRgb _argb;
    double _hue, _chroma, _tone;
};
