// The session model over real preferences in a temporary folder and, where it talks to the
// server, the local stand-in of the service over loopback HTTP.
#include <qor_auth_client/authentication.h>

#include <local_service_test/local_service_process.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_exceptions/exceptions.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

const QString rotterdam = u"loc-harbor-rotterdam"_s;
const QString venlo = u"loc-harbor-venlo"_s;
constexpr std::chrono::milliseconds waitBound {5000};

// The fixture is built before SetUp runs, so the model is constructed first and loads its settings
// only when a test calls appInit or initSettings. Members are destroyed in reverse order: the
// model goes first, then the token and the service process, and the folder with the preferences
// last.
class AuthModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes preferences
        // outside the temporary folder.
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
    }
    // Runs before the members are destroyed, so the shared storage setting stops naming the folder
    // while the folder still exists.
    void TearDown() override { QorSharedPreferences::setStorageDirectory({}); }

    // Must come before signIn, which uses the running service and the address saved here. The
    // assertions leave only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    void startService(const LocalServiceProcessArgs &args = {})
    {
        _service = std::make_unique<LocalServiceProcess>(args);
        ASSERT_TRUE(_service->isRunning()) << _service->errorText().toStdString();
        QorSharedPreferences().saveBaseEnv(
            _service->baseAddress(), QString(), QorServers::localhost);
    }

    // Signs the demo user in as the sign-in screen does: the token goes to the store.
    void signIn()
    {
        AuthV1 auth;
        _token = await(auth.startSession(u"demo@orvane.test"_s, u"demo-password"_s));
        ASSERT_FALSE(_token.isEmpty());
        QorSharedPreferences().saveAuthToken(_token);
        // Drops the request that started the session, so a test that counts requests starts from
        // zero after the sign-in.
        _service->clearReceivedRequests();
    }

    // Calls `probe` on every notification of the model.
    void onChange(const std::function<void()> &probe)
    {
        // The connection lasts as long as the model, which outlives the locals a probe captures by
        // reference. Nothing may therefore make the model notify once the test body has returned.
        QObject::connect(&model, &ChangeNotifier::changed, &model, probe);
    }

    // Gives direct access to the file under its own keys, for values that a test must set or check
    // without going through the preferences class. The destructor of QSettings writes pending
    // changes, so a one-line `raw()->setValue(...)` has reached the file before the next
    // statement.
    [[nodiscard]] std::unique_ptr<QSettings> raw() const
    {
        return std::make_unique<QSettings>(
            _folder.filePath(u"preferences.ini"_s), QSettings::IniFormat);
    }

    [[nodiscard]] static std::string target(const nlohmann::ordered_json &request)
    {
        // Method GET and target "/me?" give "GET /me?", so one comparison covers both.
        return request.at("method").get<std::string>() + ' '
            + request.at("target").get<std::string>();
    }

    QTemporaryDir _folder;
    std::unique_ptr<LocalServiceProcess> _service;
    QString _token;
    AuthModel model;
};

TEST_F(AuthModelTest, GettersAnswerFromTheLoadedSettings)
{
    {
        QorSharedPreferences prefs;
        prefs.saveBaseEnv(u"https://stage.example"_s, u"proxy.example:8080"_s, QorServers::stage);
        prefs.changeLocation(u"C"_s);
        prefs.setDefaultLocation(u"D"_s);
        prefs.saveAuthToken(u"t-1"_s);
        prefs.setPinEnabled(true);
        prefs.changePinCode(u"1234"_s);
    }
    raw()->setValue(u"LANDING_PAGE"_s, u"/items"_s);

    // Taken before the first load, as start-up may: the load releases it.
    const Completion early = model.isInitialized();
    EXPECT_FALSE(early.isCompleted());
    await(model.appInit());
    EXPECT_TRUE(await(early.wait(waitBound)));
    EXPECT_TRUE(model.isInitialized().isCompleted());
    EXPECT_FALSE(model.isInitialized().hasError());

    EXPECT_TRUE(model.isLoggedIn());
    EXPECT_EQ(model.sessionToken(), u"t-1"_s);
    EXPECT_EQ(model.locationId(), u"C"_s);
    EXPECT_EQ(model.defaultLocationId(), u"D"_s);
    EXPECT_EQ(model.landingPage(), u"/items"_s);
    EXPECT_TRUE(model.usesPinCode());
    EXPECT_TRUE(model.pinCodeIsSet());
    EXPECT_FALSE(model.usesBiometrics());
    const Domain domain = model.activeDomain();
    EXPECT_EQ(domain.server(), QorServers::stage);
    EXPECT_EQ(domain.proxy(), u"proxy.example:8080"_s);

    // The getters read no store: a change shows only after the next load.
    QorSharedPreferences().removeAuthToken();
    EXPECT_TRUE(model.isLoggedIn());
    // Only this second load sees that the token is gone, and the same getters then answer as
    // signed out.
    await(model.initSettings());
    EXPECT_FALSE(model.isLoggedIn());
    EXPECT_EQ(model.sessionToken(), QString());
}

TEST_F(AuthModelTest, AuthenticatedNeedsTheConfirmedPinOnlyWhenThePinIsOn)
{
    // The expected value is "PIN off, or confirmed": of the four combinations only PIN on without
    // confirmation gives false. No token is stored in this test, so the result does not depend on
    // being signed in.
    struct Case
    {
        bool pinOn;
        bool confirmed;
        bool authenticated;
    };
    for (const Case c : {Case {false, false, true}, Case {false, true, true},
             Case {true, false, false}, Case {true, true, true}}) {
        // One model serves all four rounds. Each round therefore stores the switch, loads it and
        // sets the confirmation again, so that nothing from the round before decides the result.
        QorSharedPreferences().setPinEnabled(c.pinOn);
        await(model.initSettings());
        model.didAuthenticate(c.confirmed);
        EXPECT_EQ(model.isAuthenticated(), c.authenticated)
            << "pin on " << c.pinOn << ", confirmed " << c.confirmed;
    }
}

TEST_F(AuthModelTest, PinCodeIsSetConfirmedAndSwitchedOff)
{
    await(model.appInit());
    EXPECT_FALSE(model.pinCodeIsSet());

    await(model.setPinCode(u"2468"_s));
    // No load lies between setPinCode and these checks: setting a PIN also switches it on, and the
    // model knows both at once.
    EXPECT_TRUE(model.usesPinCode());
    EXPECT_TRUE(model.pinCodeIsSet());
    EXPECT_TRUE(await(model.confirmPinCode(u"2468"_s)));
    EXPECT_FALSE(await(model.confirmPinCode(u"1357"_s)));
    EXPECT_FALSE(await(model.confirmPinCode(QString())));
    // The stored PIN is read anew each time.
    QorSharedPreferences().changePinCode(u"9999"_s);
    EXPECT_TRUE(await(model.confirmPinCode(u"9999"_s)));

    // Switched on in the file, so that togglePinCode has two switches to turn off and the test can
    // see that biometrics go together with the PIN.
    raw()->setValue(u"PIN_CODE_TOUCH_ENABLED"_s, true);
    await(model.initSettings());
    EXPECT_TRUE(model.usesBiometrics());
    await(model.togglePinCode());
    EXPECT_FALSE(QorSharedPreferences().hasPinEnabled());
    EXPECT_FALSE(QorSharedPreferences().hasTouchEnabled());
    // togglePinCode has changed the store only. The model keeps its loaded answer until
    // initSettings reads the switches again.
    EXPECT_TRUE(model.usesPinCode());
    await(model.initSettings());
    EXPECT_FALSE(model.usesPinCode());
    EXPECT_FALSE(model.usesBiometrics());
    // didAuthenticate is not called in this test, so this holds because the PIN is off, not
    // because it was confirmed.
    EXPECT_TRUE(model.isAuthenticated());
}

TEST_F(AuthModelTest, ProfileBringsTheLocationsAndTheSessionLocationChanges)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    ASSERT_NO_FATAL_FAILURE(signIn());
    await(model.appInit());
    int notifications = 0;
    onChange([&] { ++notifications; });

    const UserProfile profile = await(model.getUserProfile());
    EXPECT_EQ(profile.id(), u"usr-demo"_s);
    // Compares identity, not content: the model keeps the very object it returned.
    EXPECT_TRUE(model.userProfile().isSameObject(profile));
    // A profile fetched with a token notifies nobody, unlike the fetch without a token, which is
    // tested further down.
    EXPECT_EQ(notifications, 0);
    // The profile's default location became the current one.
    EXPECT_EQ(model.defaultLocationId(), rotterdam);
    EXPECT_EQ(model.locationId(), rotterdam);
    const auto seen = _service->receivedRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(target(seen[0]), "GET /me?");
    EXPECT_EQ(seen[0]["headers"]["token"], _token.toStdString());

    // Changes the current location in the model and in the store, while the default location stays
    // at Rotterdam.
    const Location location = await(model.changeSessionLocation(venlo));
    EXPECT_EQ(location.id(), venlo);
    EXPECT_EQ(location.name(), u"Harbor Venlo"_s);
    EXPECT_EQ(model.locationId(), venlo);
    EXPECT_EQ(QorSharedPreferences().currentLocation(), venlo);
    EXPECT_EQ(model.defaultLocationId(), rotterdam);

    EXPECT_EQ(model.fetchLocationById(rotterdam).name(), u"Harbor Rotterdam"_s);
    EXPECT_TRUE(model.fetchLocationById(u"loc-elsewhere"_s).isSameObject(Location::placeholder()));
    // An id that is not among the user's locations gives the shared placeholder instead of an
    // exception, and still no notification.
    const Location unknown = await(model.changeSessionLocation(u"loc-elsewhere"_s));
    EXPECT_TRUE(unknown.isSameObject(Location::placeholder()));
    EXPECT_EQ(notifications, 0);
}

TEST_F(AuthModelTest, DefaultLocationNotifiesOnceStored)
{
    await(model.appInit());
    // The probe reads the store at the moment of each notification. A list of exactly one entry,
    // Venlo, shows both that the value was stored first and that there was one notification; a
    // second one would add a second entry.
    QStringList storedWhenNotified;
    onChange([&] { storedWhenNotified << QorSharedPreferences().defaultLocation(); });
    await(model.setDefaultLocation(venlo));
    EXPECT_EQ(storedWhenNotified, QStringList {venlo});
    EXPECT_EQ(model.defaultLocationId(), venlo);
}

TEST_F(AuthModelTest, LocationsAreOrderedByCharacterCode)
{
    // The demo user with roles at three locations whose names differ in letter case.
    std::ifstream demo(ORVANE_DEMO_DATA);
    nlohmann::ordered_json data = nlohmann::ordered_json::parse(demo);
    // Copied rather than referenced, because the push_back into the same array below may move its
    // elements.
    const nlohmann::ordered_json templateLocation = data["locations"][0];
    nlohmann::ordered_json roles = nlohmann::ordered_json::array();
    for (const char *name : {"berlin", "Zwolle", "Amsterdam"}) {
        nlohmann::ordered_json location = templateLocation;
        location["_id"] = std::string("loc-") + name;
        location["name"] = name;
        data["locations"].push_back(location);
        // Each role is copied from the user's first one, so the new roles are gathered in a
        // separate array and replace the originals only after the loop.
        nlohmann::ordered_json role = data["users"][0]["profile"]["locations"][0];
        role["location"] = location["_id"];
        roles.push_back(role);
    }
    data["users"][0]["profile"]["locations"] = roles;
    // The old roles have just been replaced, so the default has to name one of the three new
    // locations.
    data["users"][0]["profile"]["defaultLocation"] = "loc-berlin";
    const QString path = _folder.filePath(u"cases.json"_s);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // service is started with it.
    std::ofstream(path.toStdString()) << data.dump();

    ASSERT_NO_FATAL_FAILURE(startService({.dataFile = path}));
    ASSERT_NO_FATAL_FAILURE(signIn());
    await(model.appInit());
    (void)await(model.getUserProfile());

    QStringList names;
    for (const LocationRole &role : model.locations())
        names << role.location().name();
    // 'A' is 65, 'Z' is 90 and 'b' is 98, so capitals come before small letters. An order that
    // ignores case would put berlin before Zwolle.
    EXPECT_EQ(names, (QStringList {u"Amsterdam"_s, u"Zwolle"_s, u"berlin"_s}));
    // The kept profile keeps the server's order.
    EXPECT_EQ(model.userProfile().locations().first().location().name(), u"berlin"_s);
}

TEST_F(AuthModelTest, ProfileWithoutTokenNotifiesFirstThenFails)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    await(model.appInit());
    // Records how many requests the service had received at each notification. The expected {0}
    // means one notification, made before the request went out.
    std::vector<std::size_t> requestsWhenNotified;
    onChange([&] { requestsWhenNotified.push_back(_service->receivedRequests().size()); });

    // There was no signIn, so the model has no token. The request is sent all the same, and it is
    // the server's answer that makes the call fail.
    EXPECT_THROW((void)await(model.getUserProfile()), BadApiResponseException);
    EXPECT_EQ(requestsWhenNotified, std::vector<std::size_t> {0});
    const auto seen = _service->receivedRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(target(seen[0]), "GET /me?");
    EXPECT_TRUE(model.userProfile().isSameObject(UserProfile::placeholder()));
}

// What every sign-out leaves in the store, whatever the server did.
void expectSignedOutStore(const QSettings &file)
{
    // The token's key must be gone, while the proxy and both locations must be present with an
    // empty string; a missing key would give an invalid QVariant and fail the comparison. The
    // tests that call this never switch the PIN on themselves, yet expect it on afterwards.
    EXPECT_EQ(file.value(u"base_env"_s), QVariant(u"https://api.orvane.example"_s));
    EXPECT_EQ(file.value(u"server_name"_s), QVariant(u"live"_s));
    EXPECT_EQ(file.value(u"PROXY"_s), QVariant(QString()));
    EXPECT_FALSE(file.contains(u"authToken"_s));
    EXPECT_EQ(file.value(u"current_location"_s), QVariant(QString()));
    EXPECT_EQ(file.value(u"default_location"_s), QVariant(QString()));
    EXPECT_TRUE(file.value(u"PIN_CODE_ENABLED"_s).toBool());
}

TEST_F(AuthModelTest, LogoutEndsTheSessionAtItsOwnServerAndResetsTheStore)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    ASSERT_NO_FATAL_FAILURE(signIn());
    await(model.appInit());
    (void)await(model.getUserProfile());
    // Held so that the check after the sign-out can compare identity with the object from before
    // it.
    const UserProfile profile = model.userProfile();
    model.didAuthenticate(true);
    // Removes the profile request, so the one request expected below can only be the sign-out.
    _service->clearReceivedRequests();
    int notifications = 0;
    onChange([&] { ++notifications; });

    await(model.logout());

    // The server the user signed in at got the sign-out, not the production server the reset
    // points the store at.
    const auto seen = _service->receivedRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(target(seen[0]), "POST /logout?");
    EXPECT_EQ(seen[0]["headers"]["token"], _token.toStdString());
    expectSignedOutStore(*raw());
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(model.isLoggedIn());
    EXPECT_FALSE(model.isAuthenticated());
    EXPECT_EQ(model.activeDomain().server(), QorServers::live);
    // The profile stays until the next load.
    EXPECT_TRUE(model.userProfile().isSameObject(profile));

    // The token is no longer valid at the server.
    QorSharedPreferences().saveBaseEnv(_service->baseAddress(), QString(), QorServers::localhost);
    AuthV1 auth;
    EXPECT_THROW((void)await(auth.fetchProfile(_token)), BadApiResponseException);
}

TEST_F(AuthModelTest, LogoutWithTheServerGoneStillResetsNotifiesAndFails)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    ASSERT_NO_FATAL_FAILURE(signIn());
    await(model.appInit());
    model.didAuthenticate(true);
    int notifications = 0;
    onChange([&] { ++notifications; });
    // Stopped only after sign-in and load, which need it. The sign-out then gets no answer at all,
    // hence a transport exception and not the one for a bad response.
    _service.reset();

    // The exception reaches the caller, but the checks below find the store reset and the
    // listeners told, so the failure does not cut the local sign-out short.
    EXPECT_THROW(await(model.logout()), HttpTransportException);
    expectSignedOutStore(*raw());
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(model.isLoggedIn());
    EXPECT_FALSE(model.isAuthenticated());
}

TEST_F(AuthModelTest, ASessionTheServerRefusesEndsHereWithItsReasonAndTheServerKept)
{
    ASSERT_NO_FATAL_FAILURE(startService());
    ASSERT_NO_FATAL_FAILURE(signIn());
    await(model.appInit());
    (void)await(model.getUserProfile());
    model.didAuthenticate(true);
    // The handler is static and captures this fixture, so it has to be removed before the test
    // ends.
    CustomHttpClient::setSessionRefusedHandler(
        [this](const QString &token) { model.sessionRefused(token); });
    int notifications = 0;
    onChange([&] { ++notifications; });

    // A late answer to an earlier session's request is not this session's end.
    model.sessionRefused(u"an-earlier-token"_s);
    // Gives queued work a chance to run; otherwise the checks below could pass merely because the
    // end of the session was still waiting in the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(model.isLoggedIn());

    // Both of the next two requests get a 401, one for each GET below.
    ASSERT_TRUE(_service->setNextFailure({{"status", 401}, {"count", 2}}));
    _service->clearReceivedRequests();
    const CustomHttpClient client(_token);
    EXPECT_THROW((void)await(client.get(u"/shipments"_s)), BadApiResponseException);
    // A second refusal while the first ends the session ends nothing more.
    EXPECT_THROW((void)await(client.get(u"/items"_s)), BadApiResponseException);
    // The failed requests may return before the session has ended, so the test runs the event loop
    // until the model notifies, for at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications > 0; }, 5000));
    CustomHttpClient::setSessionRefusedHandler({});

    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(model.isLoggedIn());
    EXPECT_FALSE(model.isAuthenticated());
    EXPECT_EQ(model.sessionEndReason(), u"error.session_ended"_s);
    EXPECT_FALSE(raw()->contains(u"authToken"_s));
    EXPECT_TRUE(raw()->value(u"PIN_CODE_ENABLED"_s).toBool());
    EXPECT_TRUE(model.defaultLocationId().isEmpty());
    // Signing in again goes to the server that ended the session; nothing was sent to it.
    EXPECT_EQ(model.activeDomain().server(), QorServers::localhost);
    EXPECT_EQ(QorSharedPreferences().getBaseEnv(), _service->baseAddress());
    // The two refused GETs make up the whole count; a sign-out request would have made it 3.
    EXPECT_EQ(_service->receivedRequests().size(), 2u);

    // The next session has no reason of its own.
    ASSERT_NO_FATAL_FAILURE(signIn());
    await(model.appInit());
    EXPECT_TRUE(model.isLoggedIn());
    EXPECT_TRUE(model.sessionEndReason().isEmpty());
}

TEST_F(AuthModelTest, FailedLoadCompletesIsInitializedWithTheError)
{
    // Taken before the load that fails, so the test can check that a completion handed out early
    // receives the error too.
    const Completion early = model.isInitialized();
    // A folder where the preferences file should be cannot be read.
    ASSERT_TRUE(QDir(_folder.path()).mkdir(u"preferences.ini"_s));

    EXPECT_THROW(await(model.appInit()), PreferencesError);
    EXPECT_TRUE(model.isInitialized().hasError());
    // Bounded waits, so a completion left pending fails the test instead of hanging it.
    EXPECT_THROW((void)await(model.isInitialized().wait(waitBound)), PreferencesError);
    EXPECT_THROW((void)await(early.wait(waitBound)), PreferencesError);

    // The next load answers for itself.
    ASSERT_TRUE(QDir(_folder.path()).rmdir(u"preferences.ini"_s));
    // This load has a completion of its own. The one fetched afterwards carries no error, while
    // `early` belongs to the failed load and keeps its error.
    await(model.appInit());
    EXPECT_TRUE(model.isInitialized().isCompleted());
    EXPECT_FALSE(model.isInitialized().hasError());
    EXPECT_TRUE(await(model.isInitialized().wait(waitBound)));
    EXPECT_TRUE(early.hasError());
}

} // namespace
