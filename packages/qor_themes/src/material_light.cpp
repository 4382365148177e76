/*
 * Builds the light application theme of one brand. The concrete type of the AppColors object picks
 * the surface, text and highlight tones in tonesOf; schemeOf joins them with the brand's swatches
 * into a ColorScheme; ThemeBuilder::materialApp then fills an AppTheme from both. The theme is
 * built on the first call and kept in _theme, and later calls return that same handle. The fonts
 * are loaded in the constructor, ahead of the text styles.
 */
#include "qor_themes/material_light.h"

#include "qor_themes/material_icons.h"
#include "text_styles_p.h"

#include <qor_colors/brisco_ui.h>
#include <qor_colors/kelvo_ui.h>
#include <qor_colors/qor_ui.h>
#include <qor_colors/tarn_ui.h>
#include <qor_colors/zup_ui.h>

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;
// The error colour is the same whatever the scheme.
constexpr QRgb errorRgb = 0xFFE65050;
// Line height of the titles: 20 px over 14 px type.
constexpr qreal titleHeight = 20.0 / 14.0;

QColor lightColor(QRgb value)
{
    // fromRgba keeps the top byte as alpha, so the constants passed in need 0xFF there to be
    // opaque.
    return QColor::fromRgba(value);
}

/// What each brand decides beyond its swatches: the surface and the five text colours.
struct BrandTones
{
    QColor surface;
    // text1 is the main text; text2 goes to unselected bar items and onSurfaceVariant, text3 to
    // displaySmall and titleSmall, text4 to headlineSmall, text5 to bodySmall.
    QColor text1, text2, text3, text4, text5;
    QColor highlight;
};

BrandTones tonesOf(const AppColors &colors)
{
    const Swatch primary = colors.primaryScheme();
    const Swatch secondary = colors.secondaryScheme();
    // The casts go by dynamic type, so a class derived from a brand's gets that brand's tones. The
    // braces fill BrandTones by position: surface, text1 to text5, highlight; reordering its
    // fields would silently mix up the colours.
    if (dynamic_cast<const QorAppColors *>(&colors)) {
        const QColor grey = lightColor(0xFF808080);
        return {lightColor(white), lightColor(0xFF1F1F1F), grey, grey, grey, grey, secondary[200]};
    }
    if (dynamic_cast<const BriscoAppColors *>(&colors)) {
        const QColor dark = lightColor(0xFF181818);
        return {lightColor(white), lightColor(0xFF242424), dark, dark, secondary[500], dark, primary[100]};
    }
    if (dynamic_cast<const KelvoAppColors *>(&colors)) {
        const QColor grey = lightColor(0xFF4D4D4D);
        return {lightColor(0xFFF5F4F0), lightColor(0xFF000F0E), grey, grey, secondary[500], grey, primary[100]};
    }
    if (dynamic_cast<const TarnAppColors *>(&colors)) {
        return {lightColor(white), primary[500], primary[200], secondary[500], secondary[500],
            primary[200], secondary[200]};
    }
    // Zup and any scheme of no brand of its own.
    const QColor grey = lightColor(0xFF808080);
    // Differs from the Qor tones only in the highlight.
    return {lightColor(white), lightColor(0xFF1F1F1F), grey, grey, grey, grey, primary[100]};
}

/// A container tone: `color` laid over white at `amount`.
QColor tint(const QColor &color, qreal amount)
{
    // Moves each channel from 255 toward the colour: at 0.2 the error colour's red 230 becomes 250
    // and its green 80 becomes 220. The result is opaque whatever the alpha of the colour passed
    // in.
    auto mix = [amount](int c) { return qRound(255 + (c - 255) * amount); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

/// `color` darkened toward black, keeping `amount` of it.
QColor shadeOf(const QColor &color, qreal amount)
{
    // At 0.45 the error colour (230, 80, 80) becomes (104, 36, 36).
    return QColor(qRound(color.red() * amount), qRound(color.green() * amount),
        qRound(color.blue() * amount));
}

ColorScheme schemeOf(const AppColors &colors, const BrandTones &tones)
{
    const Swatch primary = colors.primaryScheme();
    const Swatch secondary = colors.secondaryScheme();
    const Swatch tertiary = colors.tertiaryScheme();
    const QColor error = lightColor(errorRgb);

    ColorScheme s;
    s.primary = primary[500];
    s.onPrimary = lightColor(white);
    s.primaryContainer = primary[100];
    s.onPrimaryContainer = primary[900];
    s.secondary = secondary.color();
    s.onSecondary = lightColor(white);
    s.secondaryContainer = secondary[100];
    s.onSecondaryContainer = secondary[900];
    s.tertiary = tertiary.color();
    s.onTertiary = lightColor(white);
    s.tertiaryContainer = tertiary[100];
    s.onTertiaryContainer = tertiary[900];
    s.error = error;
    s.onError = lightColor(white);
    s.errorContainer = tint(error, 0.2);
    s.onErrorContainer = shadeOf(error, 0.45);
    s.background = colors.backgroundColor();
    s.onBackground = tones.text1;
    s.surface = tones.surface;
    s.onSurface = tones.text1;
    s.surfaceVariant = primary[50];
    s.onSurfaceVariant = tones.text2;
    s.outline = primary[300];
    s.outlineVariant = primary[100];
    s.shadow = lightColor(black);
    s.scrim = lightColor(black);
    s.inverseSurface = tones.text1;
    s.onInverseSurface = tones.surface;
    s.inversePrimary = primary[200];
    // Equal to the surface, so laying the tint over it changes nothing.
    s.surfaceTint = tones.surface;
    return s;
}

} // namespace

ThemeBuilder::ThemeBuilder()
    : ThemeBuilder(nullptr)
{ }

// A null pointer stands for the Qor colours, so _appColors is never null here and materialApp can
// dereference it unchecked.
ThemeBuilder::ThemeBuilder(std::unique_ptr<const AppColors> colors)
    : _appColors(colors ? std::move(colors) : std::make_unique<QorAppColors>())
{
    // Comes before the family is used: Qt can match a bundled family only once its files are
    // registered.
    loadApplicationFonts();
    _primaryFontFamilyStyle.font = QFont(text_styles::family());
}

// Defined where the colour classes are complete, as unique_ptr needs the full type to delete its
// object.
ThemeBuilder::~ThemeBuilder() = default;

ThemeHandle ThemeBuilder::materialApp() const
{
    // A steady handle matters to callers that compare handles to see whether the theme changed, as
    // QorMaterialApp::applyTheme does.
    if (_theme)
        return _theme;

    const AppColors &colors = *_appColors;
    const Swatch primary = colors.primaryScheme();
    const Swatch secondary = colors.secondaryScheme();
    const BrandTones tones = tonesOf(colors);

    auto theme = std::make_shared<AppTheme>();
    AppTheme &t = *theme;
    t.dark = false;
    t.colorScheme = schemeOf(colors, tones);

    t.primaryColor = primary[500];
    t.primaryColorLight = primary[300];
    t.primaryColorDark = primary[900];
    t.secondaryHeaderColor = secondary[500];
    t.disabledColor = primary[100];
    t.focusColor = primary[400];
    // The light toolkit theme's hint colour: black at 60 %.
    t.hintColor = QColor(0, 0, 0, 0x99);
    t.highlightColor = tones.highlight;
    t.cardColor = tones.surface;
    t.canvasColor = colors.backgroundColor();
    t.scaffoldBackgroundColor = colors.backgroundColor();

    using text_styles::make;
    TextTheme &text = t.textTheme;
    text.displayLarge = make(20, tones.text1, QFont::Bold);
    text.displayMedium = make(16, tones.text1, QFont::Normal, titleHeight);
    text.displaySmall = make(16, tones.text3, QFont::Normal, titleHeight);
    text.headlineMedium = make(16, tones.text1, QFont::Normal, titleHeight);
    text.headlineSmall = make(16, tones.text4, QFont::Normal, titleHeight);
    text.titleLarge = make(18, tones.text1, QFont::Normal, titleHeight);
    text.titleMedium = make(16, tones.text1, QFont::Normal, titleHeight);
    text.titleSmall = make(14, tones.text3, QFont::Normal, titleHeight);
    text.bodyLarge = make(16, tones.text1, QFont::Normal, 1.5);
    text.bodyLarge.ellipsis = true;
    text.bodyMedium = make(14, tones.text1, QFont::Normal, 0, -1);
    text.bodySmall = make(12, tones.text5, QFont::Normal, 0, -1);
    text_styles::fillDefaults(text, tones.text1);

    t.appBar.background = primary[500];
    t.appBar.foreground = tones.surface;
    t.appBar.elevation = 0;
    // Takes titleLarge from the text theme, which therefore has to be filled before the bar.
    t.appBar.titleStyle = text.titleLarge.withColor(tones.surface);

    t.button.height = 48;
    t.button.color = primary[500];
    t.button.radius = 4;

    t.switches.thumbDisabled = primary[100];
    t.switches.thumbSelected = t.colorScheme.onPrimary;
    t.switches.thumbUnselected = t.colorScheme.primary;
    t.switches.trackSelected = t.colorScheme.primary;
    t.switches.trackUnselected = primary[100];

    t.card.elevation = 1;
    t.card.radius = 4;
    t.listTile.radius = 0;
    t.listTile.selectedColor = t.colorScheme.primary;

    // One value is copied into both bars, so changing one in the theme later leaves the other as
    // it is.
    AppTheme::BottomBar bar;
    bar.background = tones.surface;
    bar.selectedItem = t.colorScheme.primary;
    bar.unselectedItem = tones.text2;
    bar.elevation = 0;
    t.bottomAppBar = bar;
    t.bottomNavigationBar = bar;

    t.tabBar.indicatorColor = t.colorScheme.primary;
    t.tabBar.labelColor = t.colorScheme.primary;
    t.tabBar.unselectedLabelColor = tones.text2;
    t.tabBar.indicatorWidth = 2;
    t.drawerBackground = tones.surface;

    // Stored only when complete: if something above throws, _theme stays empty and the next call
    // starts afresh.
    _theme = std::move(theme);
    return _theme;
}
