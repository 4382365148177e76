#pragma once

#include <QEasingCurve>

/// The kit's animation durations, in milliseconds.
inline constexpr int expandDurationMs = 300, pageDurationMs = 500, themeDurationMs = 200;

/// The ease-in curve of the kit: the cubic bezier (0.42, 0) (1, 1).
[[nodiscard]] QEasingCurve easeInCurve();
