/*
 * Checks how themes are derived from a source colour. A ThemeSettingsHolder keeps the colour, and
 * a ThemeProvider pointing at it shifts each requested colour toward it, builds a colour scheme
 * from the result and turns that into a theme. The provider reads the holder when asked, so
 * changing the held value changes later answers without a new provider. Finished themes are stored
 * per colour and source and shared between providers, which is why some tests compare handles and
 * others contents.
 */
#include <qor_themes/provider/theme.h>

#include <color_science/harmonize.h>
#include <color_science/tonal_scheme.h>
#include <qor_test_support/printers.h>
#include <view_framework/scope.h>

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr QRgb violet = 0xFF5C4EE1;
constexpr QRgb orange = 0xFFE69A28;

TEST(BuildMaterialColor, KeepsTheColourAndRaisesTheOpacityShadeByShade)
{
    const Swatch swatch = ThemeProvider::buildMaterialColor(violet);
    EXPECT_EQ(swatch.value(), violet);
    // Tenths of 255, rounded down: 25.5 becomes 25, 76.5 becomes 76, and the last is fully opaque.
    // The order must match Swatch::keys.
    const int alphas[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
    for (std::size_t i = 0; i < Swatch::keys.size(); ++i) {
        const QRgb shade = swatch.shade(Swatch::keys[i]);
        EXPECT_EQ(qAlpha(shade), alphas[i]) << "shade " << Swatch::keys[i];
        EXPECT_EQ(shade & 0xFFFFFF, violet & 0xFFFFFF) << "shade " << Swatch::keys[i];
    }
    // 0x19 is 25, the lowest opacity, in front of the unchanged colour.
    EXPECT_EQ(swatch.shade(50), 0x195C4EE1u);
    EXPECT_EQ(swatch.shade(900), violet);
}

TEST(ThemeProvider, OfThrowsWithoutAProviderAbove)
{
    QWidget top;
    auto *child = new QWidget(&top);
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
    try {
        (void)ThemeProvider::of(child);
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "No theme set");
    }
    EXPECT_THROW((void)ThemeProvider::of(nullptr), std::runtime_error);

    ThemeSettingsHolder settings;
    // own() hands back a plain pointer while the scope keeps ownership, so the address can be
    // compared below.
    auto *provider = Scope::of(&top)->own(std::make_unique<ThemeProvider>(&settings));
    EXPECT_EQ(&ThemeProvider::of(child), provider);
}

TEST(ThemeProvider, TellsWatchersOnlyOfAnotherHolder)
{
    ThemeSettingsHolder first, second;
    ThemeProvider provider(&first);
    QSignalSpy changed(&provider, &ChangeNotifier::changed);
    // The same holder again is no change. Nor is a new value inside it, which the holder announces
    // itself and the provider does not pass on.
    provider.setSettings(&first);
    first.setValue(ThemeSettings {orange});
    EXPECT_EQ(changed.count(), 0);
    provider.setSettings(&second);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(provider.settings(), &second);
}

TEST(ThemeSettingsHolder, NotifiesOnANewValueOnly)
{
    ThemeSettingsHolder holder(ThemeSettings {violet});
    QSignalSpy changed(&holder, &ChangeNotifier::changed);
    // An equal value in a new object stays silent, so watchers do not rebuild for nothing.
    holder.setValue(ThemeSettings {violet});
    EXPECT_EQ(changed.count(), 0);
    holder.setValue(ThemeSettings {orange});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(holder.value().sourceColor, orange);
}

TEST(ThemeProvider, HarmonisesTowardTheHeldSourceColour)
{
    ThemeSettingsHolder holder(ThemeSettings {violet});
    const ThemeProvider provider(&holder);
    // A colour equal to the held one has nowhere to shift and comes back unchanged.
    EXPECT_EQ(provider.source(violet), violet);
    EXPECT_EQ(provider.source(orange), harmonize(orange, violet));
    // Guards the line above: it would also hold if harmonising did nothing.
    EXPECT_NE(provider.source(orange), orange);
    EXPECT_EQ(provider.blend(orange), provider.source(orange));
    EXPECT_EQ(provider.buildColorScheme(orange).primary.rgba(),
        TonalScheme::light(harmonize(orange, violet)).primary);

    holder.setValue(ThemeSettings {orange});
    // The same provider now treats orange as the source and returns it unshifted.
    EXPECT_EQ(provider.source(orange), orange);
}

TEST(ThemeProvider, LightThemeIsBuiltFromTheSeedsScheme)
{
    ThemeSettingsHolder holder(ThemeSettings {violet});
    const ThemeProvider provider(&holder);
    const ThemeHandle theme = provider.light(violet);
    // Built separately from the same seed, so the theme's colours can be traced to scheme roles
    // without fixed literals.
    const ColorScheme scheme = provider.buildColorScheme(violet);
    const AppTheme &t = *theme;

    EXPECT_FALSE(t.dark);
    EXPECT_EQ(t.colorScheme, scheme);
    EXPECT_EQ(t.primaryColor, scheme.primary);
    // The light and dark variants are opacity shades of the primary colour, not other tones of the
    // scheme.
    const Swatch swatch = ThemeProvider::buildMaterialColor(scheme.primary.rgba());
    EXPECT_EQ(t.primaryColorLight.rgba(), swatch.shade(300));
    EXPECT_EQ(t.primaryColorDark.rgba(), swatch.shade(700));
    EXPECT_EQ(t.scaffoldBackgroundColor, scheme.background);
    EXPECT_EQ(t.appBar.background, scheme.primary);
    EXPECT_EQ(t.appBar.foreground, scheme.onPrimary);
    EXPECT_EQ(t.appBar.titleStyle.color, scheme.onPrimary);
    EXPECT_EQ(t.appBar.titleStyle.font.pixelSize(), 18);
    EXPECT_DOUBLE_EQ(t.card.radius, 8);
    EXPECT_DOUBLE_EQ(t.listTile.radius, 8);
    EXPECT_EQ(t.listTile.selectedColor, scheme.secondary);
    EXPECT_EQ(t.bottomNavigationBar.background, scheme.surfaceVariant);
    EXPECT_EQ(t.bottomNavigationBar.unselectedItem, scheme.onSurfaceVariant);
    EXPECT_EQ(t.bottomAppBar.background, scheme.surface);
    EXPECT_EQ(t.tabBar.indicatorColor, scheme.secondary);
    EXPECT_EQ(t.tabBar.unselectedLabelColor, scheme.onSurfaceVariant);
    EXPECT_EQ(t.drawerBackground, scheme.surface);
}

struct RoleCase
{
    const char *role;
    TextStyle TextTheme::*member;
    int pixelSize;
    int weight;
    qreal height;
    // True when the role uses onSurfaceVariant instead of onSurface.
    bool variantColour;
};

class ProviderTextTheme : public ::testing::TestWithParam<RoleCase>
{
};

TEST_P(ProviderTextTheme, SetsTheRoleInTheSchemesTextColour)
{
    const RoleCase &c = GetParam();
    ThemeSettingsHolder holder;
    // The provider lives for this statement only; the scheme is a copy and stays valid. Its exact
    // colours do not matter, since the style is compared with the same scheme.
    const ColorScheme scheme = ThemeProvider(&holder).buildColorScheme(orange);
    // Copied, because the text theme it comes from is a temporary.
    const TextStyle style = ThemeProvider::textTheme(scheme).*c.member;
    EXPECT_EQ(style.font.family(), QStringLiteral("Open Sans"));
    EXPECT_EQ(style.font.pixelSize(), c.pixelSize);
    EXPECT_EQ(style.font.weight(), c.weight);
    EXPECT_DOUBLE_EQ(style.height, c.height);
    EXPECT_EQ(style.color, c.variantColour ? scheme.onSurfaceVariant : scheme.onSurface);
}

// Heights are ratios: 16 * 5/3 is about 26.7 pixels and 14 * 20/14 is 20. A zero leaves the
// spacing to the font.
INSTANTIATE_TEST_SUITE_P(Roles, ProviderTextTheme,
    ::testing::Values(RoleCase {"displayLarge", &TextTheme::displayLarge, 24, 400, 0, false},
        RoleCase {"displaySmall", &TextTheme::displaySmall, 16, 400, 5.0 / 3.0, false},
        RoleCase {"headlineLarge", &TextTheme::headlineLarge, 20, 700, 0, false},
        RoleCase {"headlineSmall", &TextTheme::headlineSmall, 14, 700, 20.0 / 14.0, false},
        RoleCase {"titleMedium", &TextTheme::titleMedium, 16, 500, 0, false},
        RoleCase {"titleSmall", &TextTheme::titleSmall, 14, 400, 0, true},
        RoleCase {"bodySmall", &TextTheme::bodySmall, 10, 400, 0, false}),
    [](const auto &info) { return std::string(info.param.role); });

TEST(ThemeProvider, DerivesAThemeOncePerColourAndSource)
{
    ThemeSettingsHolder holder(ThemeSettings {violet});
    const ThemeProvider provider(&holder);
    const ThemeHandle first = provider.light(orange);
    EXPECT_EQ(provider.light(orange), first);
    // Another provider over the same source shares it.
    ThemeSettingsHolder same(ThemeSettings {violet});
    // The store belongs to no single provider, so equal source colours lead to the same object.
    EXPECT_EQ(ThemeProvider(&same).light(orange), first);

    holder.setValue(ThemeSettings {orange});
    const ThemeHandle moved = provider.light(orange);
    // The colour asked for is the same, but the source is part of the key, so a different theme is
    // due.
    EXPECT_NE(moved, first);
    EXPECT_NE(moved->primaryColor, first->primaryColor);

    // The store is bounded: after many other colours the first is derived again, equal.
    for (QRgb c = 0xFF000010; c < 0xFF000010 + 40; ++c)
        (void)provider.light(c);
    // Back to the first source, so the request below has the same colour and source as the very
    // first one.
    holder.setValue(ThemeSettings {violet});
    const ThemeHandle again = provider.light(orange);
    // Compared by contents, as the theme may be a new object; `first` is still valid because its
    // handle keeps it alive.
    EXPECT_EQ(*again, *first);
}

} // namespace
