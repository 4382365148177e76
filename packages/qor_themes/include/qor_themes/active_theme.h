#pragma once

#include <qor_themes/app_theme.h>

#include <qor_core_support/change_notifier.h>

/// The theme in force below a widget, published to the view tree by the themed application
/// frame. Views that must follow a change of theme watch it (Scope::watch<ActiveTheme>).
class ActiveTheme final : public ChangeNotifier
{
    Q_OBJECT
public:
    explicit ActiveTheme(ThemeHandle theme, QObject *parent = nullptr);

    [[nodiscard]] const AppTheme &theme() const { return *_theme; }
    [[nodiscard]] const ThemeHandle &handle() const { return _theme; }
    /// Notifies when the theme is another one than before.
    void setTheme(ThemeHandle theme);

private:
    ThemeHandle _theme;
};
