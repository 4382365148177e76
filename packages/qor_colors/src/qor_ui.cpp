/*
 * Supplies the violet primary and accent swatches together with the canvas and error colours. Each
 * swatch repeats its base value as shade 500, so the two have to be changed together.
 */
#include "qor_colors/qor_ui.h"

Swatch QorAppColors::primaryScheme() const
{
    return Swatch(0xFF5C4EE1,
        {0xFFEBEAFB, 0xFFCECAF6, 0xFFAEA7F0, 0xFF8D83EA, 0xFF7469E6, 0xFF5C4EE1, 0xFF5447DD,
            0xFF4A3DD9, 0xFF4135D5, 0xFF3025CD});
}

Swatch QorAppColors::secondaryScheme() const
{
    return Swatch(0xFF6639E4,
        {0xFFEDE7FC, 0xFFD1C4F7, 0xFFB39CF2, 0xFF9474EC, 0xFF7D57E8, 0xFF6639E4, 0xFF5E33E1,
            0xFF532CDD, 0xFF4924D9, 0xFF3817D1});
}

QColor QorAppColors::backgroundColor() const
{
    return QColor::fromRgba(0xFFEBEBEB);
}

QColor QorAppColors::errorColor() const
{
    return QColor::fromRgba(0xFFE65050);
}
