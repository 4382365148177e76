#pragma once

#include <QRgb>

#include <array>

// Shared numerics of the colour model: the sRGB transfer curve, CIE L*, the one set of viewing
// conditions every colour here is seen under, and the solver that turns hue/chroma/tone into sRGB.
namespace color_math {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

[[nodiscard]] Vec3 multiply(const Mat3 &m, const Vec3 &v);

/// sRGB channel (0..255) to linear light on the 0..100 scale.
[[nodiscard]] double linearized(int channel);
/// Linear light (0..100) to an sRGB channel, rounded and clamped to 0..255.
[[nodiscard]] int delinearized(double linear);
/// The unrounded sRGB value (0..255) of linear light, for tests of the gamut edge.
[[nodiscard]] double trueDelinearized(double linear);

[[nodiscard]] Vec3 linrgbFromArgb(QRgb argb);
[[nodiscard]] QRgb argbFromLinrgb(const Vec3 &linrgb);
[[nodiscard]] QRgb argbFromXyz(const Vec3 &xyz);
[[nodiscard]] Vec3 xyzFromLinrgb(const Vec3 &linrgb);

/// CIE Y (0..100) of linear sRGB, through the standard's luminance weights.
[[nodiscard]] double luminanceOf(const Vec3 &linrgb);
[[nodiscard]] const Vec3 &luminanceWeights();

/// CIE Y (0..100) of an L* and back.
[[nodiscard]] double yFromLstar(double lstar);
[[nodiscard]] double lstarFromY(double y);
[[nodiscard]] double lstarFromArgb(QRgb argb);
/// The grey of an L*.
[[nodiscard]] QRgb argbFromLstar(double lstar);

/// Degrees into [0, 360).
[[nodiscard]] double sanitizeDegrees(double degrees);

/// The CAM16 viewing conditions: D65 white, adapting luminance (200/π)·Y(L* 50)/100,
/// background L* 50, average surround, illuminant not discounted. Computed once.
struct ViewingConditions
{
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;
    /// Linear sRGB (0..100) straight to the white-adapted cone responses, and back.
    Mat3 adaptedFromLinrgb, linrgbFromAdapted;
    Mat3 m16FromXyz, xyzFromM16;
};
[[nodiscard]] const ViewingConditions &defaultViewingConditions();

/// The post-adaptation compression of one cone response, sign kept.
[[nodiscard]] double compressed(double adapted, double fl);
/// Its inverse.
[[nodiscard]] double uncompressed(double compressed, double fl);

/// Linear sRGB (0..100, unclamped) of a CAM16 lightness J, chroma and hue (radians).
[[nodiscard]] Vec3 linrgbFromJch(double j, double chroma, double hueRadians);
/// CAM16 hue (radians, -π..π) of linear sRGB.
[[nodiscard]] double hueRadiansOf(const Vec3 &linrgb);

/// The sRGB colour of `tone` and `hue` whose chroma is nearest `chroma`: the colour itself when
/// it exists, else the most chromatic one at that hue and tone.
[[nodiscard]] QRgb solveToArgb(double hueDegrees, double chroma, double tone);

} // namespace color_math
