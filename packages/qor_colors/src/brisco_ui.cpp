/*
 * Supplies the dark green swatch as a base value and ten shades, lightest first.
 */
#include "qor_colors/brisco_ui.h"

Swatch BriscoAppColors::primaryScheme() const
{
    return Swatch(0xFF056835,
        {0xFFE1EDE7, 0xFFB4D2C2, 0xFF82B49A, 0xFF509572, 0xFF2B7F53, 0xFF056835, 0xFF046030,
            0xFF045528, 0xFF034B22, 0xFF013A16});
}
