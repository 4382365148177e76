/*
 * Supplies the teal swatch, whose base value is repeated as shade 500.
 */
#include "qor_colors/kelvo_ui.h"

Swatch KelvoAppColors::primaryScheme() const
{
    return Swatch(0xFF00786F,
        {0xFFE0EFEE, 0xFFB3D7D4, 0xFF80BCB7, 0xFF4DA19A, 0xFF268C85, 0xFF00786F, 0xFF007067,
            0xFF00655C, 0xFF005B52, 0xFF004840});
}
