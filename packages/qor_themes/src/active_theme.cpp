/*
 * Swaps theme handles, notifying listeners only when the themes' contents differ.
 */
#include "qor_themes/active_theme.h"

ActiveTheme::ActiveTheme(ThemeHandle theme, QObject *parent)
    : ChangeNotifier(parent)
    , _theme(theme ? std::move(theme) : defaultTheme())
{ }

void ActiveTheme::setTheme(ThemeHandle theme)
{
    if (!theme || theme == _theme)
        return;
    // Must precede the move, which replaces the old theme compared here.
    const bool same = *theme == *_theme;
    _theme = std::move(theme);
    if (!same)
        notifyListeners();
}
