#pragma once

#include <QColor>
#include <QString>

#include <functional>

namespace qor_logs {

/// Turns a translation key into the text shown; the log's texts are not capitalised.
using LogTranslate = std::function<QString(const QString &key)>;

/// The colours of the change lines.
namespace log_colors {
inline constexpr QRgb green = 0xFF4CAF50;
inline constexpr QRgb red = 0xFFF44336;
inline constexpr QRgb orange = 0xFFF2A635;
inline constexpr QRgb neutral = 0xFF000000;
} // namespace log_colors

} // namespace qor_logs
