// The settings views over a real session model (signed in at the local stand-in of the
// service, so the profile brings real locations) and a data model whose reload the test holds
// or fails.
#include <qor_app_settings/country_flag.h>
#include <qor_app_settings/language.h>
#include <qor_app_settings/location.h>

#include <local_service_test/local_service_process.h>
#include <qor_auth_api/auth_v1.h>
#include <qor_auth_client/authentication.h>
#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_elements/header_field.h>
#include <qor_interfaces/app_bar_interface.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/localized_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <view_framework/scope.h>

#include <gtest/gtest.h>

#include <ostream>

#include <QCoro/QCoroSignal>

#include <QCoreApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::await;

namespace {

// The two locations of the demo profile. signIn() checks that this one is the default, so the
// tests choose the other to see a change.
const QString rotterdam = u"loc-harbor-rotterdam"_s;
const QString venlo = u"loc-harbor-venlo"_s;

// Keeps the event loop turning for up to ten seconds, so coroutines and signals make progress
// during the wait. False means that time ran out.
bool eventually(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 10000);
}

// Records the reloads; a held reload waits until the test opens the gate.
class FakeData final : public AppDataModelInterface
{
public:
    QCoro::Task<> initAppData(const QString &, const QString &) override { co_return; }
    QCoro::Task<> reloadAppData(const QString &locationId) override
    {
        // Recorded before the hold and the failure, so a reload that is still waiting or about to
        // fail is already counted.
        reloads.append(locationId);
        // Waits for the gate's signal for at most ten seconds and then goes on, so a forgotten
        // gate cannot hang the test.
        if (hold)
            co_await qCoro(&gate, &ChangeNotifier::changed, 10s);
        // Thrown inside the coroutine, so the error surfaces at the view's co_await, as a failed
        // server call would.
        if (fail)
            throw std::runtime_error("the service did not answer");
    }

    QStringList reloads;
    bool hold = false;
    bool fail = false;
    ChangeNotifier gate;
};

// An empty set of translations sends each lookup to the callback given to the model, which returns
// the marked key.
QCoro::Task<Json> noTranslations(QLocale)
{
    co_return Json::object();
}

std::unique_ptr<LocalizedLanguageModel> bracketingLanguage(const QString &mark)
{
    // The mark in front of the key shows in a header which model translated it. The callback
    // copies the mark, since it outlives this call.
    return std::make_unique<LocalizedLanguageModel>(
        &noTranslations,
        [mark](const QString &key, const TranslationParams &) { return mark + key; },
        [] {
            return QList<QLocale> {QLocale(QLocale::English, QLocale::UnitedStates),
                QLocale(QLocale::Dutch, QLocale::Netherlands)};
        });
}

// Counts the models it builds and marks their texts with "built:", so a test can tell a built
// model from a published one.
class FakeSettings final : public AppSettingsModelInterface
{
public:
    QColor sourceColor() const override { return Qt::blue; }
    std::unique_ptr<LocalizedLanguageModel> buildLanguageModel() override
    {
        ++builds;
        return bracketingLanguage(u"built:"_s);
    }
    QColor statusColor(TransactionStatuses) const override { return Qt::gray; }
    QString localeDisplayName(const QLocale &locale) const override { return locale.name(); }

    int builds = 0;
};

// One window whose scope holds a real session model and fakes for the settings and the data. The
// views find them through the window they are placed in, as they are handed nothing directly.
class SettingsViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        // Storage is redirected before the models are made, so that the tests read and write in
        // the temporary folder and not in the user's settings.
        QorSharedPreferences::setStorageDirectory(_folder.path());
        LocalizedLanguageModel::setApplicationSupportDirectory(_folder.path());
        // A fixed system locale keeps the initial selection independent of the machine the tests
        // run on.
        LanguageModel::setSystemLocaleName(u"en_US"_s);
        scope = Scope::of(&root);
        settings = scope->own(std::make_unique<FakeSettings>());
        // The views search by interface type, so the fake has to be found under that type as well
        // as under its own.
        scope->alias<AppSettingsModelInterface, FakeSettings>();
        data = scope->own(std::make_unique<FakeData>());
        scope->alias<AppDataModelInterface, FakeData>();
        session = scope->own(std::make_unique<AuthModel>());
        root.resize(1000, 600);
        new QVBoxLayout(&root);
    }
    void TearDown() override
    {
        // These settings are static and outlive the fixture; without the reset they would still
        // point to the deleted folder.
        QorSharedPreferences::setStorageDirectory({});
        LocalizedLanguageModel::setApplicationSupportDirectory({});
        LanguageModel::setSystemLocaleName({});
    }

    // The demo user signed in with its profile loaded: two locations, Rotterdam the default.
    void signIn()
    {
        _service = std::make_unique<LocalServiceProcess>();
        // A failed ASSERT leaves only this function, which is why callers wrap signIn() in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(_service->isRunning()) << _service->errorText().toStdString();
        // The address is stored before the sign-in call, as AuthV1 is given none here; likewise
        // the token is stored before appInit().
        QorSharedPreferences().saveBaseEnv(
            _service->baseAddress(), QString(), QorServers::localhost);
        AuthV1 auth;
        const QString token = await(auth.startSession(u"demo@orvane.test"_s, u"demo-password"_s));
        ASSERT_FALSE(token.isEmpty());
        QorSharedPreferences().saveAuthToken(token);
        await(session->appInit());
        await(session->getUserProfile());
        ASSERT_EQ(session->locations().size(), 2);
        ASSERT_EQ(session->defaultLocationId(), rotterdam);
    }

    template<typename View>
    View *place()
    {
        // Created without a parent, so the constructor's refresh runs outside the scope. Adding
        // the view to the layout makes the window its parent and owner, and the refresh on showing
        // finds the models.
        auto *view = new View;
        root.layout()->addWidget(view);
        root.show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
        // A view added to a shown window is shown on the next turn of the event loop.
        EXPECT_TRUE(eventually([view] { return view->isVisible(); }));
        return view;
    }

    static QList<bool> selection(const QorSelectorButtonGrid *grid)
    {
        QList<bool> selected;
        for (const QorSelectorButton *button : grid->buttons())
            selected.append(button->isSelected());
        return selected;
    }

    QTemporaryDir _folder;
    std::unique_ptr<LocalServiceProcess> _service;
    // Members are destroyed in reverse order, so the window and its views go before the service
    // process and the folder.
    QWidget root;
    // This pointer and the three below are borrowed; the tests must not delete what they point to.
    Scope *scope = nullptr;
    FakeSettings *settings = nullptr;
    FakeData *data = nullptr;
    AuthModel *session = nullptr;
};

} // namespace

TEST_F(SettingsViewsTest, AUserWithoutLocationsGetsAnEmptyGrid)
{
    // Nobody has signed in, so the session has no locations to list.
    await(session->appInit());
    auto *view = place<QorLocationSettings>();
    EXPECT_TRUE(view->grid()->buttons().isEmpty());
}

TEST_F(SettingsViewsTest, AChoiceReloadsThenStoresTheDefaultAndTheSessionLocation)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    auto *view = place<QorLocationSettings>();
    // ASSERT, because at(0) and at(1) below would be out of range with fewer buttons.
    ASSERT_EQ(view->grid()->buttons().size(), 2);
    EXPECT_EQ(view->grid()->buttons().at(0)->label(), u"Harbor Rotterdam"_s);
    EXPECT_EQ(view->grid()->buttons().at(1)->label(), u"Harbor Venlo"_s);
    EXPECT_EQ(selection(view->grid()), (QList<bool> {true, false}));

    // What the session holds at each of its notifications: the default moves before the
    // session location.
    QList<std::pair<QString, QString>> seen;
    QObject::connect(session, &ChangeNotifier::changed, session, [&] {
        seen.append({session->defaultLocationId(), session->locationId()});
    });

    // Holding the reload freezes the choice halfway, so that the state in between can be checked.
    data->hold = true;
    QTest::mouseClick(view->grid()->buttons().at(1), Qt::LeftButton);
    // No wait is needed: the click runs choose() and the coroutine up to the closed gate before it
    // returns.
    EXPECT_EQ(data->reloads, QStringList {venlo});
    EXPECT_TRUE(view->isChoosing());
    EXPECT_FALSE(view->grid()->isEnabled());
    EXPECT_EQ(session->defaultLocationId(), rotterdam) << "nothing is stored before the reload";

    // A second tap while the first runs is refused.
    EXPECT_FALSE(view->choose(rotterdam));
    // The call above tests the check in choose(); this click tests the disabled grid. Neither may
    // add a reload.
    QTest::mouseClick(view->grid()->buttons().at(0), Qt::LeftButton);
    EXPECT_EQ(data->reloads, QStringList {venlo});

    // The spy must exist before the gate opens, or the signal could pass unseen.
    QSignalSpy finished(view, &QorLocationSettings::choiceFinished);
    data->gate.notifyListeners();
    ASSERT_TRUE(eventually([&] { return finished.count() == 1; }));
    EXPECT_FALSE(view->isChoosing());
    EXPECT_TRUE(view->grid()->isEnabled());
    EXPECT_EQ(view->failureText(), QString());
    EXPECT_EQ(session->defaultLocationId(), venlo);
    EXPECT_EQ(session->locationId(), venlo);
    // The choice has to reach the stored preferences too, not just the session in memory.
    EXPECT_EQ(QorSharedPreferences().defaultLocation(), venlo);
    EXPECT_EQ(QorSharedPreferences().currentLocation(), venlo);
    ASSERT_FALSE(seen.isEmpty());
    // At the first notification the default is already Venlo while the session is still in
    // Rotterdam, which proves the order of the two steps.
    EXPECT_EQ(seen.first(), std::make_pair(venlo, rotterdam));
    EXPECT_EQ(selection(view->grid()), (QList<bool> {false, true}));
}

TEST_F(SettingsViewsTest, AFailedReloadSaysSoAndLeavesTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(signIn());
    auto *view = place<QorLocationSettings>();
    data->fail = true;
    // Without a hold the reload fails at once and the choice can end before choose() returns, so
    // the spy has to be in place first.
    QSignalSpy finished(view, &QorLocationSettings::choiceFinished);
    ASSERT_TRUE(view->choose(venlo));
    ASSERT_TRUE(eventually([&] { return finished.count() == 1; }));
    EXPECT_TRUE(view->failureText().contains(u"Harbor Venlo"_s))
        << view->failureText().toStdString();
    EXPECT_TRUE(view->failureText().contains(u"not changed"_s));
    EXPECT_EQ(session->defaultLocationId(), rotterdam);
    // The reload failed before anything was stored, so the preferences keep the old location as
    // well.
    EXPECT_EQ(QorSharedPreferences().currentLocation(), rotterdam);
    EXPECT_EQ(selection(view->grid()), (QList<bool> {true, false}));
    EXPECT_TRUE(view->grid()->isEnabled()) << "the user can try again";

    // Choosing the selected location again reloads it again, and a success clears the message.
    data->fail = false;
    ASSERT_TRUE(view->choose(rotterdam));
    ASSERT_TRUE(eventually([&] { return finished.count() == 2; }));
    EXPECT_EQ(data->reloads, (QStringList {venlo, rotterdam}));
    EXPECT_EQ(view->failureText(), QString());
    EXPECT_EQ(session->defaultLocationId(), rotterdam);
    EXPECT_EQ(selection(view->grid()), (QList<bool> {true, false}));
}

TEST_F(SettingsViewsTest, HeadersUseThePublishedLanguageModelElseOneBuiltOnce)
{
    auto *location = place<QorLocationSettings>();
    // Two refreshes on top of those from creating and showing the view; a model built per refresh
    // would raise the count above one.
    location->refresh();
    location->refresh();
    EXPECT_EQ(settings->builds, 1) << "one built model, kept across refreshes";
    // The mark is "built:"; the capital comes from header(), which asks for capitalised text.
    EXPECT_EQ(location->header()->text(), u"Built:app_settings.locations_header"_s);

    // Published only after the first view has built its own model. The view made next must take
    // this one, so the count stays at one.
    scope->own(bracketingLanguage(u"published:"_s));
    auto *language = place<QorLanguageSettings>();
    EXPECT_EQ(language->header()->text(), u"Published:app_settings.language_header"_s);
    EXPECT_EQ(settings->builds, 1);
}

TEST_F(SettingsViewsTest, TheLanguageInUseIsSelectedAndAChoiceMovesIt)
{
    // In the scope before the view is placed, so the first showing already finds a bar to notify.
    auto *appBar = scope->own(std::make_unique<AppBarModelInterface>());
    int appBarNotices = 0;
    QObject::connect(appBar, &ChangeNotifier::changed, appBar, [&] { ++appBarNotices; });
    scope->own(bracketingLanguage(QString()));
    auto *view = place<QorLanguageSettings>();
    ASSERT_EQ(view->grid()->buttons().size(), 2);
    EXPECT_EQ(view->grid()->buttons().at(1)->label(), u"Nederlands"_s);
    // No language is stored yet, so the system's name decides: "en_US" becomes "en-US" and selects
    // the first button.
    EXPECT_EQ(selection(view->grid()), (QList<bool> {true, false})) << "the system's en_US";

    QTest::mouseClick(view->grid()->buttons().at(1), Qt::LeftButton);
    EXPECT_EQ(QorSharedPreferences().currentLanguage(), u"nl-NL"_s);
    // Checked without waiting, since storing and refreshing both happen within the click.
    EXPECT_EQ(selection(view->grid()), (QList<bool> {false, true}));

    view->refresh();
    // The notice is sent after a frame, so it can arrive later than the refresh that asked for it.
    ASSERT_TRUE(eventually([&] { return appBarNotices > 0; }));
    // Further turns of the event loop, where a notice after every frame would show.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(appBarNotices, 1) << "the app bar hears once, not after every frame";
}

struct FlagCase
{
    // The expected code beside it is empty when the locale shows no flag.
    QLocale locale;
    std::optional<QString> code;

    // GoogleTest finds this function by its name and prints the locale in failure messages, not
    // the raw bytes of the struct.
    friend void PrintTo(const FlagCase &c, std::ostream *os)
    {
        *os << c.locale.name().toStdString();
    }
};

class FlagCodes : public ::testing::TestWithParam<FlagCase>
{
};

TEST_P(FlagCodes, FollowTheCountryWithSomeLanguagesShownByOneFlag)
{
    EXPECT_EQ(flagCodeForLocale(GetParam().locale), GetParam().code)
        << GetParam().locale.name().toStdString();
}

// Covers each way to a code: English and Arabic replace the territory (US by GB, EG by AE), Dutch
// and French keep theirs, and Chinese with a territory has none. Cases are named after their
// locale, so a locale may appear only once, as GoogleTest rejects duplicate names.
INSTANTIATE_TEST_SUITE_P(Locales, FlagCodes,
    ::testing::Values(FlagCase {QLocale(QLocale::English, QLocale::UnitedStates), u"GB"_s},
        FlagCase {QLocale(QLocale::Dutch, QLocale::Netherlands), u"NL"_s},
        FlagCase {QLocale(QLocale::French, QLocale::Belgium), u"BE"_s},
        FlagCase {QLocale(QLocale::Ukrainian, QLocale::Ukraine), u"UA"_s},
        FlagCase {QLocale(QLocale::Arabic, QLocale::Egypt), u"AE"_s},
        FlagCase {QLocale(QLocale::Chinese, QLocale::Taiwan), std::nullopt}),
    [](const auto &info) { return qor_test::testName(info.param.locale.name()); });
