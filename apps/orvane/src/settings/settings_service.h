#pragma once

#include <qor_themes/qor_material_widget.h>

#include <QCoro/QCoroTask>

/// Where the application's settings come from. Nothing is stored yet: the theme always follows
/// the system.
class SettingsService
{
public:
    [[nodiscard]] QCoro::Task<ThemeMode> themeMode() const;
};
