/*
 * Puts the constructor's colour into both the base value and shade 500 of the swatch.
 */
#include "qor_colors/zup_ui.h"

ZupAppColors::ZupAppColors(QRgb primary)
    : _primary(primary)
{ }

Swatch ZupAppColors::primaryScheme() const
{
    return Swatch(_primary,
        {0xFFE0F1EE, 0xFFB3DCD6, 0xFF80C4BA, 0xFF4DAC9E, 0xFF269B8A, _primary, 0xFF00816D,
            0xFF007662, 0xFF006C58, 0xFF005945});
}
