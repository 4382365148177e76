/*
 * Shifts a colour's hue toward another's by measuring both in HCT, then solving again with the
 * first one's chroma and tone.
 */
#include <color_science/harmonize.h>

#include <color_science/hct.h>

#include "color_math_p.h"

#include <algorithm>
#include <cmath>

QRgb harmonize(QRgb design, QRgb source)
{
    const Hct from = Hct::fromArgb(design);
    const Hct to = Hct::fromArgb(source);
    // Hues 350 and 10 differ by 180 - |340 - 180| = 20, so the rotation is 10.
    const double difference = 180.0 - std::abs(std::abs(from.hue() - to.hue()) - 180.0);
    const double rotation = std::min(difference * 0.5, 15.0);
    // Counter-clockwise when the source lies less than half a turn ahead.
    const double direction
        = color_math::sanitizeDegrees(to.hue() - from.hue()) <= 180.0 ? 1.0 : -1.0;
    const double hue = color_math::sanitizeDegrees(from.hue() + rotation * direction);
    return Hct::from(hue, from.chroma(), from.tone()).toArgb();
}
