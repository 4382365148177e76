#include "qor_colors/kelvo_ui.h"

namespace {
const Swatch tealSwatch(0xFF00786F,
    {0xFFE0EFEE, 0xFFB3D7D4, 0xFF80BCB7, 0xFF4DA19A, 0xFF268C85, 0xFF00786F, 0xFF007067, 0xFF00655C,
        0xFF005B52, 0xFF004840});
} // namespace

Swatch KelvoAppColors::primaryScheme() const
{
    return tealSwatch;
}

Swatch KelvoAppColors::secondaryScheme() const
{
    return tealSwatch;
}
