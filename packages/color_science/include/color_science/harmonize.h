#pragma once

#include <QRgb>

/// `design` with its hue turned toward `source`'s the shorter way round, by half the angle
/// between them and at most 15°; chroma and tone stay. A colour toward itself is itself.
[[nodiscard]] QRgb harmonize(QRgb design, QRgb source);
