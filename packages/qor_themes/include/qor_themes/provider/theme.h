#pragma once

#include "qor_themes/app_theme.h"

#include <qor_core_support/change_notifier.h>
#include <qor_interfaces/app_colors.h>

#include <QPointer>
#include <QRgb>
#include <QString>

class QWidget;

/// What a theme is derived from: the source colour.
struct ThemeSettings
{
    QRgb sourceColor = 0xFF5C4EE1;

    friend bool operator==(const ThemeSettings &, const ThemeSettings &) = default;
};

/// Holds the application's ThemeSettings and tells when they change.
class ThemeSettingsHolder final : public ChangeNotifier
{
    Q_OBJECT
public:
    explicit ThemeSettingsHolder(ThemeSettings value = {}, QObject *parent = nullptr);

    [[nodiscard]] const ThemeSettings &value() const { return _value; }
    /// Notifies when the settings differ from the held ones.
    void setValue(const ThemeSettings &value);

private:
    ThemeSettings _value;
};

/// A request, from below the application frame, to use other theme settings.
class ThemeSettingChange
{
public:
    explicit ThemeSettingChange(ThemeSettings settings)
        : _settings(settings)
    { }
    [[nodiscard]] const ThemeSettings &settings() const { return _settings; }

private:
    ThemeSettings _settings;
};

/// How pages replace each other.
enum class PageTransition { none, fadeUpwards, slide };

/// Publishes the theme settings to the views below the application frame (by type, through
/// Scope) and derives a complete theme from a seed colour. It notifies its watchers only when it
/// is handed another settings holder; a change of the held value is the holder's to tell.
class ThemeProvider final : public ChangeNotifier
{
    Q_OBJECT
public:
    /// Corner radius of the medium shape: cards and list tiles.
    static constexpr qreal shapeMedium = 8;

    /// `settings` is observed, not owned; it must outlive the provider or be replaced first.
    explicit ThemeProvider(ThemeSettingsHolder *settings, QObject *parent = nullptr);

    /// The nearest provider above `widget`; throws std::runtime_error("No theme set") when
    /// there is none. Views that must follow it watch it with Scope::watch<ThemeProvider>.
    [[nodiscard]] static ThemeProvider &of(const QWidget *widget);

    [[nodiscard]] ThemeSettingsHolder *settings() const { return _settings; }
    /// Notifies when `settings` is another holder object than the current one.
    void setSettings(ThemeSettingsHolder *settings);
    [[nodiscard]] const QString &fontFamily() const { return _fontFamily; }
    /// No page animation on the desktop.
    [[nodiscard]] PageTransition pageTransition() const { return _pageTransition; }

    /// A light theme derived from `color` harmonised toward the held source colour. Themes are
    /// kept for the last few colours, so asking again costs a lookup.
    [[nodiscard]] ThemeHandle light(QRgb color) const;
    /// `color` with its hue turned toward the held source colour.
    [[nodiscard]] QRgb source(QRgb color) const;
    [[nodiscard]] QRgb blend(QRgb color) const { return source(color); }
    /// The light tonal scheme of the seed that source() makes of `color`.
    [[nodiscard]] ColorScheme buildColorScheme(QRgb color) const;

    /// A swatch of `color` whose shades keep its red, green and blue and rise in opacity from
    /// 10% (shade 50) to 100% (shade 900).
    [[nodiscard]] static Swatch buildMaterialColor(QRgb color);

    [[nodiscard]] static AppTheme::AppBar appBarTheme(
        const ColorScheme &scheme, const TextTheme &text);
    [[nodiscard]] static AppTheme::Card cardTheme();
    [[nodiscard]] static AppTheme::ListTile listTileTheme(const ColorScheme &scheme);
    [[nodiscard]] static AppTheme::BottomBar bottomAppBarTheme(const ColorScheme &scheme);
    [[nodiscard]] static AppTheme::BottomBar bottomNavigationBarTheme(const ColorScheme &scheme);
    [[nodiscard]] static AppTheme::TabBar tabBarTheme(const ColorScheme &scheme);
    [[nodiscard]] static QColor drawerTheme(const ColorScheme &scheme);
    [[nodiscard]] static TextTheme textTheme(const ColorScheme &scheme);

private:
    [[nodiscard]] QRgb heldSource() const;

    QPointer<ThemeSettingsHolder> _settings;
    QString _fontFamily;
    PageTransition _pageTransition = PageTransition::none;
};
