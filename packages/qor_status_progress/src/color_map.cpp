/*
 * One palette for the whole process, built on the first call and returned by reference.
 */
#include <qor_status_progress/color_map.h>

const ColorMap &statusColorMap()
{
    static const ColorMap map {QColor::fromRgba(0xFF3880FF), QColor::fromRgba(0xFFDCDCDC),
        QColor::fromRgba(0xFFE65050), QColor::fromRgba(0xFFF2A635), QColor::fromRgba(0xFF4CAF50)};
    return map;
}
