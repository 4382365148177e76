/*
 * Supplies a navy primary swatch and a green accent. Without the second override the primary would
 * serve as the accent too.
 */
#include "qor_colors/tarn_ui.h"

Swatch TarnAppColors::primaryScheme() const
{
    return Swatch(0xFF0B2341,
        {0xFFE2E5E8, 0xFFB6BDC6, 0xFF8591A0, 0xFF54657A, 0xFF30445E, 0xFF0B2341, 0xFF0A1F3B,
            0xFF081A32, 0xFF06152A, 0xFF030C1C});
}

Swatch TarnAppColors::secondaryScheme() const
{
    return Swatch(0xFF00BB33,
        {0xFFE0F7E7, 0xFFB3EBC2, 0xFF80DD99, 0xFF4DCF70, 0xFF26C552, 0xFF00BB33, 0xFF00B52E,
            0xFF00AC27, 0xFF00A420, 0xFF009614});
}
