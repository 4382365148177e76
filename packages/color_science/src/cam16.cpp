/*
 * Turns sRGB and XYZ colours into CAM16 correlates and back, and measures how far apart two
 * colours look. fromArgb goes through linear RGB and XYZ into fromXyz, which runs the forward
 * model; fromXyz and fromJch both end in the private constructor, which adds the UCS coordinates.
 * toArgb runs the model backwards through linrgbFromJch. The functions in color_math skip XYZ:
 * their matrices join linear RGB and adapted cone responses directly.
 */
#include <color_science/cam16.h>

#include "color_math_p.h"

#include <cmath>
#include <numbers>

using namespace color_math;

namespace {

constexpr double kRadians = std::numbers::pi / 180.0;

// The eccentricity factor of a hue in radians.
double eccentricity(double hueRadians)
{
    // Ranges from 0.7 to 1.2 as the cosine goes from -1 to 1, so p1, built from it, stays
    // positive.
    return 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
}

} // namespace

Cam16::Cam16(double hue, double chroma, double j, double q, double m, double s)
    : _hue(hue)
    , _chroma(chroma)
    , _j(j)
    , _q(q)
    , _m(m)
    , _s(s)
{
    // J 0 and 100 map to themselves and the middle is lifted: J 50 gives 85 / 1.35, about 63.
    _jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = std::log1p(0.0228 * m) / 0.0228;
    _astar = mstar * std::cos(hue * kRadians);
    _bstar = mstar * std::sin(hue * kRadians);
}

Cam16 Cam16::fromArgb(QRgb argb)
{
    const Vec3 xyz = xyzFromLinrgb(linrgbFromArgb(argb));
    return fromXyz(xyz[0], xyz[1], xyz[2]);
}

Cam16 Cam16::fromXyz(double x, double y, double z)
{
    const ViewingConditions &vc = defaultViewingConditions();
    const Vec3 cone = multiply(vc.m16FromXyz, {x, y, z});
    Vec3 a {};
    for (int i = 0; i < 3; ++i)
        a[i] = compressed(vc.rgbD[i] * cone[i], vc.fl);

    // The +0.1 of each compressed response cancels in a, b and is folded into the 0.305 terms.
    const double redGreen = (11.0 * a[0] - 12.0 * a[1] + a[2]) / 11.0;
    const double yellowBlue = (a[0] + a[1] - 2.0 * a[2]) / 9.0;
    const double u = (20.0 * a[0] + 20.0 * a[1] + 21.0 * a[2]) / 20.0;
    const double p2 = (40.0 * a[0] + 20.0 * a[1] + a[2]) / 20.0;

    const double hue = sanitizeDegrees(std::atan2(yellowBlue, redGreen) / kRadians);
    const double hueRadians = hue * kRadians;

    const double achromatic = p2 * vc.nbb;
    // White gives achromatic == vc.aw and so J 100, because p2 weighs the responses 2 : 1 : 0.05
    // as aw does.
    const double j = 100.0 * std::pow(achromatic / vc.aw, vc.c * vc.z);
    const double q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;

    const double p1 = 50000.0 / 13.0 * eccentricity(hueRadians) * vc.nc * vc.ncb;
    // For black all responses are 0, and the 0.305 keeps this at 0 / 0.305 instead of 0 / 0.
    const double t = p1 * std::hypot(redGreen, yellowBlue) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt(j / 100.0);
    const double m = chroma * vc.flRoot;
    const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    return Cam16(hue, chroma, j, q, m, s);
}

Cam16 Cam16::fromJch(double j, double chroma, double hue)
{
    const ViewingConditions &vc = defaultViewingConditions();
    const double q = 4.0 / vc.c * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    const double m = chroma * vc.flRoot;
    // Undoes chroma = alpha·sqrt(J/100): J 25 with chroma 30 gives alpha 60. J 0 would divide by
    // zero, so it counts as colourless.
    const double alpha = j > 0 ? chroma / std::sqrt(j / 100.0) : 0.0;
    const double s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));
    return Cam16(sanitizeDegrees(hue), chroma, j, q, m, s);
}

QRgb Cam16::toArgb() const
{
    // Channels outside the gamut are clamped one by one, which can shift hue and lightness.
    return argbFromLinrgb(linrgbFromJch(_j, _chroma, _hue * kRadians));
}

double Cam16::distance(const Cam16 &other) const
{
    const double dJ = _jstar - other._jstar;
    const double dA = _astar - other._astar;
    const double dB = _bstar - other._bstar;
    return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
}

namespace color_math {

Vec3 linrgbFromJch(double j, double chroma, double hueRadians)
{
    const ViewingConditions &vc = defaultViewingConditions();
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double achromatic = vc.aw * std::pow(j / 100.0, 1.0 / (vc.c * vc.z));
    const double p1 = eccentricity(hueRadians) * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = achromatic / vc.nbb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    // Solves fromXyz's equation for t for the length of (a, b) along the hue. Its u depends on a
    // and b too, hence the cosine and sine terms; t 0 gives gamma 0, a grey.
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    // Inverts the sums for p2, a and b. For a grey each response is 460·p2 / 1403, that is p2 /
    // 3.05, matching the weights 2 + 1 + 0.05.
    const Vec3 compressedRgb {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 adapted {};
    for (int i = 0; i < 3; ++i)
        adapted[i] = uncompressed(compressedRgb[i], vc.fl);
    return multiply(vc.linrgbFromAdapted, adapted);
}

double hueRadiansOf(const Vec3 &linrgb)
{
    const ViewingConditions &vc = defaultViewingConditions();
    const Vec3 adapted = multiply(vc.adaptedFromLinrgb, linrgb);
    Vec3 a {};
    for (int i = 0; i < 3; ++i)
        a[i] = compressed(adapted[i], vc.fl);
    const double redGreen = (11.0 * a[0] - 12.0 * a[1] + a[2]) / 11.0;
    const double yellowBlue = (a[0] + a[1] - 2.0 * a[2]) / 9.0;
    return std::atan2(yellowBlue, redGreen);
}

} // namespace color_math
