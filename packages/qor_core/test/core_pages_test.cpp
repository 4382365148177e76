// The pages around one decision each (the location choice, the greeting, the lost connection)
// over a session signed in at the local stand-in of the service and the start-up model the
// application publishes.
#include "no_translations.h"

#include <qor_core/choose_location_screen.h>
#include <qor_core/no_internet_screen.h>
#include <qor_core/page_texts.h>
#include <qor_core/qor_core_model.h>
#include <qor_core/welcome_screen.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_app_settings/location.h>
#include <qor_auth_client/authentication.h>
#include <qor_buttons/auth_button.h>
#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_entities/json.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/wait_until.h>
#include <qor_themes/app_theme.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// The ids under which the local service knows the demo user's two locations. The order matters for
// venlo: the location test clicks the grid button at index 1 and expects this id as the new
// default.
const QString rotterdam = u"loc-harbor-rotterdam"_s;
const QString venlo = u"loc-harbor-venlo"_s;

using testing_support::eventually;

// Both loads finish at once with a bare co_return, so the start-up decision has no application
// data to wait for and depends on the session alone.
class NoData final : public AppDataModelInterface
{
public:
    QCoro::Task<> initAppData(const QString &, const QString &) override { co_return; }
    QCoro::Task<> reloadAppData(const QString &) override { co_return; }
};

using core_test::noTranslations;

// The demo user signed in, the pages in a navigator under the models of the application; the
// other routes are plain pages.
class CorePagesTest : public SignedInServiceTest
{
protected:
    // The base fixture goes first because the folder and the token used here come from it. The
    // token has to be stored before start() runs, since the session is read from the preferences
    // there.
    void SetUp() override
    {
        SignedInServiceTest::SetUp();
        LocalizedLanguageModel::setApplicationSupportDirectory(_folder.path());
        QorSharedPreferences().saveAuthToken(_token);
    }
    void TearDown() override
    {
        // The window goes first, so pages and models are gone before the directory setting is
        // cleared and the base fixture takes its service down.
        _window.reset();
        LocalizedLanguageModel::setApplicationSupportDirectory({});
        SignedInServiceTest::TearDown();
    }

    // With `decided`, the profile is loaded and the start-up model has made its first
    // decision; without, the session holds only the stored settings and no location.
    void start(bool decided)
    {
        _window = std::make_unique<QWidget>();
        _window->resize(900, 700);
        Scope *scope = Scope::of(_window.get());
        // Each text comes out as T(key), which lets the tests name the exact key a page asked for.
        // The fixed locale list keeps the language of the host machine out of the result.
        auto *language = scope->own(std::make_unique<LocalizedLanguageModel>(
            &noTranslations,
            [](const QString &key, const TranslationParams &) { return u"T(%1)"_s.arg(key); },
            [] { return QList<QLocale> {QLocale(QLocale::English, QLocale::UnitedStates)}; }));
        auto *data = scope->own(std::make_unique<NoData>());
        scope->alias<AppDataModelInterface, NoData>();
        _auth = scope->own(std::make_unique<AuthModel>());
        // The session has to finish reading its stored settings before the start-up model is built
        // on it. With `decided` false this is as far as loading goes, so the list of locations
        // stays empty.
        await(_auth->appInit());
        if (decided) {
            _core = scope->own(std::make_unique<QorCoreModel>(data, _auth, language,
                QorCoreModel::AsyncCallback {}, QorCoreModel::AsyncCallback {}));
            // The start-up model works through the event loop, so readiness is polled. The two
            // locations then prove that the profile arrived and not just the stored settings.
            ASSERT_TRUE(eventually([this] { return _core->appIsReady(); }));
            ASSERT_EQ(_auth->locations().size(), 2);
        }

        RouteTable routes;
        // Tests that end on these two routes compare the route name and the page count, so an
        // empty widget is enough.
        for (const QString &name : {u"/"_s, u"/home"_s})
            routes.routes[name] = [](const QVariant &) { return std::make_unique<QWidget>(); };
        routes.routes[u"/chooseLocation"_s]
            = [](const QVariant &) { return std::make_unique<ChooseLocationScreen>(); };
        routes.routes[u"/welcome"_s]
            = [](const QVariant &) { return std::make_unique<WelcomeScreen>(); };
        routes.routes[u"/noInternetConnection"_s]
            = [](const QVariant &) { return std::make_unique<NoInternetScreen>(); };
        _navigator = new Navigator(std::move(routes), _window.get());
        auto *column = new QVBoxLayout(_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(_navigator);
        _window->show();
        // A failed ASSERT leaves this helper but not the test that called it, which is why callers
        // wrap start() in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(_window.get()));
    }

    // `route` on top of a page below it, so clearing the stack shows.
    template<typename Page>
    Page *open(const QString &route)
    {
        // With this page below, the stack holds at least two pages before a test clicks, so a page
        // count of 1 later proves a clearing and not a plain push.
        _navigator->pushNamed(u"/home"_s);
        _navigator->pushNamed(route);
        auto *page = qobject_cast<Page *>(_navigator->currentPage());
        // A function that returns a value cannot use ASSERT, so a wrong page type is reported here
        // and null is returned; callers assert on the pointer before using it.
        EXPECT_NE(page, nullptr) << route.toStdString();
        return page;
    }

    // Name and count are tested together in one poll: the right page pushed on top of the old ones
    // fails, and so does a cleared stack that ends on another route.
    bool clearedTo(const QString &route)
    {
        return eventually(
            [&] { return _navigator->currentName() == route && _navigator->pageCount() == 1; });
    }

    // The search goes through all levels below the page and does not ask whether a label is
    // visible.
    static QStringList texts(const QWidget *page)
    {
        QStringList shown;
        for (const QLabel *label : page->findChildren<QLabel *>())
            shown.append(label->text());
        return shown;
    }

    // Owns the widget tree and, through its scope, the models. The plain pointers below are set by
    // start() and must not be used after this is reset.
    std::unique_ptr<QWidget> _window;
    AuthModel *_auth = nullptr;
    QorCoreModel *_core = nullptr;
    Navigator *_navigator = nullptr;
};

} // namespace

TEST_F(CorePagesTest, TheLocationSubmitWaitsForADefaultThenDecidesAgainFromAClearedStack)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    // A stored default that was cleared since: the user has locations but no default yet.
    QorSharedPreferences().setDefaultLocation(QString());
    // Changing the preference does not by itself reach the running session; reading the settings
    // again brings the empty default into it.
    await(_auth->initSettings());
    ASSERT_TRUE(_auth->defaultLocationId().isEmpty());

    auto *page = open<ChooseLocationScreen>(u"/chooseLocation"_s);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->showsLocations());
    EXPECT_TRUE(texts(page).contains(u"T(choose_location_title)"_s));
    auto *locations = page->findChild<QorLocationSettings *>();
    ASSERT_NE(locations, nullptr);
    ASSERT_TRUE(eventually([&] { return locations->grid()->buttons().size() == 2; }));
    AuthActionButton *submit = page->submitButton();
    ASSERT_NE(submit, nullptr);
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_EQ(submit->currentBackground(), currentTheme(page).disabledColor);

    QTest::mouseClick(submit, Qt::LeftButton);
    // Runs whatever the click may have queued, so that the checks below would catch a delayed
    // navigation too.
    QCoreApplication::processEvents();
    EXPECT_EQ(_navigator->currentName(), u"/chooseLocation"_s) << "a disabled submit goes nowhere";
    EXPECT_FALSE(_core->isLoading());

    // The choice travels through the session before it reaches the submit button, so the enabled
    // state is polled and not read straight after the click.
    QTest::mouseClick(locations->grid()->buttons().at(1), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return submit->isEnabled(); }))
        << "enabled once the session holds the chosen default";
    EXPECT_EQ(_auth->defaultLocationId(), venlo);

    QTest::mouseClick(submit, Qt::LeftButton);
    // Checked directly after the click, before the event loop runs again; once clearedTo() starts
    // waiting, the new decision may already be over.
    EXPECT_TRUE(_core->isLoading()) << "the start-up decision runs again";
    ASSERT_TRUE(clearedTo(u"/"_s));
}

TEST_F(CorePagesTest, AUserWithoutLocationsSeesOnlyTheNoticeAndTheSignOut)
{
    // Leaving the profile unloaded is what gives this test a user without locations.
    ASSERT_NO_FATAL_FAILURE(start(false));
    ASSERT_TRUE(_auth->locations().isEmpty());
    auto *page = open<ChooseLocationScreen>(u"/chooseLocation"_s);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->showsLocations());
    EXPECT_EQ(page->submitButton(), nullptr);
    EXPECT_EQ(page->findChild<QorLocationSettings *>(), nullptr);
    EXPECT_EQ(page->findChildren<qor_core::Header *>().size(), 0);
    EXPECT_TRUE(texts(page).contains(u"T(error.no_access_to_any_location)"_s));
    const QList<QPushButton *> buttons = page->findChildren<QPushButton *>();
    // The sign-out is found as the sole button of the page, so this count also guards the click
    // below against hitting something else.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), u"T(logout)"_s);

    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    ASSERT_TRUE(eventually([this] { return !_auth->isLoggedIn(); }));
    EXPECT_TRUE(QorSharedPreferences().authToken().isEmpty());
    // The sign-out must reach the service as its latest request, besides clearing the session and
    // the stored token.
    EXPECT_EQ(_service->receivedRequests().back()["path"], "/logout");
}

TEST_F(CorePagesTest, TheWelcomeContinuesHomeOrToTheLocationChoiceFromAClearedStack)
{
    const struct
    {
        QString defaultLocation;
        QString next;
    } cases[] = {{rotterdam, u"/home"_s}, {QString(), u"/chooseLocation"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next.toStdString());
        // Stored before start(), because the session picks up the default location while it
        // initialises. A stored id leads home, an empty one to the choice.
        QorSharedPreferences().setDefaultLocation(c.defaultLocation);
        ASSERT_NO_FATAL_FAILURE(start(false));
        auto *page = open<WelcomeScreen>(u"/welcome"_s);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(texts(page).contains(u"T(welcome_header)"_s));
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        EXPECT_TRUE(clearedTo(c.next));
        // Each pass builds its own window and models; dropping them here keeps the first session
        // from living on while the next default is stored.
        _window.reset();
    }
}

TEST_F(CorePagesTest, NoConnectionLetsGoOfTheFocusAndRetriesTheDecisionFromAClearedStack)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    // Qt reports a focus widget just for the active window, so without activation the focus check
    // below could not hold.
    _window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(_window.get()));
    auto *page = open<NoInternetScreen>(u"/noInternetConnection"_s);
    ASSERT_NE(page, nullptr);
    // Focus taken before the first frame is let go once it is drawn.
    page->retryButton()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), page->retryButton());
    EXPECT_TRUE(eventually([&] {
        const QWidget *focused = QApplication::focusWidget();
        // Either outcome counts as letting go: no focus at all, or focus on a widget outside this
        // page.
        return !focused || !page->isAncestorOf(focused);
    }));
    EXPECT_TRUE(texts(page).contains(u"T(error.no_internet_warning)"_s));
    EXPECT_EQ(page->retryButton()->text(), u"T(error.no_internet_warning.retry)"_s);

    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(_core->isLoading()) << "the start-up decision runs again";
    ASSERT_TRUE(clearedTo(u"/"_s));
}
