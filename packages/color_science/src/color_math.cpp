/*
 * Supplies the numerics under the colour model: small matrix algebra, the sRGB transfer curve, L*
 * to and from luminance, and the viewing conditions. Colours travel from 8-bit channels to linear
 * light on a 0..100 scale, then by matrix to XYZ or to adapted cone responses, and back. The
 * matrices and the conditions are function-local statics, built on first use and shared read-only
 * afterwards; the conditions are themselves built with the L*, compression and matrix functions
 * here.
 */
#include "color_math_p.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace color_math {

namespace {

// The two branches of labF meet at this ratio: kKappa·kEpsilon is 8, and (8 + 16) / 116 equals the
// cube root of kEpsilon, 6/29. That point is L* 8.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;
constexpr Vec3 kWhiteD65 {95.047, 100.0, 108.883};
// Luminance weights of the sRGB primaries as the standard writes them; L* (tone) is read
// through exactly these.
constexpr Vec3 kLuminance {0.2126, 0.7152, 0.0722};

// Divides the transposed cofactors by the determinant, so the matrix must not be singular.
Mat3 inverse(const Mat3 &m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
        + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 r {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Stepping the indices cyclically gives each cofactor its sign without a separate
            // factor of -1. Rows follow j and columns follow i, which does the transposing.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
        }
    }
    return r;
}

// The result applies `b` first, then `a`.
Mat3 product(const Mat3 &a, const Mat3 &b)
{
    Mat3 r {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Linear sRGB to XYZ: the luminance row as written above; the X and Z rows follow the primaries'
// chromaticities (0.64, 0.33), (0.30, 0.60), (0.15, 0.06) and are each scaled so that white
// lands exactly on D65 (95.047, 100, 108.883), the white the appearance model adapts to.
Mat3 makeXyzFromLinrgb()
{
    constexpr double x[3] {0.64, 0.30, 0.15};
    constexpr double y[3] {0.33, 0.60, 0.06};
    Mat3 m {};
    double sumX = 0, sumZ = 0;
    for (int i = 0; i < 3; ++i) {
        m[0][i] = x[i] / y[i] * kLuminance[i];
        m[1][i] = kLuminance[i];
        m[2][i] = (1.0 - x[i] - y[i]) / y[i] * kLuminance[i];
        sumX += m[0][i];
        sumZ += m[2][i];
    }
    for (int i = 0; i < 3; ++i) {
        // Scaling a whole row keeps the ratios between the primaries. The luminance row needs
        // none, as its weights already sum to 1.
        m[0][i] *= kWhiteD65[0] / 100.0 / sumX;
        m[2][i] *= kWhiteD65[2] / 100.0 / sumZ;
    }
    return m;
}

const Mat3 &xyzFromLinrgbMatrix()
{
    static const Mat3 m = makeXyzFromLinrgb();
    return m;
}

const Mat3 &linrgbFromXyzMatrix()
{
    static const Mat3 m = inverse(xyzFromLinrgbMatrix());
    return m;
}

double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double labInvF(double ft)
{
    const double ft3 = ft * ft * ft;
    // Tests the cube rather than ft, so the switch falls at the same kEpsilon as in labF.
    return ft3 > kEpsilon ? ft3 : (116.0 * ft - 16.0) / kKappa;
}

ViewingConditions makeDefaultViewingConditions()
{
    // CAM16's cone space (Li et al. 2017).
    const Mat3 m16 {{{0.401288, 0.650173, -0.051461}, {-0.250268, 1.204414, 0.045854},
        {-0.002079, 0.048952, 0.953127}}};
    ViewingConditions vc {};
    vc.m16FromXyz = m16;
    vc.xyzFromM16 = inverse(m16);

    const Vec3 rgbW = multiply(m16, kWhiteD65);
    const double backgroundY = yFromLstar(50.0);
    const double adaptingLuminance = 200.0 / std::numbers::pi * backgroundY / 100.0;

    // Average surround.
    const double f = 1.0;
    vc.c = 0.69;
    vc.nc = f;

    // The degree of adaptation to the white: the adapting luminance is about 11.7 here, which
    // gives roughly 0.85.
    double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    d = std::clamp(d, 0.0, 1.0);
    // Blends full adaptation, which would bring each white response to 100, with none, a factor of
    // 1.
    for (int i = 0; i < 3; ++i)
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4F = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
    vc.flRoot = std::pow(vc.fl, 0.25);

    vc.n = backgroundY / kWhiteD65[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;

    // Needs rgbD and fl, so both must be set before this point.
    Vec3 whiteA {};
    for (int i = 0; i < 3; ++i)
        whiteA[i] = compressed(vc.rgbD[i] * rgbW[i], vc.fl);
    vc.aw = (2.0 * whiteA[0] + whiteA[1] + 0.05 * whiteA[2]) * vc.nbb;

    Mat3 adapt {};
    for (int i = 0; i < 3; ++i)
        adapt[i][i] = vc.rgbD[i];
    // Read right to left: linear RGB to XYZ, to cones, then the white scaling. Its inverse serves
    // linrgbFromJch.
    vc.adaptedFromLinrgb = product(adapt, product(m16, xyzFromLinrgbMatrix()));
    // The linear-RGB scale is 0..100 while XYZ here is 0..100 too, so no further factor.
    vc.linrgbFromAdapted = inverse(vc.adaptedFromLinrgb);
    return vc;
}

} // namespace

Vec3 multiply(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
        m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

double linearized(int channel)
{
    const double normalized = channel / 255.0;
    // Channel 10 (0.0392) still takes the straight part, 11 (0.0431) the power curve.
    const double linear = normalized <= 0.040449936 ? normalized / 12.92
                                                    : std::pow((normalized + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

double trueDelinearized(double linear)
{
    const double normalized = linear / 100.0;
    // Negative light from outside the gamut takes the straight part too, so pow is not given a
    // negative base; the result is not clamped.
    const double value = normalized <= 0.0031308 ? normalized * 12.92
                                                 : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return value * 255.0;
}

int delinearized(double linear)
{
    return std::clamp(static_cast<int>(std::lround(trueDelinearized(linear))), 0, 255);
}

Vec3 linrgbFromArgb(QRgb argb)
{
    return {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))};
}

QRgb argbFromLinrgb(const Vec3 &linrgb)
{
    return qRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

Vec3 xyzFromLinrgb(const Vec3 &linrgb)
{
    return multiply(xyzFromLinrgbMatrix(), linrgb);
}

QRgb argbFromXyz(const Vec3 &xyz)
{
    return argbFromLinrgb(multiply(linrgbFromXyzMatrix(), xyz));
}

double yFromLstar(double lstar)
{
    // L* 50 gives (66/116)³, about 0.184, so Y is about 18.4.
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return 116.0 * labF(y / 100.0) - 16.0;
}

double lstarFromArgb(QRgb argb)
{
    const Vec3 linrgb = linrgbFromArgb(argb);
    return lstarFromY(
        kLuminance[0] * linrgb[0] + kLuminance[1] * linrgb[1] + kLuminance[2] * linrgb[2]);
}

QRgb argbFromLstar(double lstar)
{
    // The luminance weights sum to 1, so equal channels of linear value Y have luminance Y. L* 50
    // gives channel 119.
    const int component = delinearized(yFromLstar(lstar));
    return qRgb(component, component, component);
}

double sanitizeDegrees(double degrees)
{
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below, while 370 becomes 10.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    // fmod of a tiny negative can round up to exactly 360.
    return degrees >= 360.0 ? 0.0 : degrees;
}

double compressed(double adapted, double fl)
{
    // A fractional power of a negative number is NaN, so the magnitude is compressed and the sign
    // put back after. Results approach 400 in magnitude.
    const double af = std::pow(fl * std::abs(adapted) / 100.0, 0.42);
    return std::copysign(400.0 * af / (af + 27.13), adapted);
}

double uncompressed(double value, double fl)
{
    const double magnitude = std::abs(value);
    // Magnitudes above 400 have no preimage; their quotient is negative and is cut to 0, which
    // keeps NaN out of pow.
    const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
    return std::copysign(100.0 / fl * std::pow(base, 1.0 / 0.42), value);
}

const ViewingConditions &defaultViewingConditions()
{
    static const ViewingConditions vc = makeDefaultViewingConditions();
    return vc;
}

double luminanceOf(const Vec3 &linrgb)
{
    return kLuminance[0] * linrgb[0] + kLuminance[1] * linrgb[1] + kLuminance[2] * linrgb[2];
}

const Vec3 &luminanceWeights()
{
    return kLuminance;
}

} // namespace color_math
