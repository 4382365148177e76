#pragma once

#include <QRgb>

/// A colour in the CAM16 colour-appearance model, seen under the kit's one set of viewing
/// conditions (D65 white, adapting luminance (200/π)·Y(L* 50)/100, background L* 50, average
/// surround, illuminant not discounted). Hue in degrees [0, 360); J, Q, M, s as the model
/// defines them; J*, a*, b* are the coordinates of CAM16-UCS.
class Cam16
{
public:
    [[nodiscard]] static Cam16 fromArgb(QRgb argb);
    /// From CIE XYZ on the 0..100 scale.
    [[nodiscard]] static Cam16 fromXyz(double x, double y, double z);
    /// From lightness J, chroma and hue in degrees; the other correlates are derived.
    [[nodiscard]] static Cam16 fromJch(double j, double chroma, double hue);

    /// The sRGB colour of this J, chroma and hue, each channel rounded and clamped to 0..255.
    [[nodiscard]] QRgb toArgb() const;
    /// Colour difference in CAM16-UCS (ΔE' = 1.41·ΔE^0.63).
    [[nodiscard]] double distance(const Cam16 &other) const;

    [[nodiscard]] double hue() const { return _hue; }
    [[nodiscard]] double chroma() const { return _chroma; }
    [[nodiscard]] double j() const { return _j; }
    [[nodiscard]] double q() const { return _q; }
    [[nodiscard]] double m() const { return _m; }
    [[nodiscard]] double s() const { return _s; }
    [[nodiscard]] double jstar() const { return _jstar; }
    [[nodiscard]] double astar() const { return _astar; }
    [[nodiscard]] double bstar() const { return _bstar; }

private:
    Cam16(double hue, double chroma, double j, double q, double m, double s);

    double _hue, _chroma, _j, _q, _m, _s, _jstar, _astar, _bstar;
};
