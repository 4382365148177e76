#include <color_science/hct.h>

#include <color_science/cam16.h>

#include "color_math_p.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace color_math;

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

double sanitizeRadians(double angle)
{
    angle = std::fmod(angle, kTau);
    return angle < 0 ? angle + kTau : angle;
}

// Whether going counter-clockwise from `a` meets `b` strictly before `c`.
bool inCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// J of the colour with this chroma and hue whose luminance is `y`. Y grows with J (roughly as
// J², so dY/dJ ≈ 2Y/J gives a Newton step without differentiating the model); a step that
// leaves the bracket found so far falls back to halving it, so a poor first guess or a dark,
// chromatic corner where Y(J) is still negative cannot lose the root. Answers the linear RGB of
// the solution, which may lie outside the cube.
bool solveJ(double hueRadians, double chroma, double y, Vec3 &linrgb)
{
    double lo = 0.0;
    double hi = std::numeric_limits<double>::infinity();
    double j = std::sqrt(y) * 11.0;
    for (int round = 0; round < 100; ++round) {
        linrgb = linrgbFromJch(j, chroma, hueRadians);
        const double fnj = luminanceOf(linrgb);
        if (!std::isfinite(fnj))
            return false;
        if (std::abs(fnj - y) < 1e-10 * std::max(1.0, y))
            return true;
        if (fnj < y)
            lo = j;
        else
            hi = j;
        double next = fnj > 0.0 ? j - (fnj - y) * j / (2.0 * fnj) : lo;
        if (!(next > lo && next < hi))
            next = std::isinf(hi) ? 2.0 * j : (lo + hi) / 2.0;
        // No colour of the cube is that light; the rim solver takes it from here.
        if (next > 1000.0)
            return false;
        j = next;
    }
    return false;
}

bool inGamut(const Vec3 &linrgb)
{
    // Round-off at the faces of the cube, far below one step of 8-bit sRGB.
    constexpr double slack = 1e-7;
    return std::all_of(
        linrgb.begin(), linrgb.end(), [](double c) { return c >= -slack && c <= 100.0 + slack; });
}

// The most chromatic colour of luminance `y` at a hue: where the half-line of that hue leaves
// the slice of the RGB cube at that luminance. The slice is a convex polygon around the grey;
// its corners lie on the cube's edges, and the hue turns monotonically along its rim, so the
// crossing lies on the rim segment between the two corners whose hues bracket the target.
Vec3 boundaryAt(double y, double hueRadians)
{
    const Vec3 &w = luminanceWeights();
    struct Corner
    {
        Vec3 rgb;
        double hue;
    };
    std::vector<Corner> corners;
    corners.reserve(6);
    // The cube's twelve edges: one free axis, the other two at 0 or 100.
    for (int axis = 0; axis < 3; ++axis) {
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (int bits = 0; bits < 4; ++bits) {
            Vec3 p {};
            p[a1] = (bits & 1) ? 100.0 : 0.0;
            p[a2] = (bits & 2) ? 100.0 : 0.0;
            const double free = (y - w[a1] * p[a1] - w[a2] * p[a2]) / w[axis];
            if (free < 0.0 || free > 100.0)
                continue;
            p[axis] = free;
            corners.push_back({p, sanitizeRadians(hueRadiansOf(p))});
        }
    }
    std::sort(corners.begin(), corners.end(),
        [](const Corner &l, const Corner &r) { return l.hue < r.hue; });

    const double target = sanitizeRadians(hueRadians);
    const size_t count = corners.size();
    size_t lower = count - 1;
    for (size_t i = 0; i < count; ++i) {
        if (corners[i].hue <= target)
            lower = i;
    }
    Corner left = corners[lower];
    Corner right = corners[(lower + 1) % count];
    if (std::abs(left.hue - target) < 1e-15)
        return left.rgb;

    // Bisect the rim segment on hue, far past the resolution of 8-bit sRGB.
    for (int round = 0; round < 60; ++round) {
        Vec3 mid {};
        for (int i = 0; i < 3; ++i)
            mid[i] = (left.rgb[i] + right.rgb[i]) / 2.0;
        const double midHue = sanitizeRadians(hueRadiansOf(mid));
        if (inCyclicOrder(left.hue, target, midHue))
            right = {mid, midHue};
        else
            left = {mid, midHue};
    }
    Vec3 mid {};
    for (int i = 0; i < 3; ++i)
        mid[i] = (left.rgb[i] + right.rgb[i]) / 2.0;
    return mid;
}

} // namespace

namespace color_math {

QRgb solveToArgb(double hueDegrees, double chroma, double tone)
{
    // Greys, black and white have no hue to search.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hueDegrees) * std::numbers::pi / 180.0;
    const double y = yFromLstar(tone);
    Vec3 linrgb {};
    if (solveJ(hueRadians, chroma, y, linrgb) && inGamut(linrgb))
        return argbFromLinrgb(linrgb);
    return argbFromLinrgb(boundaryAt(y, hueRadians));
}

} // namespace color_math

Hct::Hct(QRgb argb)
    : _argb(argb | 0xFF000000u)
{
    const Cam16 cam = Cam16::fromArgb(_argb);
    _hue = cam.hue();
    _chroma = cam.chroma();
    _tone = lstarFromArgb(_argb);
}

Hct Hct::from(double hue, double chroma, double tone)
{
    return Hct(solveToArgb(hue, chroma, tone));
}

Hct Hct::fromArgb(QRgb argb)
{
    return Hct(argb);
}
