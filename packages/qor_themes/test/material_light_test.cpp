/*
 * Checks the light theme built from each brand's colours, its text styles, and how widgets find
 * the theme that applies to them. The brand and text tests are tables run through one body each,
 * with expected colours written as 0xAARRGGBB. The later tests publish themes on widgets through
 * Scope and look them up from below, comparing addresses where the very same theme object is
 * expected and contents where an equal one will do.
 */
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_light.h>

#include <qor_colors/brisco_ui.h>
#include <qor_colors/kelvo_ui.h>
#include <qor_colors/qor_ui.h>
#include <qor_colors/tarn_ui.h>
#include <qor_colors/zup_ui.h>

#include <qor_test_support/printers.h>
#include <view_framework/scope.h>

#include <QPainter>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reduces a colour to one integer, alpha included, so it can be compared with the table's
// literals.
QRgb rgba(const QColor &color)
{
    return color.rgba();
}

struct BrandCase
{
    const char *name;
    // A factory rather than an object: the parameter must be copyable, which a unique_ptr is not,
    // and each run needs colours of its own to give away.
    std::function<std::unique_ptr<const AppColors>()> make;
    QRgb primary, secondary, tertiary, surface, canvas;
    QRgb onSurface, bodySmall, headlineSmall, highlight, disabled, focus;
};

class Brands : public ::testing::TestWithParam<BrandCase>
{
};

TEST_P(Brands, ThemeTakesTheSchemesColours)
{
    const BrandCase &c = GetParam();
    // The builder takes over the colours; they are read back further down through appColors().
    const ThemeBuilder builder(c.make());
    // The reference outlives the handle returned here, so it relies on the builder, which keeps
    // handing out the same theme, staying alive for the whole test.
    const AppTheme &t = *builder.materialApp();
    const ColorScheme &s = t.colorScheme;

    EXPECT_FALSE(t.dark);
    EXPECT_EQ(rgba(t.primaryColor), c.primary);
    EXPECT_EQ(rgba(s.primary), c.primary);
    EXPECT_EQ(rgba(t.appBar.background), c.primary);
    EXPECT_EQ(rgba(t.button.color), c.primary);
    EXPECT_EQ(rgba(s.secondary), c.secondary);
    EXPECT_EQ(rgba(s.tertiary), c.tertiary);
    EXPECT_EQ(rgba(s.surface), c.surface);
    EXPECT_EQ(rgba(s.surfaceTint), c.surface);
    EXPECT_EQ(rgba(t.cardColor), c.surface);
    EXPECT_EQ(rgba(t.appBar.foreground), c.surface);
    EXPECT_EQ(rgba(t.canvasColor), c.canvas);
    EXPECT_EQ(rgba(s.background), c.canvas);
    EXPECT_EQ(rgba(s.error), 0xFFE65050u);
    EXPECT_EQ(rgba(s.onPrimary), 0xFFFFFFFFu);
    EXPECT_EQ(rgba(s.onSurface), c.onSurface);
    EXPECT_EQ(rgba(t.textTheme.bodyMedium.color), c.onSurface);
    EXPECT_EQ(rgba(t.textTheme.bodySmall.color), c.bodySmall);
    EXPECT_EQ(rgba(t.textTheme.headlineSmall.color), c.headlineSmall);
    EXPECT_EQ(rgba(t.highlightColor), c.highlight);
    EXPECT_EQ(rgba(t.disabledColor), c.disabled);
    EXPECT_EQ(rgba(t.switches.thumbDisabled), c.disabled);
    EXPECT_EQ(rgba(t.focusColor), c.focus);
    // Not in the table: the outline is derived from the primary swatch, so it is checked against
    // shade 300 of that swatch.
    EXPECT_EQ(rgba(s.outline), builder.appColors().primaryScheme().shade(300));
}

// The literals follow the field order of BrandCase: primary, secondary, tertiary, surface, canvas,
// then the text, highlight, disabled and focus colours. Swapping two still compiles, as they share
// one type.
INSTANTIATE_TEST_SUITE_P(All, Brands,
    ::testing::Values(BrandCase {"Qor", [] { return std::make_unique<QorAppColors>(); }, 0xFF5C4EE1,
                          0xFF6639E4, 0xFF5C4EE1, 0xFFFFFFFF, 0xFFEBEBEB, 0xFF1F1F1F, 0xFF808080,
                          0xFF808080, 0xFFB39CF2, 0xFFCECAF6, 0xFF7469E6},
        // Only a primary swatch: the accent and the third colour are that swatch, the
        // background the default.
        BrandCase {"Zup", [] { return std::make_unique<ZupAppColors>(0xFF008A76); }, 0xFF008A76,
            0xFF008A76, 0xFF008A76, 0xFFFFFFFF, 0xFFF5F5F5, 0xFF1F1F1F, 0xFF808080, 0xFF808080,
            0xFFB3DCD6, 0xFFB3DCD6, 0xFF269B8A},
        BrandCase {"Brisco", [] { return std::make_unique<BriscoAppColors>(); }, 0xFF056835,
            0xFF056835, 0xFF056835, 0xFFFFFFFF, 0xFFF5F5F5, 0xFF242424, 0xFF181818, 0xFF056835,
            0xFFB4D2C2, 0xFFB4D2C2, 0xFF2B7F53},
        // The one brand whose surface is not white.
        BrandCase {"Kelvo", [] { return std::make_unique<KelvoAppColors>(); }, 0xFF00786F,
            0xFF00786F, 0xFF00786F, 0xFFF5F4F0, 0xFFF5F5F5, 0xFF000F0E, 0xFF4D4D4D, 0xFF00786F,
            0xFFB3D7D4, 0xFFB3D7D4, 0xFF268C85},
        BrandCase {"Tarn", [] { return std::make_unique<TarnAppColors>(); }, 0xFF0B2341, 0xFF00BB33,
            0xFF0B2341, 0xFFFFFFFF, 0xFFF5F5F5, 0xFF0B2341, 0xFF8591A0, 0xFF00BB33, 0xFF80DD99,
            0xFFB6BDC6, 0xFF30445E}),
    [](const auto &info) { return std::string(info.param.name); });

struct StyleCase
{
    const char *role;
    // A pointer to member lets one test body read whichever role the row names.
    TextStyle TextTheme::*member;
    int pixelSize;
    int weight;
    // A multiple of the pixel size; 0 leaves the line height to the font.
    qreal height;
    // True for 0.1 pixels of added spacing. Stored in 64ths that becomes 6/64 = 0.09375, which is
    // 0.00625 off and within the tolerance of 1/64.
    bool spaced;
};

class QorTextStyles : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P(QorTextStyles, AreOpenSansAtTheirSizes)
{
    const StyleCase &c = GetParam();
    const ThemeHandle theme = ThemeBuilder().materialApp();
    const TextStyle &style = theme->textTheme.*c.member;
    EXPECT_EQ(style.font.family(), QStringLiteral("Open Sans"));
    EXPECT_EQ(style.font.pixelSize(), c.pixelSize);
    EXPECT_EQ(style.font.weight(), c.weight);
    EXPECT_DOUBLE_EQ(style.height, c.height);
    // Qt keeps letter spacing in 64ths of a pixel.
    EXPECT_NEAR(style.font.letterSpacing(), c.spaced ? 0.1 : 0.0, 1.0 / 64);
}

// Gives 14 pixel text a 20 pixel line; 16 pixel text gets about 22.9.
constexpr qreal h = 20.0 / 14.0;
INSTANTIATE_TEST_SUITE_P(Roles, QorTextStyles,
    ::testing::Values(StyleCase {"displayLarge", &TextTheme::displayLarge, 20, 700, 0, true},
        StyleCase {"displayMedium", &TextTheme::displayMedium, 16, 400, h, true},
        StyleCase {"headlineSmall", &TextTheme::headlineSmall, 16, 400, h, true},
        StyleCase {"titleLarge", &TextTheme::titleLarge, 18, 400, h, true},
        StyleCase {"titleSmall", &TextTheme::titleSmall, 14, 400, h, true},
        StyleCase {"bodyLarge", &TextTheme::bodyLarge, 16, 400, 1.5, true},
        StyleCase {"bodyMedium", &TextTheme::bodyMedium, 14, 400, 0, false},
        StyleCase {"bodySmall", &TextTheme::bodySmall, 12, 400, 0, false},
        // Left to the toolkit's sizes.
        StyleCase {"labelLarge", &TextTheme::labelLarge, 14, 500, 0, false},
        StyleCase {"labelSmall", &TextTheme::labelSmall, 11, 500, 0, false}),
    [](const auto &info) { return std::string(info.param.role); });

TEST(QorTextStyles, LineSpacingFollowsTheLineHeight)
{
    const ThemeHandle theme = ThemeBuilder().materialApp();
    const TextTheme &text = theme->textTheme;
    // Size times height: 14 * 20/14 = 20, and below 16 * 1.5 = 24.
    EXPECT_DOUBLE_EQ(text.titleSmall.lineSpacing(), 20.0);
    EXPECT_DOUBLE_EQ(text.bodyLarge.lineSpacing(), 24.0);
    EXPECT_TRUE(text.bodyLarge.ellipsis);
    // This role has height 0, so the font's own spacing applies; it varies with the font, hence
    // only a lower bound.
    EXPECT_GT(text.bodySmall.lineSpacing(), 12.0);
    // The height is a ratio and survives the resize, so 28 * 20/14 = 40. The calls return changed
    // copies, and the role itself keeps its size.
    const TextStyle bigger = text.titleSmall.withPixelSize(28).withWeight(QFont::Bold);
    EXPECT_DOUBLE_EQ(bigger.lineSpacing(), 40.0);
    EXPECT_EQ(bigger.font.weight(), QFont::Bold);
    EXPECT_EQ(bigger.color, text.titleSmall.color);
}

TEST(ThemeBuilder, BuildsOnceAndHandsOutTheSameTheme)
{
    const ThemeBuilder builder;
    const ThemeHandle first = builder.materialApp();
    // Compares handles, so the second call must return the same object; the next two lines accept
    // a separate theme with equal contents.
    EXPECT_EQ(builder.materialApp(), first);
    EXPECT_EQ(*ThemeBuilder().materialApp(), *first);
    EXPECT_EQ(*defaultTheme(), *first);
    EXPECT_EQ(builder.themeName(), QorThemeNames::qorDashboard);
}

/// Paints itself in the primary colour of the theme above it.
class PrimaryPatch final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The theme is looked up at each paint, so a newly published one shows at the next repaint
        // without the widget being told.
        QPainter(this).fillRect(rect(), currentTheme(this).primaryColor);
    }
};

// Works on a copy, because the default theme is shared by everything that falls back to it.
ThemeHandle themeWithPrimary(QRgb rgb)
{
    auto theme = std::make_shared<AppTheme>(*defaultTheme());
    theme->primaryColor = QColor::fromRgba(rgb);
    return theme;
}

TEST(CurrentTheme, IsTheNearestPublishedThemeElseTheDefault)
{
    QWidget top;
    auto *middle = new QWidget(&top);
    auto *leaf = new QWidget(middle);
    // Nothing is published yet, so the search runs past the topmost widget and ends at the
    // default; a null widget ends there too.
    EXPECT_EQ(&currentTheme(leaf), defaultTheme().get());
    EXPECT_EQ(&currentTheme(nullptr), defaultTheme().get());

    const ThemeHandle outer = themeWithPrimary(0xFF112233);
    const ThemeHandle inner = themeWithPrimary(0xFF445566);
    // The scope owns the published theme, and lookups from the widget or its descendants find it.
    Scope::of(&top)->own(std::make_unique<ActiveTheme>(outer));
    EXPECT_EQ(&currentTheme(leaf), outer.get());
    Scope::of(middle)->own(std::make_unique<ActiveTheme>(inner));
    EXPECT_EQ(&currentTheme(leaf), inner.get());
    // The theme on the middle widget applies from there downwards and leaves its parent alone.
    EXPECT_EQ(&currentTheme(&top), outer.get());
}

TEST(ActiveTheme, NotifiesOnlyWhenTheThemeDiffers)
{
    ActiveTheme active(defaultTheme());
    QSignalSpy changed(&active, &ChangeNotifier::changed);
    active.setTheme(defaultTheme());
    // A different object with equal contents: the comparison is by value, so this is no change.
    // The null handle on the next line is ignored as well.
    active.setTheme(std::make_shared<AppTheme>(*defaultTheme()));
    active.setTheme(nullptr);
    EXPECT_EQ(changed.count(), 0);
    const ThemeHandle other = themeWithPrimary(0xFF010203);
    active.setTheme(other);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(active.handle(), other);
}

TEST(CurrentTheme, WidgetsPaintWithTheThemeAboveThem)
{
    QWidget top;
    top.resize(40, 40);
    auto *patch = new PrimaryPatch(&top);
    patch->setGeometry(0, 0, 40, 40);
    // grab() paints the widget without showing it. With nothing published the default theme's
    // violet is expected.
    EXPECT_EQ(patch->grab().toImage().pixel(20, 20), 0xFF5C4EE1u);

    Scope::of(&top)->own(std::make_unique<ActiveTheme>(themeWithPrimary(0xFF0B2341)));
    EXPECT_EQ(patch->grab().toImage().pixel(20, 20), 0xFF0B2341u);
}

} // namespace
