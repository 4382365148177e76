/*
 * Derives a whole light theme from a single colour. ThemeProvider::light first asks the cache; on
 * a miss it harmonises the colour with the source colour held in ThemeSettingsHolder, makes a
 * tonal scheme, converts it to a ColorScheme, fills an AppTheme part by part through the small
 * theme methods and stores the result. The cache is shared by all providers in the process and
 * guarded by a mutex. ThemeSettingsHolder announces a changed value, ThemeProvider an exchanged
 * holder.
 */
#include "qor_themes/provider/theme.h"

#include "text_styles_p.h"

#include <color_science/harmonize.h>
#include <color_science/tonal_scheme.h>
#include <view_framework/scope.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

QColor rgb(QRgb value)
{
    return QColor::fromRgba(value);
}

QColor withAlpha(const QColor &color, qreal alpha)
{
    // Replaces the alpha rather than scaling it, so a translucent colour does not end up fainter
    // than asked.
    QColor copy = color;
    copy.setAlphaF(float(alpha));
    return copy;
}

// Copies role by role; a role added to ColorScheme stays unset here until it gets a line of its
// own.
ColorScheme fromTonal(const TonalScheme &t)
{
    ColorScheme s;
    s.primary = rgb(t.primary);
    s.onPrimary = rgb(t.onPrimary);
    s.primaryContainer = rgb(t.primaryContainer);
    s.onPrimaryContainer = rgb(t.onPrimaryContainer);
    s.secondary = rgb(t.secondary);
    s.onSecondary = rgb(t.onSecondary);
    s.secondaryContainer = rgb(t.secondaryContainer);
    s.onSecondaryContainer = rgb(t.onSecondaryContainer);
    s.tertiary = rgb(t.tertiary);
    s.onTertiary = rgb(t.onTertiary);
    s.tertiaryContainer = rgb(t.tertiaryContainer);
    s.onTertiaryContainer = rgb(t.onTertiaryContainer);
    s.error = rgb(t.error);
    s.onError = rgb(t.onError);
    s.errorContainer = rgb(t.errorContainer);
    s.onErrorContainer = rgb(t.onErrorContainer);
    s.background = rgb(t.background);
    s.onBackground = rgb(t.onBackground);
    s.surface = rgb(t.surface);
    s.onSurface = rgb(t.onSurface);
    s.surfaceVariant = rgb(t.surfaceVariant);
    s.onSurfaceVariant = rgb(t.onSurfaceVariant);
    s.outline = rgb(t.outline);
    s.outlineVariant = rgb(t.outlineVariant);
    s.shadow = rgb(t.shadow);
    s.scrim = rgb(t.scrim);
    s.inverseSurface = rgb(t.inverseSurface);
    s.onInverseSurface = rgb(t.onInverseSurface);
    s.inversePrimary = rgb(t.inversePrimary);
    s.surfaceTint = rgb(t.surfaceTint);
    return s;
}

/// Derived themes by (colour, source colour). Deriving one costs a tonal scheme and a theme;
/// the frame asks for the same one on every rebuild, and few colours are ever in use.
class DerivedThemes
{
public:
    // Returns an empty handle on a miss. The handle is copied out under the lock and shares
    // ownership, so a theme dropped by keep lives on with whoever holds it.
    ThemeHandle find(QRgb color, QRgb source)
    {
        std::lock_guard lock(_mutex);
        const auto it = std::find_if(_themes.begin(), _themes.end(),
            [&](const Entry &e) { return e.color == color && e.source == source; });
        return it == _themes.end() ? nullptr : it->theme;
    }

    void keep(QRgb color, QRgb source, ThemeHandle theme)
    {
        std::lock_guard lock(_mutex);
        // At 16 entries the one stored first goes, however recently it was found: the 17th pair
        // pushes out the first. Pairs are not checked for duplicates; find returns the earlier.
        if (_themes.size() >= capacity)
            _themes.pop_front();
        _themes.push_back({color, source, std::move(theme)});
    }

private:
    static constexpr std::size_t capacity = 16;
    struct Entry
    {
        // Both belong to the key, because the same colour harmonised with another source can give
        // another scheme.
        QRgb color, source;
        ThemeHandle theme;
    };
    std::mutex _mutex;
    std::deque<Entry> _themes;
};

DerivedThemes &derivedThemes()
{
    static DerivedThemes themes;
    return themes;
}

} // namespace

ThemeSettingsHolder::ThemeSettingsHolder(ThemeSettings value, QObject *parent)
    : ChangeNotifier(parent)
    , _value(value)
{ }

void ThemeSettingsHolder::setValue(const ThemeSettings &value)
{
    // Equal values are not announced, which spares listeners a rebuild and ends a loop in which a
    // listener sets the value it was just given.
    if (value == _value)
        return;
    _value = value;
    notifyListeners();
}

// The settings are borrowed, not owned, and may be null; a holder has to outlive the provider or
// be exchanged through setSettings.
ThemeProvider::ThemeProvider(ThemeSettingsHolder *settings, QObject *parent)
    : ChangeNotifier(parent)
    , _settings(settings)
    , _fontFamily(text_styles::family())
#if defined(Q_OS_ANDROID)
    , _pageTransition(PageTransition::fadeUpwards)
#elif defined(Q_OS_IOS)
    , _pageTransition(PageTransition::slide)
#endif
{ }

ThemeProvider &ThemeProvider::of(const QWidget *widget)
{
    ThemeProvider *provider = Scope::find<ThemeProvider>(widget);
    // Callers get a reference, so a widget for which no provider is found ends in an exception,
    // not a null.
    if (!provider)
        throw std::runtime_error("No theme set");
    return *provider;
}

void ThemeProvider::setSettings(ThemeSettingsHolder *settings)
{
    if (settings == _settings)
        return;
    _settings = settings;
    notifyListeners();
}

QRgb ThemeProvider::heldSource() const
{
    // Without a holder the source colour of a default ThemeSettings is used.
    return _settings ? _settings->value().sourceColor : ThemeSettings().sourceColor;
}

QRgb ThemeProvider::source(QRgb color) const
{
    return harmonize(color, heldSource());
}

ColorScheme ThemeProvider::buildColorScheme(QRgb color) const
{
    return fromTonal(TonalScheme::light(source(color)));
}

Swatch ThemeProvider::buildMaterialColor(QRgb color)
{
    std::array<QRgb, 10> shades {};
    // The shades differ in alpha alone: k = 1 gives 25, k = 5 gives 127 and k = 10 gives 255. They
    // look lighter only over a light background, and the alpha of the colour passed in is dropped
    // in them.
    for (int k = 1; k <= 10; ++k)
        shades[std::size_t(k - 1)] = qRgba(qRed(color), qGreen(color), qBlue(color), int(k * 25.5));
    return Swatch(color, shades);
}

AppTheme::AppBar ThemeProvider::appBarTheme(const ColorScheme &scheme, const TextTheme &text)
{
    AppTheme::AppBar bar;
    bar.background = scheme.primary;
    bar.foreground = scheme.onPrimary;
    bar.elevation = 0;
    bar.titleStyle = text.titleLarge.withColor(scheme.onPrimary);
    return bar;
}

AppTheme::Card ThemeProvider::cardTheme()
{
    AppTheme::Card card;
    card.elevation = 1;
    card.radius = shapeMedium;
    return card;
}

AppTheme::ListTile ThemeProvider::listTileTheme(const ColorScheme &scheme)
{
    AppTheme::ListTile tile;
    tile.radius = shapeMedium;
    tile.selectedColor = scheme.secondary;
    return tile;
}

AppTheme::BottomBar ThemeProvider::bottomAppBarTheme(const ColorScheme &scheme)
{
    AppTheme::BottomBar bar;
    bar.background = scheme.surface;
    bar.selectedItem = scheme.onSurface;
    bar.unselectedItem = scheme.onSurfaceVariant;
    bar.elevation = 0;
    return bar;
}

AppTheme::BottomBar ThemeProvider::bottomNavigationBarTheme(const ColorScheme &scheme)
{
    AppTheme::BottomBar bar;
    // A QColor never assigned is invalid. Schemes from fromTonal have this role set, so the
    // fallback serves schemes filled in another way.
    bar.background = scheme.surfaceVariant.isValid() ? scheme.surfaceVariant : scheme.surface;
    bar.selectedItem = scheme.onSurface;
    bar.unselectedItem
        = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
    bar.elevation = 0;
    return bar;
}

AppTheme::TabBar ThemeProvider::tabBarTheme(const ColorScheme &scheme)
{
    AppTheme::TabBar tabs;
    tabs.indicatorColor = scheme.secondary;
    tabs.indicatorWidth = 2;
    tabs.labelColor = scheme.secondary;
    tabs.unselectedLabelColor
        = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
    return tabs;
}

QColor ThemeProvider::drawerTheme(const ColorScheme &scheme)
{
    return scheme.surface;
}

TextTheme ThemeProvider::textTheme(const ColorScheme &scheme)
{
    using text_styles::make;
    constexpr qreal none = -1;
    const QColor &on = scheme.onSurface;
    const QColor variant = scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : on;
    TextTheme text;
    text.displayLarge = make(24, on, QFont::Normal, 0, none);
    text.displayMedium = make(20, on, QFont::Normal, 20.0 / 14.0);
    text.displaySmall = make(16, on, QFont::Normal, 5.0 / 3.0);
    text.headlineLarge = make(20, on, QFont::Bold);
    text.headlineMedium = make(16, on, QFont::Bold, 20.0 / 14.0);
    text.headlineSmall = make(14, on, QFont::Bold, 20.0 / 14.0);
    text.titleLarge = make(18, on, QFont::Medium, 0, none);
    text.titleMedium = make(16, on, QFont::Medium, 0, none);
    text.titleSmall = make(14, variant, QFont::Normal, 0, none);
    text.bodyLarge = make(16, on, QFont::Normal, 0, none);
    text.bodyMedium = make(14, on, QFont::Normal, 0, none);
    text.bodySmall = make(10, on, QFont::Normal, 0, none);
    // Saved and put back, so the bold style set above holds whatever fillDefaults writes there.
    const TextStyle headlineLarge = text.headlineLarge;
    text_styles::fillDefaults(text, on);
    text.headlineLarge = headlineLarge;
    return text;
}

ThemeHandle ThemeProvider::light(QRgb color) const
{
    // One half of the cache key. buildColorScheme reads the held source again by itself, so key
    // and scheme agree as long as the settings stay put during the call.
    const QRgb held = heldSource();
    if (ThemeHandle known = derivedThemes().find(color, held))
        return known;

    const ColorScheme scheme = buildColorScheme(color);
    // Built from the scheme's primary, not from the colour passed in, so the light and dark
    // variants below match the harmonised colour.
    const Swatch swatch = buildMaterialColor(scheme.primary.rgba());

    auto theme = std::make_shared<AppTheme>();
    AppTheme &t = *theme;
    t.dark = false;
    t.colorScheme = scheme;
    t.textTheme = textTheme(scheme);

    t.primaryColor = scheme.primary;
    t.primaryColorLight = swatch[300];
    t.primaryColorDark = swatch[700];
    t.secondaryHeaderColor = scheme.primaryContainer;
    // The plain light theme's own colours, from the scheme.
    t.disabledColor = withAlpha(scheme.onSurface, 0.38);
    t.focusColor = withAlpha(scheme.onSurface, 0.12);
    t.hintColor = withAlpha(scheme.onSurface, 0.6);
    t.highlightColor = withAlpha(scheme.primary, 0.12);
    t.cardColor = scheme.surface;
    t.canvasColor = scheme.background;
    t.scaffoldBackgroundColor = scheme.background;

    t.appBar = appBarTheme(scheme, t.textTheme);
    // Only the colour is set; height and radius keep the defaults of AppTheme, unlike in
    // ThemeBuilder::materialApp.
    t.button.color = scheme.primary;
    t.switches.thumbDisabled = withAlpha(scheme.onSurface, 0.38);
    t.switches.thumbSelected = scheme.onPrimary;
    t.switches.thumbUnselected = scheme.outline;
    t.switches.trackSelected = scheme.primary;
    t.switches.trackUnselected = scheme.surfaceVariant;
    t.card = cardTheme();
    t.listTile = listTileTheme(scheme);
    t.bottomAppBar = bottomAppBarTheme(scheme);
    t.bottomNavigationBar = bottomNavigationBarTheme(scheme);
    t.tabBar = tabBarTheme(scheme);
    t.drawerBackground = drawerTheme(scheme);

    // Kept only when complete, since from here other callers can receive the same object; it must
    // not be changed afterwards.
    derivedThemes().keep(color, held, theme);
    return theme;
}
