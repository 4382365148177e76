#pragma once

#include <qor_constants/qor_constants.h>

class QWidget;

/// Helpers every adaptive layout of the core pages shares.
namespace CoreHelpers {

/// The size class of a window `width` logical pixels wide: above 1500 extraLarge, above 1000
/// large, above 500 normal, else small.
[[nodiscard]] ScreenSize screenSizeForWidth(int width);
/// The size class of the window that holds `widget` (the widget itself when it is one).
[[nodiscard]] ScreenSize getScreenSize(const QWidget *widget);

} // namespace CoreHelpers
