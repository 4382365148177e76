/*
 * Checks the application frame: which locale and theme it picks, how it reacts when the mode, the
 * system or the source colour changes, and what it puts on screen. Most tests go through Frame,
 * which builds the app with a single page and a switchable system preference. Dark mode here means
 * a light theme derived from the held source colour, so the tests tell the two looks apart by
 * theme object or by primary colour, not by the dark flag. Some tests change the application-wide
 * palette, which outlives the frame that set it.
 */
#include <qor_themes/material_light.h>
#include <qor_themes/platform_preferences.h>
#include <qor_themes/qor_material_widget.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

struct LocaleCase
{
    const char16_t *device;
    QList<QLocale> supported;
    const char *chosen;
};

// GoogleTest finds this by argument-dependent lookup and names the device locale in failure
// messages instead of dumping bytes.
void PrintTo(const LocaleCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.device).toStdString();
}

class LocaleChoice : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P(LocaleChoice, PicksTheFirstSupportedLocaleOfTheDevicesLanguage)
{
    const LocaleCase &c = GetParam();
    // QLocale::name() joins language and territory with an underscore, which is the form the table
    // uses.
    EXPECT_EQ(
        chooseLocale(QStringView(c.device), c.supported).name(), QString::fromLatin1(c.chosen));
}

// Order matters: the first entry is the fallback. "nl_BE" has no exact match and takes nl_NL by
// language, while "de_DE" matches nothing and gets en_US.
const QList<QLocale> appLocales {QLocale(u"en_US"_s), QLocale(u"nl_NL"_s)};
const QList<QLocale> withHebrew {QLocale(u"en_US"_s), QLocale(u"he_IL"_s)};

// Hyphen or underscore, upper or lower case make no difference to the match, and an empty device
// locale falls back like an unknown one.
INSTANTIATE_TEST_SUITE_P(Devices, LocaleChoice,
    ::testing::Values(LocaleCase {u"nl_BE", appLocales, "nl_NL"},
        LocaleCase {u"de_DE", appLocales, "en_US"}, LocaleCase {u"en_GB", appLocales, "en_US"},
        LocaleCase {u"nl-NL", appLocales, "nl_NL"}, LocaleCase {u"NL_be", appLocales, "nl_NL"},
        LocaleCase {u"", appLocales, "en_US"},
        // A withdrawn code still finds its language.
        LocaleCase {u"iw_IL", withHebrew, "he_IL"}, LocaleCase {u"iw", withHebrew, "he_IL"},
        LocaleCase {u"he", withHebrew, "he_IL"}),
    qor_test::NameBy<&LocaleCase::device>());

TEST(LocaleChoice, CanonicalisesWithdrawnLanguageCodes)
{
    // The region is dropped and the old code replaced, so "iw_IL" becomes "he"; current codes pass
    // through and an empty input stays empty.
    EXPECT_EQ(canonicalLanguageCode(u"iw_IL"), u"he"_s);
    EXPECT_EQ(canonicalLanguageCode(u"in"), u"id"_s);
    EXPECT_EQ(canonicalLanguageCode(u"nl_BE"), u"nl"_s);
    EXPECT_EQ(canonicalLanguageCode(u""), QString());
}

#ifndef Q_OS_WIN
TEST(SystemPrefersDark, ReadsTheLightnessOfTheSystemsWindowColour)
{
    QPalette palette;
    // Lightness 32 of 255 counts as dark, 239 further down as light.
    palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    EXPECT_TRUE(systemPrefersDark(palette));
    palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    EXPECT_FALSE(systemPrefersDark(palette));
}
#endif

/// A page that paints itself in the primary colour of the theme above it.
class PrimaryPage final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), currentTheme(this).primaryColor);
    }
};

// Must differ from the default violet 0xFF5C4EE1, or the seed theme and the plain light theme
// could not be told apart.
constexpr QRgb seed = 0xFFE69A28;

/// The frame over one page, "/", given the theme mode and what the system prefers.
struct Frame
{
    // The callbacks capture this, so a Frame has to stay where it was built.
    explicit Frame(ThemeMode mode, bool systemDark = false)
    {
        QorMaterialApp::Config config;
        config.routes.routes[u"/"_s]
            = [](const QVariant &) { return std::make_unique<PrimaryPage>(); };
        config.lightTheme = [this] { return builder.materialApp(); };
        config.themeMode = mode;
        config.themeSettings = std::make_unique<ThemeSettingsHolder>(ThemeSettings {seed});
        config.supportedLocales = appLocales;
        // Read anew at each call, so a test can change the member later. The explicit this-> picks
        // the member over the constructor's parameter of the same name.
        config.systemPrefersDark = [this] { return this->systemDark; };
        // Set before the app is built, since the app may ask for the preference while it is being
        // constructed.
        this->systemDark = systemDark;
        app = std::make_unique<QorMaterialApp>(std::move(config));
    }

    [[nodiscard]] QWidget *page() const { return app->navigator()->currentPage(); }
    // Matches the theme shown in dark mode only while the settings still hold `seed`: the provider
    // shifts the colour asked for toward the held one.
    [[nodiscard]] ThemeHandle seedTheme() const { return app->themeProvider()->light(seed); }

    // Declared before app and so destroyed after it, which keeps the captured builder and flag
    // valid for the app's whole life.
    ThemeBuilder builder;
    bool systemDark = false;
    std::unique_ptr<QorMaterialApp> app;
};

struct ModeCase
{
    const char *name;
    ThemeMode mode;
    bool systemDark;
    bool showsSeedTheme;
};

class ThemeModes : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(ThemeModes, DarkModeShowsTheSeedsLightTheme)
{
    const ModeCase &c = GetParam();
    Frame frame(c.mode, c.systemDark);
    // The handle is kept in a variable so that the addresses compared below stay valid.
    const ThemeHandle expected = c.showsSeedTheme ? frame.seedTheme() : frame.builder.materialApp();
    EXPECT_EQ(&currentTheme(frame.page()), expected.get());
    // Even with dark mode in force the theme on show is a light one.
    EXPECT_FALSE(currentTheme(frame.page()).dark);
    EXPECT_EQ(frame.app->isDarkModeInForce(), c.showsSeedTheme);
    // The frame also sets the application's palette, which reaches widgets that do not read the
    // theme.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), expected->canvasColor);
}

// The fixed modes are paired with the opposite system preference, which proves that they ignore
// it.
INSTANTIATE_TEST_SUITE_P(Modes, ThemeModes,
    ::testing::Values(ModeCase {"system_dark", ThemeMode::system, true, true},
        ModeCase {"system_light", ThemeMode::system, false, false},
        ModeCase {"dark", ThemeMode::dark, false, true},
        ModeCase {"light", ThemeMode::light, true, false}),
    qor_test::CaseName());

TEST(QorMaterialApp, IsTheTitledThemedTopOfTheViewTree)
{
    Frame frame(ThemeMode::light);
    EXPECT_EQ(frame.app->windowTitle(), u"Halvet for QOR dashboard"_s);
    EXPECT_EQ(frame.app->navigator()->currentName(), u"/"_s);
    EXPECT_EQ(&ThemeProvider::of(frame.page()), frame.app->themeProvider());
    EXPECT_EQ(frame.app->themeProvider()->settings(), frame.app->themeSettings());
    EXPECT_EQ(frame.app->themeProvider()->pageTransition(), PageTransition::none);
    EXPECT_EQ(QApplication::font().family(), u"Open Sans"_s);
}

TEST(QorMaterialApp, FollowsTheModeAndTheHeldSourceColour)
{
    Frame frame(ThemeMode::system, false);
    // Attached after construction, so the first choice of theme is not counted. The counts below
    // are running totals.
    QSignalSpy changed(frame.app->activeTheme(), &ChangeNotifier::changed);

    // Changing the flag tells nobody; the ThemeChange event makes the frame ask again.
    frame.systemDark = true;
    QEvent themeChange(QEvent::ThemeChange);
    QApplication::sendEvent(frame.app.get(), &themeChange);
    EXPECT_EQ(&currentTheme(frame.page()), frame.seedTheme().get());
    EXPECT_EQ(changed.count(), 1);

    // Still in dark mode, so a new source colour replaces the theme at once.
    frame.app->themeSettings()->setValue(ThemeSettings {0xFF2A9D8F});
    EXPECT_EQ(&currentTheme(frame.page()), frame.app->themeProvider()->light(0xFF2A9D8F).get());
    EXPECT_EQ(changed.count(), 2);

    frame.app->setThemeMode(ThemeMode::light);
    EXPECT_EQ(&currentTheme(frame.page()), frame.builder.materialApp().get());
    EXPECT_EQ(changed.count(), 3);
}

#ifndef Q_OS_WIN
TEST(QorMaterialApp, TakesDarkModeFromANewSystemPalette)
{
    QorMaterialApp::Config config;
    config.routes.routes[u"/"_s] = [](const QVariant &) { return std::make_unique<QWidget>(); };
    // No systemPrefersDark callback is set, so the preference has to come from the application
    // palette.
    config.themeMode = ThemeMode::system;
    config.themeSettings = std::make_unique<ThemeSettingsHolder>(ThemeSettings {seed});
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    // Set before the frame exists, so that it starts from a known light system.
    QApplication::setPalette(light);
    QorMaterialApp app(std::move(config));
    EXPECT_FALSE(app.isDarkModeInForce());
    QCoreApplication::processEvents();
    EXPECT_FALSE(app.isDarkModeInForce());

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    // Lets events queued by the palette change run before the result is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.isDarkModeInForce());
    EXPECT_EQ(app.activeTheme()->handle(), app.themeProvider()->light(seed));
    // The frame's own palette, put back in place of the system's, is not taken for the system's.
    EXPECT_EQ(
        QApplication::palette().color(QPalette::Window), app.activeTheme()->theme().canvasColor);
    // A second turn of the loop, since the palette set by the frame can itself raise a change;
    // taking that for the system's would switch dark mode off.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.isDarkModeInForce());

    // Another dark palette keeps the theme, and the frame's palette again replaces it.
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.isDarkModeInForce());
    EXPECT_EQ(
        QApplication::palette().color(QPalette::Window), app.activeTheme()->theme().canvasColor);
}
#endif

TEST(QorMaterialApp, ShowsTheErrorViewForAPageThatCannotBeBuilt)
{
    QorMaterialApp::Config config;
    // The return type is spelled out because a body that only throws would be deduced as void.
    config.routes.routes[u"/"_s] = [](const QVariant &) -> std::unique_ptr<QWidget> {
        throw std::runtime_error("broken page");
    };
    config.errorView
        = [](const QString &message) { return std::make_unique<QLabel>(u"custom: "_s + message); };
    config.themeMode = ThemeMode::light;
    QorMaterialApp app(std::move(config));
    auto *label = qobject_cast<QLabel *>(app.navigator()->currentPage());
    // Stops here if the page is some other widget, as the next line uses the pointer.
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().startsWith(u"custom: "_s));
    // Without a theme of its own the frame holds the default light theme's primary colour.
    EXPECT_EQ(app.themeSettings()->value().sourceColor, 0xFF5C4EE1u);
}

TEST(QorMaterialApp, PagesPaintInTheActiveTheme)
{
    Frame frame(ThemeMode::dark);
    frame.app->resize(120, 80);
    // (60, 40) is the centre of the 120 by 80 frame. The window is not shown, and after the mode
    // change below the new colour is expected in the very next grab, with no fade to wait for.
    const QImage shot = frame.app->grab().toImage();
    EXPECT_EQ(shot.pixel(60, 40), frame.seedTheme()->primaryColor.rgba());

    frame.app->setThemeMode(ThemeMode::light);
    EXPECT_EQ(frame.app->grab().toImage().pixel(60, 40), 0xFF5C4EE1u);
}

TEST(QorMaterialApp, CrossFadesAThemeChangeOnScreen)
{
    Frame frame(ThemeMode::dark);
    frame.app->resize(120, 80);
    frame.app->show();
    // The fade is for a window on screen, so the test waits until it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.app.get()));
    // Counts direct children only, so widgets inside a page do not matter: one at rest, two while
    // the old look covers the new.
    auto layers = [&] {
        return frame.app->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    ASSERT_EQ(layers(), 1);

    frame.app->setThemeMode(ThemeMode::light);
    // The old look lies over the new one and fades away.
    EXPECT_EQ(layers(), 2);
    // No events have run since the change, so the fade has not advanced and the old colour still
    // covers everything.
    EXPECT_EQ(frame.app->grab().toImage().pixel(60, 40), frame.seedTheme()->primaryColor.rgba());
    // Runs the event loop so the fade can finish and its layer go away; 5000 ms is only the limit
    // for giving up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return layers() == 1; }, 5000));
    EXPECT_EQ(frame.app->grab().toImage().pixel(60, 40), 0xFF5C4EE1u);
}

} // namespace
