/*
 * Blurs an image by averaging it three times along rows and then columns, so the cost per pixel
 * does not depend on the blur size. gaussianBlur takes three radii from boxRadii, and for each one
 * boxLine slides a window along the rows into a scratch image, then along the columns back into
 * the source. Each round therefore starts and ends in the source image.
 */
#include "box_blur_p.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qor_elements_detail {

namespace {

// Widths of three boxes whose repeated blur has the variance of a Gaussian of `sigma`.
std::array<int, 3> boxRadii(qreal sigma)
{
    // For sigma 2 the ideal width is sqrt(17), about 4.12. It floors to 4 and drops to 3, since
    // only an odd window has a centre pixel. m is 1.5 and rounds to 2, so the widths are 3, 3 and
    // 5, returned as radii 1, 1 and 2.
    constexpr int passes = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes)
        / (-4 * lower - 4);
    const int lowerCount = int(std::lround(m));
    std::array<int, 3> radii {};
    for (int i = 0; i < passes; ++i)
        radii[std::size_t(i)] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass along a line of `count` pixels, `stride` words apart.
void boxLine(const std::uint32_t *in, std::uint32_t *out, int count, int stride, int radius)
{
    if (radius <= 0 || count <= 0) {
        for (int i = 0; i < count; ++i)
            out[i * stride] = in[i * stride];
        return;
    }
    // The input and output must be different buffers, because remove() still reads pixels behind
    // the one just written.
    const int window = 2 * radius + 1;
    std::array<std::uint32_t, 4> sum {};
    auto add = [&sum](std::uint32_t pixel, int times) {
        for (int c = 0; c < 4; ++c)
            sum[std::size_t(c)] += ((pixel >> (8 * c)) & 0xffu) * std::uint32_t(times);
    };
    auto remove = [&sum](std::uint32_t pixel) {
        for (int c = 0; c < 4; ++c)
            sum[std::size_t(c)] -= (pixel >> (8 * c)) & 0xffu;
    };
    auto at = [in, count, stride](int i) { return in[std::clamp(i, 0, count - 1) * stride]; };
    // The first pixel also stands in for the radius positions before it. With radius 1 and channel
    // values 30, 60, 90 the sum starts at 30 + 30 + 60 = 120, and the line becomes 40, 60, 80.
    add(at(0), radius + 1);
    for (int i = 1; i <= radius; ++i)
        add(at(i), 1);
    for (int i = 0; i < count; ++i) {
        std::uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c)
            pixel |= ((sum[std::size_t(c)] + std::uint32_t(window / 2)) / std::uint32_t(window))
                << (8 * c);
        out[i * stride] = pixel;
        add(at(i + radius + 1), 1);
        remove(at(i - radius));
    }
}

} // namespace

QImage gaussianBlur(const QImage &image, qreal sigma)
{
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || source.isNull())
        return source;
    const int width = source.width();
    const int height = source.height();
    QImage scratch(width, height, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(source.devicePixelRatio());
    const auto stride = int(source.bytesPerLine() / 4);
    for (const int radius : boxRadii(sigma)) {
        // bits() detaches shared pixel data, so the caller's image stays unchanged even when the
        // conversion had nothing to convert.
        auto *a = reinterpret_cast<std::uint32_t *>(source.bits());
        auto *b = reinterpret_cast<std::uint32_t *>(scratch.bits());
        for (int y = 0; y < height; ++y)
            boxLine(a + y * stride, b + y * stride, width, 1, radius);
        for (int x = 0; x < width; ++x)
            boxLine(b + x, a + x, height, stride, radius);
    }
    return source;
}

} // namespace qor_elements_detail
