#include "qor_buttons/cancel_button.h"

#include <qor_themes/app_theme.h>

namespace {
constexpr int cancelButtonHeight = 50;
}

CancelButton::CancelButton(const QString &label, std::function<void()> onPressed, QWidget *parent)
    : QorActionButton(label, std::move(onPressed), parent)
{
    setButtonHeight(cancelButtonHeight);
}

ActionButtonColors CancelButton::resolveColors(const AppTheme &theme) const
{
    // Read from the theme at every paint, so a change of theme recolours the button.
    const ColorScheme &scheme = theme.colorScheme;
    return {scheme.onError, scheme.error, scheme.error};
}
