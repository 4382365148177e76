#pragma once

#include "qor_themes/active_theme.h"
#include "qor_themes/app_theme.h"
#include "qor_themes/provider/theme.h"

#include <qor_core_support/enum_names.h>
#include <view_framework/navigator.h>

#include <QList>
#include <QLocale>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

/// Which of the application's two themes is in use: the system's choice, or one of them.
ORVANE_ENUM(ThemeMode, system, system, light, dark);

/// The themed top of the view tree: owns the navigator over the application's routes and
/// publishes the ThemeProvider and the ActiveTheme to every page. The active theme is the light
/// theme, or, when dark mode is in force, the theme derived from the held source colour (a
/// light-brightness theme too). The active theme is also the application's palette and font, so
/// plain Qt widgets match the kit's.
class QorMaterialApp final : public QWidget
{
    Q_OBJECT
public:
    struct Config
    {
        RouteTable routes;
        /// Makes the view shown in place of a page that could not be built.
        ErrorViewFactory errorView;
        /// The light theme; asked again on every rebuild.
        std::function<ThemeHandle()> lightTheme;
        ThemeMode themeMode = ThemeMode::system;
        /// Owned by the frame from now on; null for one holding the light theme's primary.
        std::unique_ptr<ThemeSettingsHolder> themeSettings;
        QList<QLocale> supportedLocales;
        QString initialRoute = QStringLiteral("/");
        /// Whether the system is in dark mode; empty for the platform's own answer.
        std::function<bool()> systemPrefersDark;
    };

    explicit QorMaterialApp(Config config, QWidget *parent = nullptr);
    ~QorMaterialApp() override;
    Q_DISABLE_COPY_MOVE(QorMaterialApp)

    [[nodiscard]] Navigator *navigator() const { return _navigator; }
    [[nodiscard]] ThemeProvider *themeProvider() const { return _provider; }
    [[nodiscard]] ActiveTheme *activeTheme() const { return _active; }
    [[nodiscard]] ThemeSettingsHolder *themeSettings() const { return _settings.get(); }
    [[nodiscard]] QLocale chosenLocale() const { return _locale; }

    [[nodiscard]] ThemeMode themeMode() const { return _themeMode; }
    void setThemeMode(ThemeMode mode);
    /// Whether the dark-mode theme is the active one.
    [[nodiscard]] bool isDarkModeInForce() const;

    /// Rebuilds both themes from the light-theme callback and the held settings; a change of
    /// theme cross-fades.
    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    void applyTheme(bool animate);
    void applyToApplication(const AppTheme &theme);
    void fadeFrom(const QPixmap &before);

    std::function<ThemeHandle()> _lightTheme;
    std::function<bool()> _systemPrefersDark;
    ThemeMode _themeMode;
    std::unique_ptr<ThemeSettingsHolder> _settings;
    ThemeProvider *_provider = nullptr;
    ActiveTheme *_active = nullptr;
    Navigator *_navigator = nullptr;
    QLocale _locale;
    ThemeHandle _darkTheme;
    // The system's palette as it was before the frame put its own in place.
    QPalette _systemPalette;
    QPalette _appliedPalette;
    bool _isApplyingPalette = false;
};
