/*
 * Tests how QorCoreModel decides the landing page at start-up and how the splash page, the error
 * banner and the page guards react to it. Each test shapes a FakeSession and FakeAppData, then
 * calls start(), which builds the model around them. Completion gates hold a profile request or a
 * data load at a chosen point, so the tests can look at the state between two steps. decided() and
 * eventually() run the event loop until an asynchronous result is there. GuardTest adds a real
 * Navigator whose guards read the same model.
 */
#include <qor_core/home_screen.h>
#include <qor_core/not_found_page.h>
#include <qor_core/page_guards.h>
#include <qor_core/page_texts.h>
#include <qor_core/qor_core_model.h>
#include <qor_core/splash_screen.h>

#include <qor_core_support/completion.h>
#include <qor_core_support/detach.h>
#include <qor_entities/json.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_language/qor_language.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/wait_until.h>
#include <qor_themes/app_theme.h>
#include <view_framework/navigator.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>
#include <ostream>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

using testing_support::eventually;

// Resumes on a later turn of the event loop, as the real session's reads do.
QCoro::Task<> nextTurn()
{
    Completion turn;
    // The timer completes a copy while the coroutine waits on the original, which works because
    // copies of a Completion share their state.
    QTimer::singleShot(0, [turn]() mutable { turn.complete(); });
    co_await turn.wait();
}

// The session as the decision reads it; every answer is the test's to set.
class FakeSession final : public CoreSession
{
public:
    // The defaults describe a session that lands on "/home", so a test changes just the answer it
    // is about. The two locations differ so that a test can tell which one was used for loading.
    QString token = u"token-1"_s;
    QString defaultLocation = u"loc-1"_s;
    QString currentLocation = u"loc-2"_s;
    QString landing;
    bool pinSet = true;
    bool authenticated = true;
    bool initFails = false;
    bool profileFails = false;
    int profileRequests = 0;
    // Counts the requests that got past the gate, failed ones included, whereas profileRequests
    // counts them on arrival. The difference shows whether a request is still held.
    int profilesReturned = 0;
    // While set and not completed, profile requests wait for it.
    std::optional<Completion> profileGate;

    QCoro::Task<> initSettings() override { co_return; }
    QCoro::Task<> isInitialized() override
    {
        // Gives up control first, so a decision that gets this far cannot finish inside start().
        co_await nextTurn();
        if (initFails)
            throw std::runtime_error("settings unreadable");
    }
    QCoro::Task<> getUserProfile() override
    {
        ++profileRequests;
        if (profileGate) {
            // The coroutine waits on its own copy, so replacing or clearing profileGate meanwhile
            // does not disturb it.
            const Completion gate = *profileGate;
            co_await gate.wait();
        }
        // Counted before the throw, so a refused profile counts as returned too.
        ++profilesReturned;
        if (profileFails)
            throw std::runtime_error("profile refused");
    }
    QString sessionToken() const override { return token; }
    bool pinCodeIsSet() const override { return pinSet; }
    bool isAuthenticated() const override { return authenticated; }
    QString defaultLocationId() const override { return defaultLocation; }
    QString currentLocationId() const override { return currentLocation; }
    QString landingPage() const override { return landing; }
};

class FakeAppData final : public AppDataModelInterface
{
public:
    QStringList loads;
    // Read after initGate opens, so the value at that moment decides how a held load ends.
    bool fails = false;

    QCoro::Task<> initAppData(const QString &locationId, const QString &token) override
    {
        // Recorded before any waiting, so a test sees the request as soon as it is made, for
        // example as "loc-2|token-1".
        loads.append(locationId + u'|' + token);
        // Forgets the failure of an earlier load, or loadingData() would throw it again after a
        // retry that succeeded.
        _lastLoad = {};
        if (initGate) {
            const Completion gate = *initGate;
            co_await gate.wait();
        }
        if (fails) {
            // As the application's model does: whoever waits on the load hears of its failure.
            _lastLoad = std::make_exception_ptr(std::runtime_error("relations unreachable"));
            // The failure reaches the caller of this load here, and anyone waiting in
            // loadingData() through the stored exception.
            std::rethrow_exception(_lastLoad);
        }
        co_return;
    }
    // While set and not completed, waiting on the load waits for it.
    std::optional<Completion> loadGate;
    // While set and not completed, the load itself waits.
    std::optional<Completion> initGate;

    QCoro::Task<> loadingData() override
    {
        // Waits on loadGate alone; a load held by initGate does not hold this call.
        if (loadGate) {
            const Completion gate = *loadGate;
            co_await gate.wait();
        }
        if (_lastLoad)
            std::rethrow_exception(_lastLoad);
        co_return;
    }

private:
    std::exception_ptr _lastLoad;
    QCoro::Task<> reloadAppData(const QString &) override { co_return; }
};

QCoro::Task<Json> emptyTranslations(QLocale)
{
    co_return Json::object();
}

QCoro::Task<Json> brokenTranslations(QLocale)
{
    // The co_return below is never reached but makes this function a coroutine, so the exception
    // is stored in the task and thrown where it is awaited, not at the call.
    throw std::runtime_error("translations unreadable");
    co_return Json::object();
}

QList<QLocale> english()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates)};
}

// One start-up: the fakes, a real language model and the callbacks' counts.
class CoreModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
    }
    void TearDown() override
    {
        // Destroys the model, and with it the session, before the storage directory is reset.
        // _session points to nothing valid from here on.
        _model.reset();
        QorSharedPreferences::setStorageDirectory({});
    }

    // Builds the model after applySession has shaped the session, because the model starts its
    // decision on its own. The model owns the session, and _session stays usable only while that
    // model lives.
    QorCoreModel &start(TranslationsLoader loader = &emptyTranslations)
    {
        _language = std::make_unique<LanguageModel>(std::move(loader), &english);
        auto session = std::make_unique<FakeSession>();
        _session = session.get();
        applySession(*_session);
        _model = std::make_unique<QorCoreModel>(
            &_appData, std::move(session), _language.get(),
            [this]() -> QCoro::Task<> {
                ++_stops;
                co_return;
            },
            [this]() -> QCoro::Task<> {
                ++_starts;
                co_return;
            });
        // Connected after construction, so a notification sent from inside the constructor would
        // not be counted.
        connect();
        return *_model;
    }
    void connect()
    {
        // The model is also the context object, so the connection ends with it.
        QObject::connect(
            _model.get(), &ChangeNotifier::changed, _model.get(), [this] { ++_notifications; });
    }
    // Runs the event loop until the model is ready and returns false if that does not happen in
    // time.
    bool decided()
    {
        return eventually([this] { return _model->appIsReady(); });
    }

    // Lets a test shape the session before the model first reads it.
    std::function<void(FakeSession &)> applySession = [](FakeSession &) {};

    QTemporaryDir _folder;
    FakeAppData _appData;
    std::unique_ptr<LanguageModel> _language;
    FakeSession *_session = nullptr;
    std::unique_ptr<QorCoreModel> _model;
    int _stops = 0;
    int _starts = 0;
    int _notifications = 0;
};

struct DecisionCase
{
    const char *name;
    std::function<void(FakeSession &)> session;
    // The page expected when every answer has been weighed.
    const char *landing;
    int stops;
    int starts;
    // Whether the decision gets as far as asking for the profile; false means that it ended before
    // that step.
    bool asksProfile;
    bool loadsData;
};

void PrintTo(const DecisionCase &c, std::ostream *out)
{
    *out << c.name;
}

class Decision : public CoreModelTest, public ::testing::WithParamInterface<DecisionCase>
{
};

TEST_P(Decision, LandsWhereTheSessionAllows)
{
    const DecisionCase &c = GetParam();
    applySession = c.session;
    QorCoreModel &model = start();
    // The decision needs the event loop, so the model cannot be ready straight after start().
    EXPECT_FALSE(model.appIsReady());
    ASSERT_TRUE(decided());
    EXPECT_EQ(model.landingPage(), QString::fromUtf8(c.landing));
    // The model only names the landing page; making it the active one is left to the splash page.
    EXPECT_EQ(model.activePage(), QString());
    EXPECT_EQ(_stops, c.stops);
    EXPECT_EQ(_starts, c.starts);
    EXPECT_EQ(_session->profileRequests > 0, c.asksProfile);
    // The load uses the current location "loc-2", not the default "loc-1", which only decides
    // whether a location must be chosen first.
    EXPECT_EQ(_appData.loads, c.loadsData ? QStringList {u"loc-2|token-1"_s} : QStringList {});
    // Listeners hear once for the whole decision, however many steps it took.
    EXPECT_EQ(_notifications, 1);
}

// Only a missing token runs the stop callback; the other rows that end at sign-in leave the token
// in place and run neither callback. Data is loaded in just the last two rows, where the session
// passes every check, and a stored landing page then replaces "/home".
INSTANTIATE_TEST_SUITE_P(Sessions, Decision,
    ::testing::Values(DecisionCase {"noToken", [](FakeSession &s) { s.token.clear(); }, "/login", 1,
                          0, false, false},
        DecisionCase {"profileRefused", [](FakeSession &s) { s.profileFails = true; }, "/login", 0,
            0, true, false},
        DecisionCase {"settingsUnreadable", [](FakeSession &s) { s.initFails = true; }, "/login", 0,
            0, false, false},
        DecisionCase {
            "pinNotSet", [](FakeSession &s) { s.pinSet = false; }, "/login", 0, 0, true, false},
        DecisionCase {"pinNotConfirmed", [](FakeSession &s) { s.authenticated = false; }, "/login",
            0, 0, true, false},
        DecisionCase {"noDefaultLocation", [](FakeSession &s) { s.defaultLocation.clear(); },
            "/chooseLocation", 0, 0, true, false},
        DecisionCase {"allSet", [](FakeSession &) {}, "/home", 0, 1, true, true},
        DecisionCase {"storedLandingPage", [](FakeSession &s) { s.landing = u"/ingested_data"_s; },
            "/ingested_data", 0, 1, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The default session would land on "/home", so "/login" can only come from the failed
// translations. No profile is requested, which shows that the decision ends before that step.
TEST_F(CoreModelTest, UnloadableLanguageStillLandsOnSignIn)
{
    QorCoreModel &model = start(&brokenTranslations);
    ASSERT_TRUE(decided());
    EXPECT_EQ(model.landingPage(), u"/login"_s);
    EXPECT_EQ(_session->profileRequests, 0);
}

// Two decisions run at once and the older one finishes last. Its result must be dropped, or a user
// who has signed out would be taken to "/home".
TEST_F(CoreModelTest, TheNewestOfOverlappingDecisionsStands)
{
    applySession = [](FakeSession &s) { s.profileGate = Completion(); };
    QorCoreModel &model = start();
    ASSERT_TRUE(eventually([this] { return _session->profileRequests == 1; }));

    // The user signs out while the first decision still waits for the profile.
    _session->token.clear();
    // Without a token this decision needs no profile, so it passes the first one, which is still
    // held at the gate.
    detach(model.loadApp());
    EXPECT_FALSE(model.appIsReady());
    ASSERT_TRUE(decided());
    EXPECT_EQ(model.landingPage(), u"/login"_s);

    // Restores the token before the gate opens, so the older decision finds a valid session and
    // would land on "/home" if it were still allowed to act.
    _session->token = u"token-1"_s;
    _session->profileGate->complete();
    ASSERT_TRUE(eventually([this] { return _session->profilesReturned == 1; }));
    // Gives the older decision two more turns of the event loop to do harm before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.landingPage(), u"/login"_s);
    EXPECT_EQ(_starts, 0);
    EXPECT_TRUE(_appData.loads.isEmpty());
    // The one notification belongs to the newer decision; the overtaken one stays silent.
    EXPECT_EQ(_notifications, 1);
}

TEST_F(CoreModelTest, FailedDataLoadIsToldAndCanBeRetried)
{
    // The session is sound, so a failed load (a server that timed out) leads to the landing
    // page and its banner, not back to sign-in.
    _appData.fails = true;
    QorCoreModel &model = start();
    ASSERT_TRUE(decided());
    EXPECT_EQ(model.landingPage(), u"/home"_s);
    // The start callback runs even though the data load fails.
    EXPECT_EQ(_starts, 1);
    // The failure may arrive after the decision, so it is waited for separately.
    ASSERT_TRUE(eventually([&] { return !model.dataLoadError().isEmpty(); }));

    QWidget host;
    Scope::of(&host)->publish<QorCoreModel>(&model);
    auto *banner = new DataLoadErrorBanner(&host);
    banner->refresh();
    EXPECT_EQ(banner->shownText(), u"error.app_data_load_failed"_s);

    // A retry that fails again: the banner shows the wait, then the failure once more.
    _appData.initGate = Completion();
    // The click runs the retry up to initGate before it returns, so the checks that follow need no
    // waiting.
    QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
    EXPECT_EQ(_appData.loads.size(), 2);
    // The old error is cleared when the retry starts, so the banner can show the wait in its
    // place.
    EXPECT_EQ(model.dataLoadError(), QString());
    EXPECT_EQ(banner->shownText(), u"core.splash_loading_data"_s);
    // The host is never shown, so isVisible() would be false throughout; isVisibleTo() asks only
    // about the widgets below the banner.
    EXPECT_TRUE(banner->busyRing()->isVisibleTo(banner));
    EXPECT_FALSE(banner->retryButton()->isEnabled()) << "a second press would load twice";
    _appData.initGate->complete();
    ASSERT_TRUE(eventually([&] { return banner->shownText() == u"error.app_data_load_failed"_s; }));
    EXPECT_FALSE(banner->busyRing()->isVisibleTo(banner));
    EXPECT_TRUE(banner->retryButton()->isEnabled());

    // One that succeeds: the wait, then the banner goes.
    _appData.fails = false;
    // A new gate is needed, since the previous one is complete and would let the load through at
    // once.
    _appData.initGate = Completion();
    QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
    EXPECT_EQ(_appData.loads.size(), 3);
    EXPECT_TRUE(banner->busyRing()->isVisibleTo(banner));
    _appData.initGate->complete();
    ASSERT_TRUE(eventually([&] { return banner->shownText().isEmpty(); }));
    EXPECT_FALSE(model.isRetryingDataLoad());
}

// Holds start-up at two points in turn, first at the profile and then at the data, and reads the
// splash text at each.
TEST_F(CoreModelTest, TheSplashSaysWhatStartUpWaitsFor)
{
    applySession = [](FakeSession &s) { s.profileGate = Completion(); };
    // Holds loadingData() and not the load itself, so the decision stays at its data step until
    // this gate opens.
    _appData.loadGate = Completion();
    QorCoreModel &model = start();
    QWidget host;
    Scope::of(&host)->publish<QorCoreModel>(&model);
    auto *splash = new SplashScreen(&host);
    splash->refresh();

    ASSERT_TRUE(eventually([&] { return _session->profileRequests == 1; }));
    EXPECT_EQ(splash->progressText(), u"core.splash_checking_session"_s);
    // Lets the decision go on to its next wait, the data load.
    _session->profileGate->complete();
    ASSERT_TRUE(
        eventually([&] { return splash->progressText() == u"core.splash_loading_data"_s; }));
    // Each step is told without a notification: listeners still hear once per decision.
    EXPECT_EQ(_notifications, 0);
    EXPECT_FALSE(model.appIsReady());

    _appData.loadGate->complete();
    ASSERT_TRUE(decided());
    // The text is cleared once nothing is left to wait for.
    EXPECT_EQ(splash->progressText(), QString());
    EXPECT_EQ(_notifications, 1);
}

// A navigator below a published start-up model: "/" and "/login" unguarded, "/a" and "/b"
// guarded.
class GuardTest : public CoreModelTest
{
protected:
    // Call it after start(), because it publishes the model that _model holds at that moment. The
    // guards use the lookup instead, which reads _model on each call. Pages passed in extra are
    // registered without a guard.
    Navigator &navigator(std::map<QString, PageBuilder> extra = {})
    {
        RouteTable table;
        auto plain = [this](const QString &name) -> PageBuilder {
            return [this, name](const QVariant &) {
                // Counts how often each page is built, which shows a second navigation even where
                // the page names would look the same.
                ++_built[name];
                return std::make_unique<QWidget>();
            };
        };
        const CoreModelLookup lookup = [this]() -> const QorCoreModel * { return _model.get(); };
        addLocalizedRoute(table, u"/"_s, plain(u"/"_s));
        addLocalizedRoute(table, u"/login"_s, plain(u"/login"_s));
        addAuthorizedRoute(table, u"/a"_s, plain(u"/a"_s), lookup);
        addAuthorizedRoute(table, u"/b"_s, plain(u"/b"_s), lookup);
        for (auto &[name, page] : extra)
            addLocalizedRoute(table, name, std::move(page));
        Scope::of(&_host)->publish<QorCoreModel>(_model.get());
        auto *column = new QVBoxLayout(&_host);
        column->setContentsMargins(0, 0, 0, 0);
        _navigator = new Navigator(std::move(table), &_host);
        column->addWidget(_navigator);
        _host.resize(400, 300);
        _host.show();
        return *_navigator;
    }

    QWidget _host;
    Navigator *_navigator = nullptr;
    std::map<QString, int> _built;
};

// Both guarded pages hear that the session has ended. If each acted, "/login" would be pushed
// twice.
TEST_F(GuardTest, OnlyTheTopPageSendsToSignInAndOnlyOnce)
{
    start();
    ASSERT_TRUE(decided());
    Navigator &nav = navigator();
    nav.pushNamed(u"/a"_s);
    nav.pushNamed(u"/b"_s);
    ASSERT_EQ(nav.pageNames(), (QStringList {u"/a"_s, u"/b"_s}));

    // Signing out notifies both guarded pages; only the top one may act.
    _session->token.clear();
    _session->notifyListeners();
    ASSERT_TRUE(eventually([&] { return nav.currentName() == u"/login"_s; }));
    // Now "/login" is on top, so neither guarded page below it may act on this second
    // notification.
    _session->notifyListeners();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Sign-in is placed above the guarded pages and does not replace them.
    EXPECT_EQ(nav.pageNames(), (QStringList {u"/a"_s, u"/b"_s, u"/login"_s}));
    EXPECT_EQ(_built[u"/login"_s], 1);
}

TEST_F(GuardTest, GuardedPagesNeedTheConfirmedPinAndWaitForTheDecision)
{
    start();
    ASSERT_TRUE(decided());
    Navigator &nav = navigator();

    nav.pushNamed(u"/a"_s);
    EXPECT_EQ(nav.pageNames(), (QStringList {u"/a"_s}));

    // Changed without a notification, so the open "/a" stays as it is and the guard meets the new
    // value when "/b" is pushed.
    _session->authenticated = false;
    nav.pushNamed(u"/b"_s);
    EXPECT_EQ(nav.pageNames(), (QStringList {u"/a"_s, u"/b"_s, u"/login"_s}));

    _session->authenticated = true;
    _session->profileGate = Completion();
    // A new decision makes the model unready until the profile arrives. A guarded page pushed
    // meanwhile leads to "/", where the outcome can be awaited.
    detach(_model->loadApp());
    nav.pushNamed(u"/a"_s);
    EXPECT_EQ(nav.currentName(), u"/"_s);
    _session->profileGate->complete();
    // Lets the held decision finish within the test, so no coroutine is left waiting at teardown.
    ASSERT_TRUE(decided());
}

TEST_F(GuardTest, SplashGoesToTheLandingPageOnce)
{
    // The gate keeps the model undecided until the splash page is on the stack.
    applySession = [](FakeSession &s) { s.profileGate = Completion(); };
    start();
    Navigator &nav = navigator({{u"/splash"_s,
                                    [](const QVariant &) -> std::unique_ptr<QWidget> {
                                        return std::make_unique<SplashScreen>();
                                    }},
        {u"/home"_s, [this](const QVariant &) -> std::unique_ptr<QWidget> {
             ++_built[u"/home"_s];
             return std::make_unique<QWidget>();
         }}});
    nav.pushNamed(u"/splash"_s);
    ASSERT_TRUE(eventually([this] { return _session->profileRequests == 1; }));

    // A second notification right after the decision rebuilds the splash page before it has
    // gone; it must not go a second time.
    QObject::connect(
        _model.get(), &ChangeNotifier::changed, _model.get(), [this] { _model->notifyListeners(); },
        Qt::SingleShotConnection);
    // The decision notifies, and the handler connected above notifies once more before the
    // scheduled navigation has run. SingleShotConnection keeps that handler from setting itself
    // off again.
    _session->profileGate->complete();
    ASSERT_TRUE(eventually([&] { return nav.currentName() == u"/home"_s; }));
    EXPECT_EQ(_model->activePage(), u"/home"_s);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The splash page is gone from the stack, so going back cannot return to it.
    EXPECT_EQ(nav.pageNames(), (QStringList {u"/home"_s}));
    EXPECT_EQ(_built[u"/home"_s], 1);
}

// Draws real pages and compares single pixels with the theme, which catches a page that is laid
// out but not painted.
TEST_F(GuardTest, PagesDrawOffscreen)
{
    // A failed load is what makes the home page show its banner.
    _appData.fails = true;
    start();
    ASSERT_TRUE(decided());
    ASSERT_TRUE(eventually([this] { return !_model->dataLoadError().isEmpty(); }));
    Navigator &nav = navigator({
        {u"/home"_s,
            [](const QVariant &) -> std::unique_ptr<QWidget> {
                return std::make_unique<HomeScreen>();
            }},
        {u"/notFound"_s,
            [](const QVariant &) -> std::unique_ptr<QWidget> {
                return std::make_unique<NotFoundPage>(u"/nowhere"_s);
            }},
    });
    // Resized before the push, so the page is laid out once at its final size.
    _host.resize(900, 640);
    nav.pushNamed(u"/home"_s);
    auto *home = _host.findChild<HomeScreen *>();
    ASSERT_NE(home, nullptr);
    auto *banner = home->findChild<DataLoadErrorBanner *>();
    ASSERT_NE(banner, nullptr);
    // The banner takes its place in the page once the layout has run.
    ASSERT_TRUE(eventually([&] { return banner->isVisible() && banner->y() > 0; }));
    // Widget coordinates are used as image pixels below, which holds at a device pixel ratio of 1.
    const QImage shot = _host.grab().toImage();
    const QColor primary = currentTheme(home).colorScheme.primary;
    // The app bar on the primary colour, the banner below it on the error container colour.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 4).rgb(), primary.rgb());
    // Two pixels in from the banner's corner, to meet its background and not its text or button.
    const QPoint bannerPoint = banner->mapTo(&_host, QPoint(2, 2));
    EXPECT_EQ(
        shot.pixelColor(bannerPoint).rgb(), currentTheme(home).colorScheme.errorContainer.rgb());

    nav.pushNamed(u"/notFound"_s);
    auto *notFound = _host.findChild<NotFoundPage *>();
    ASSERT_NE(notFound, nullptr);
    EXPECT_EQ(
        notFound->text(), u"We are sorry, you asked for \"/nowhere\" and we can not deliver..."_s);
    // Built directly, the page quotes an empty name as it is; the word "unknown" for unnamed
    // requests comes from the route generator.
    EXPECT_EQ(NotFoundPage(QString()).text(),
        u"We are sorry, you asked for \"\" and we can not deliver..."_s);
}

} // namespace
