#pragma once

#include "qor_themes/app_theme.h"

#include <qor_constants/qor_constants.h>
#include <qor_interfaces/app_colors.h>

#include <memory>

/// Turns a colour scheme into the application's light theme. The theme is built on the first
/// call of materialApp() and the same immutable handle is handed out after that, so callers may
/// ask for it as often as they like.
class ThemeBuilder final
{
public:
    /// A builder of the dashboard's own scheme.
    ThemeBuilder();
    /// A builder of `colors`; a null scheme stands for the dashboard's own.
    explicit ThemeBuilder(std::unique_ptr<const AppColors> colors);
    ~ThemeBuilder();
    Q_DISABLE_COPY_MOVE(ThemeBuilder)

    [[nodiscard]] QorThemeNames themeName() const { return _themeName; }
    [[nodiscard]] const AppColors &appColors() const { return *_appColors; }
    /// The plain style of the kit's family that every text role starts from.
    [[nodiscard]] const TextStyle &primaryFontFamilyStyle() const
    {
        return _primaryFontFamilyStyle;
    }

    [[nodiscard]] ThemeHandle materialApp() const;

private:
    QorThemeNames _themeName = QorThemeNames::qorDashboard;
    std::unique_ptr<const AppColors> _appColors;
    TextStyle _primaryFontFamilyStyle;
    mutable ThemeHandle _theme;
};
