#pragma once

#include <QImage>

namespace qor_elements_detail {

/// A Gaussian blur of `sigma` device pixels, horizontally and vertically, approximated by
/// three box blurs (within a few per cent of the true kernel, at a cost that does not grow
/// with sigma). Edges repeat their last pixel. The result is premultiplied ARGB32.
[[nodiscard]] QImage gaussianBlur(const QImage &image, qreal sigma);

} // namespace qor_elements_detail
