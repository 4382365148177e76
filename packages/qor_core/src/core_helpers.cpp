#include "qor_core/core_helpers.h"

#include <QWidget>

namespace CoreHelpers {

ScreenSize screenSizeForWidth(int width)
{
    if (width > 1500)
        return ScreenSize::extraLarge;
    if (width > 1000)
        return ScreenSize::large;
    if (width > 500)
        return ScreenSize::normal;
    return ScreenSize::small;
}

ScreenSize getScreenSize(const QWidget *widget)
{
    // Qt's widget geometry is in logical pixels already.
    return screenSizeForWidth(widget ? widget->window()->width() : 0);
}

} // namespace CoreHelpers
