/*
 * Tests the whole application shell: route resolution, the start page, settings changes and
 * start-up. The fixture publishes settings and a language model on a host widget, then places a
 * QorCoreApp below it whose core model runs on a signed-out session. Start-up is asynchronous, so
 * tests that navigate first wait in landedOnSignIn() until the splash page has moved on. The fakes
 * finish their work at once and the callbacks only count their calls.
 */
#include <qor_core/core_routes.h>
#include <qor_core/login_screen.h>
#include <qor_core/not_found_page.h>
#include <qor_core/page_guards.h>
#include <qor_core/qor_core_app.h>
#include <qor_core/qor_core_model.h>
#include <qor_core/settings_screen.h>
#include <qor_core/splash_screen.h>

#include <qor_entities/json.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/localized_language_model.h>
#include <qor_language/qor_language.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <qor_test_support/param_names.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// A signed-out session: every guarded page sends to sign-in once the decision is made.
class SignedOutSession final : public CoreSession
{
public:
    QCoro::Task<> initSettings() override { co_return; }
    QCoro::Task<> isInitialized() override { co_return; }
    QCoro::Task<> getUserProfile() override { co_return; }
    // The empty token is what makes this session signed out.
    QString sessionToken() const override { return {}; }
    bool pinCodeIsSet() const override { return false; }
    // Answers true even without a token, so the redirects to sign-in cannot stem from this flag.
    bool isAuthenticated() const override { return true; }
    QString defaultLocationId() const override { return {}; }
    QString currentLocationId() const override { return {}; }
    QString landingPage() const override { return {}; }
};

// Loads nothing and completes at once, which is enough here because a signed-out start never
// reaches "/home".
class NoAppData final : public AppDataModelInterface
{
public:
    QCoro::Task<> initAppData(const QString &, const QString &) override { co_return; }
    QCoro::Task<> reloadAppData(const QString &) override { co_return; }
};

class FakeSettings final : public AppSettingsModelInterface
{
public:
    QColor colour = QColor(0xFF5C4EE1);

    QColor sourceColor() const override { return colour; }
    // Builds no model, as the fixture publishes its own _language.
    std::unique_ptr<LocalizedLanguageModel> buildLanguageModel() override { return nullptr; }
    QColor statusColor(TransactionStatuses) const override { return {}; }
    QString localeDisplayName(const QLocale &) const override { return {}; }
    // Announces a change made directly to colour; setting the field alone informs nobody.
    void tell() { notifyListeners(); }
};

using core_test::noTranslations;

// A page that only the application's routes make, to tell them from the core's.
class AppPage final : public QWidget
{
    Q_OBJECT
public:
    // The class needs Q_OBJECT for the qobject_cast in Resolution, and the .moc include at the end
    // of the file supplies its meta-object.
    explicit AppPage(QString name)
        : name(std::move(name))
    { }
    const QString name;
};

// The builder keeps its own copy of the name, since it runs long after the route was registered.
PageBuilder appPage(const QString &name)
{
    return [name](const QVariant &) { return std::make_unique<AppPage>(name); };
}

// The shell over a signed-out session, with application routes that try to take "/", replace
// "/chooseLocation" and add "/files".
class CoreAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        // Sends stored preferences to a temporary folder, so a run neither reads nor changes those
        // of the user.
        QorSharedPreferences::setStorageDirectory(_folder.path());
        // The second callback returns each key unchanged, so a key can stand for its own text.
        _language = std::make_unique<LocalizedLanguageModel>(
            &noTranslations, [](const QString &key, const TranslationParams &) { return key; },
            &QorCoreApp::supportedLocales);
        Scope::of(&_host)->publish<AppSettingsModelInterface>(&_settings);
        // As the application publishes it: under the plain type only.
        Scope::of(&_host)->publish<LanguageModel>(_language.get());

        QorCoreApp::Config config;
        config.appRoutes = [](RouteTable &table, const CoreModelLookup &coreModel) {
            addLocalizedRoute(table, u"/"_s, appPage(u"/"_s));
            addLocalizedRoute(table, u"/chooseLocation"_s, appPage(u"/chooseLocation"_s));
            addAuthorizedRoute(table, u"/files"_s, appPage(u"/files"_s), coreModel);
        };
        config.onStart = _startCallback();
        config.onStop = _stopCallback();
        config.themeMode = [this] { return _mode; };
        // Makes the core model from the fakes. The constructor takes the stop callback before the
        // start callback, so swapping the two would still compile and would exchange the counts.
        config.coreModel = [this](QorCoreApp &) {
            ++_coreModelsMade;
            return std::make_unique<QorCoreModel>(&_appData, std::make_unique<SignedOutSession>(),
                _language.get(), _stopCallback(), _startCallback());
        };
        // A fixed answer keeps the theme checks independent of the desktop the tests run on.
        config.systemPrefersDark = [] { return false; };
        auto *column = new QVBoxLayout(&_host);
        column->setContentsMargins(0, 0, 0, 0);
        _app = new QorCoreApp(std::move(config));
        column->addWidget(_app);
        _host.resize(480, 360);
        _host.show();
    }
    void TearDown() override
    {
        // Deletes the application while the objects it uses still exist. Members are destroyed in
        // reverse order, so _host, which owns _app as a child, would go only after _language,
        // _appData and _settings.
        delete _app;
        QorSharedPreferences::setStorageDirectory({});
    }

    // The configuration and the core model both get their callbacks from this pair of functions,
    // so _stops and _starts count the calls from either side.
    QorCoreModel::AsyncCallback _stopCallback()
    {
        return [this]() -> QCoro::Task<> {
            ++_stops;
            co_return;
        };
    }
    QorCoreModel::AsyncCallback _startCallback()
    {
        return [this]() -> QCoro::Task<> {
            ++_starts;
            co_return;
        };
    }

    Navigator &navigator() { return *_app->frame()->navigator(); }
    // The start-up decision sends the splash page on to sign-in.
    bool landedOnSignIn()
    {
        // Runs the event loop until the name matches, for at most 5000 ms, and returns false if it
        // never does.
        return QTest::qWaitFor([this] { return navigator().currentName() == u"/login"_s; }, 5000);
    }

    QTemporaryDir _folder;
    QWidget _host;
    FakeSettings _settings;
    NoAppData _appData;
    std::unique_ptr<LocalizedLanguageModel> _language;
    QorCoreApp *_app = nullptr;
    // Read through the themeMode callback, so a new value counts once the application asks again,
    // as it does after _settings.tell().
    ThemeMode _mode = ThemeMode::light;
    int _coreModelsMade = 0;
    int _starts = 0;
    int _stops = 0;
};

struct PushCase
{
    const char *name;
    const char *pushed;
    // Where the navigator stands once the guard has acted.
    const char *shown;
    // What the wrapper holds: "app:<name>", "notFound:<text fragment>" or a core page class.
    const char *page;
    // Tells whether the top page is an AuthorizedPage. It is false for redirected cases as well,
    // because sign-in itself stands in a LocalizedPage.
    bool isAuthorized;
};

void PrintTo(const PushCase &c, std::ostream *out)
{
    *out << c.pushed;
}

class Resolution : public CoreAppTest, public ::testing::WithParamInterface<PushCase>
{
};

TEST_P(Resolution, NamedRoutesFirstThenTheGenerator)
{
    const PushCase &c = GetParam();
    // Start-up must be over first, or the splash page's own navigation could clear the pushed page
    // from the stack.
    ASSERT_TRUE(landedOnSignIn());
    navigator().pushNamed(QString::fromUtf8(c.pushed));
    // Checked without waiting: for "/files" the guard has already sent the navigator to "/login"
    // when pushNamed() returns.
    EXPECT_EQ(navigator().currentName(), QString::fromUtf8(c.shown));

    QWidget *top = navigator().currentPage();
    QWidget *page = nullptr;
    // Takes the real page out of its wrapper; with any other type on top, page stays null and the
    // assertion below fails.
    if (auto *authorized = qobject_cast<AuthorizedPage *>(top))
        page = authorized->page();
    else if (auto *localized = qobject_cast<LocalizedPage *>(top))
        page = localized->page();
    ASSERT_NE(page, nullptr) << "every page stands in a guard's wrapper";
    EXPECT_EQ(qobject_cast<AuthorizedPage *>(top) != nullptr, c.isAuthorized);

    const QString expected = QString::fromUtf8(c.page);
    if (expected.startsWith(u"app:"_s)) {
        auto *app = qobject_cast<AppPage *>(page);
        ASSERT_NE(app, nullptr);
        // Skips the four characters of "app:", so "app:/chooseLocation" is compared as
        // "/chooseLocation".
        EXPECT_EQ(app->name, expected.mid(4));
    } else if (expected.startsWith(u"notFound:"_s)) {
        auto *notFound = qobject_cast<NotFoundPage *>(page);
        ASSERT_NE(notFound, nullptr);
        // Skips the nine characters of "notFound:". For "/404" two quotation marks remain, meaning
        // the page names an empty request.
        EXPECT_TRUE(notFound->text().contains(expected.mid(9))) << notFound->text().toStdString();
    } else {
        EXPECT_EQ(QString::fromUtf8(page->metaObject()->className()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, Resolution,
    ::testing::Values(
        // The application cannot take the start page.
        PushCase {"start_page", "/", "/", "SplashScreen", false},
        PushCase {"choose_location",
            "/chooseLocation", "/chooseLocation", "app:/chooseLocation", false},
        PushCase {"files", "/files", "/login", "LoginScreen", false},
        PushCase {"welcome", "/welcome", "/login", "LoginScreen", false},
        PushCase {"home", "/home", "/login", "LoginScreen", false},
        PushCase {"authenticate", "/authenticate", "/login", "LoginScreen", false},
        PushCase {"settings", "/settings", "/settings", "SettingsScreen", false},
        PushCase {"not_found", "/404", "/404", "notFound:\"\"", false},
        // A name nobody knows stands behind the session guard, so a signed-out user is sent
        // to sign-in from it; "/404" above needs no session.
        PushCase {"unknown_route", "/nowhere", "/login", "LoginScreen", false}),
    qor_test::CaseName());

// Examines the route table without a navigator. "/" is absent from the named routes, so a request
// for it falls through to the generator, which makes the splash page.
TEST_F(CoreAppTest, TheStartPageIsTheSplashWhateverTheApplicationBrings)
{
    RouteTable app;
    addLocalizedRoute(app, u"/"_s, appPage(u"/"_s));
    const RouteTable table = qor_core::Routes({}).table(app);
    EXPECT_FALSE(table.routes.contains(u"/"_s));
    auto page = table.generator(u"/"_s).page(QVariant());
    auto *localized = qobject_cast<LocalizedPage *>(page.get());
    ASSERT_NE(localized, nullptr);
    EXPECT_NE(qobject_cast<SplashScreen *>(localized->page()), nullptr);

    // An unnamed request still gets a page.
    const Route unknown = table.generator(QString());
    EXPECT_TRUE(unknown.guard);
    EXPECT_FALSE(table.generator(u"/"_s).guard);
    // Calls the page builder directly, so the guard does not run and the wrapper can be inspected
    // while signed out.
    auto unnamed = unknown.page(QVariant());
    auto *authorized = qobject_cast<AuthorizedPage *>(unnamed.get());
    ASSERT_NE(authorized, nullptr);
    auto *notFound = qobject_cast<NotFoundPage *>(authorized->page());
    ASSERT_NE(notFound, nullptr);
    // A request without a name is reported as "unknown", not as an empty pair of quotation marks.
    EXPECT_TRUE(notFound->text().contains(u"\"unknown\""_s));
}

// A change of theme must update the running frame in place. Rebuilding it would lose the page
// stack and start the application a second time.
TEST_F(CoreAppTest, ASettingsChangeKeepsTheFrameTheStackAndTheStartUpModel)
{
    ASSERT_TRUE(landedOnSignIn());
    navigator().pushNamed(u"/settings"_s);
    QorCoreModel *model = _app->coreModel();
    QorMaterialApp *frame = _app->frame();
    ASSERT_NE(model, nullptr);
    const QStringList pages = navigator().pageNames();

    // Neither assignment notifies anyone; tell() makes the application read both again.
    _mode = ThemeMode::dark;
    _settings.colour = QColor(0xFF2E7D32);
    _settings.tell();

    EXPECT_EQ(_app->frame(), frame);
    EXPECT_EQ(_app->coreModel(), model);
    // Equal pointers alone could hide a model made and thrown away, so the number made is checked
    // too.
    EXPECT_EQ(_coreModelsMade, 1);
    EXPECT_EQ(navigator().pageNames(), pages);
    EXPECT_EQ(frame->themeMode(), ThemeMode::dark);
    EXPECT_EQ(frame->themeSettings()->value().sourceColor, QColor(0xFF2E7D32).rgba());
    EXPECT_TRUE(frame->isDarkModeInForce());
}

TEST_F(CoreAppTest, TheFrameStartsWithTheSettingsColourAndTheTwoLocales)
{
    QorMaterialApp *frame = _app->frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->themeSettings()->value().sourceColor, _settings.colour.rgba());
    EXPECT_EQ(frame->themeMode(), ThemeMode::light);
    EXPECT_EQ(QorCoreApp::supportedLocales(),
        (QList<QLocale> {QLocale(QLocale::English, QLocale::UnitedStates),
            QLocale(QLocale::Dutch, QLocale::Netherlands)}));
    // A signed-out start runs the stop callback, never the start one.
    ASSERT_TRUE(landedOnSignIn());
    // The core pages translate through the application's language model.
    EXPECT_EQ(Scope::find<LocalizedLanguageModel>(navigator().currentPage()), _language.get());
    // Both counters are read only after landing, when the start-up decision has been made.
    EXPECT_EQ(_stops, 1);
    EXPECT_EQ(_starts, 0);
}

} // namespace

#include "core_app_test.moc"
#include "no_translations.h"
