/*
 * Exercises UserSettings against a real preferences.ini in a temporary folder. Stored values go in
 * through QorSharedPreferences or directly through raw(), and results are checked both in the
 * settings object's getters and in the file. The plain getters answer from a snapshot held in
 * memory, while the fetch calls read the store again. A value written behind the object's back
 * therefore reaches the getters only after another init(), and this is why the order of writes and
 * awaits matters in these tests.
 */
#include <qor_entities/json.h>
#include <qor_user_settings/qor_user_data.h>

#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

class UserSettingsTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The directory is static state shared by the whole process, so it has to be set before a
        // test creates its first preferences object.
        QorSharedPreferences::setStorageDirectory(tempPath());
    }
    void TearDown() override { QorSharedPreferences::setStorageDirectory({}); }

    // Each call opens the file afresh. When used as a temporary, as in raw()->setValue(...), the
    // QSettings is destroyed at the end of the statement, which writes the value out before the
    // next line runs.
    [[nodiscard]] std::unique_ptr<QSettings> raw() const
    {
        return std::make_unique<QSettings>(tempPath(u"preferences.ini"_s), QSettings::IniFormat);
    }

    // A profile with a default location and roles at the given locations.
    static UserProfile profile(
        const QString &id, const QString &defaultLocation, const QStringList &roleLocations)
    {
        // Starting from an explicit array makes a profile without roles carry an empty list rather
        // than a JSON null.
        Json locations = Json::array();
        for (const QString &location : roleLocations)
            locations.push_back({{"location", location.toStdString()}});
        return UserProfile::fromJson({{"_id", id.toStdString()},
            {"defaultLocation", defaultLocation.toStdString()}, {"locations", locations}});
    }

    // Constructed with the fixture, before SetUp() chooses the folder, so the tests rely on the
    // store being located when a call is made and not at construction.
    UserSettings settings;
};

TEST_F(UserSettingsTest, InitLoadsEveryFieldAndFallsBackToTheDefaultLocation)
{
    {
        // No current location is set here, so the D expected from currentLocationId() has to come
        // from the default.
        QorSharedPreferences prefs;
        prefs.setDefaultLocation(u"D"_s);
        prefs.saveAuthToken(u"t-1"_s);
        prefs.setPinEnabled(true);
        prefs.changePinCode(u"1234"_s);
        prefs.saveBaseEnv(u"https://stage.example"_s, u"proxy:1"_s, QorServers::stage);
    }
    raw()->setValue(u"PIN_CODE_TOUCH_ENABLED"_s, true);
    await(settings.init());

    EXPECT_EQ(settings.currentLocationId(), u"D"_s);
    EXPECT_EQ(settings.defaultLocationId(), u"D"_s);
    EXPECT_EQ(settings.token(), u"t-1"_s);
    EXPECT_TRUE(settings.usesPinCode());
    EXPECT_TRUE(settings.usesBiometrics());
    EXPECT_TRUE(settings.pinIsSet());
    EXPECT_EQ(settings.appLandingPage(), u"/home"_s);
    EXPECT_EQ(settings.activeDomain(), u"https://stage.example"_s);
    EXPECT_EQ(settings.server(), QorServers::stage);
    EXPECT_EQ(settings.proxyIp(), u"proxy:1"_s);

    EXPECT_EQ(await(settings.fetchLocationId()), u"D"_s);
    // Changed through a separate object with no init() afterwards: fetchLocationId() must see C,
    // while the default stays D.
    QorSharedPreferences().changeLocation(u"C"_s);
    EXPECT_EQ(await(settings.fetchLocationId()), u"C"_s);
    EXPECT_EQ(await(settings.fetchDefaultLocationId()), u"D"_s);
    EXPECT_EQ(await(settings.fetchSessionToken()), u"t-1"_s);
    EXPECT_EQ(await(settings.fetchPinCode()), u"1234"_s);
    EXPECT_EQ(await(settings.getDomain()), u"https://stage.example"_s);
    EXPECT_EQ(await(settings.getServer()), QorServers::stage);
    EXPECT_EQ(await(settings.getProxy()), u"proxy:1"_s);
}

struct ProfileCase
{
    // Becomes part of the test's name, so it must be unique and hold nothing but letters, digits
    // and underscores.
    const char *name;
    const char16_t *storedDefault;
    const char16_t *profileDefault;
    QStringList roles;
    const char16_t *expected;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add that base a second time.
class ProfileLocations : public UserSettingsTest, public ::testing::WithParamInterface<ProfileCase>
{
};

// The candidate is the stored default, or the profile's default when none is stored. If the
// profile has roles and the candidate is not among them, the first role wins.
TEST_P(ProfileLocations, DefaultBecomesOneOfTheProfilesAndCurrent)
{
    const auto &c = GetParam();
    QorSharedPreferences().setDefaultLocation(QString::fromUtf16(c.storedDefault));
    // Differs from every expected value, so a current location left untouched cannot pass.
    QorSharedPreferences().changeLocation(u"elsewhere"_s);
    await(settings.init());

    const UserProfile user = profile(u"u1"_s, QString::fromUtf16(c.profileDefault), c.roles);
    await(settings.setUserProfile(user));

    const QString expected = QString::fromUtf16(c.expected);
    EXPECT_TRUE(settings.userProfile().isSameObject(user));
    EXPECT_EQ(settings.defaultLocationId(), expected);
    EXPECT_EQ(settings.currentLocationId(), expected);
    // The choice must reach the store too, or the next init() would bring the old locations back.
    EXPECT_EQ(QorSharedPreferences().defaultLocation(), expected);
    EXPECT_EQ(QorSharedPreferences().currentLocation(), expected);
}

// For example, stored D1 is not in {R1, R2}, so R1 wins; with nothing stored and no roles, the
// profile's D2 stands; with nothing stored and profile default R2 in {R1, R2}, R2 is kept although
// it is not first.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileLocations,
    ::testing::Values(
        ProfileCase {"StoredDefaultNotARole", u"D1", u"D2", {u"R1"_s, u"R2"_s}, u"R1"},
        ProfileCase {"StoredDefaultIsARole", u"R2", u"D2", {u"R1"_s, u"R2"_s}, u"R2"},
        ProfileCase {"NoRolesEmptyDefault", u"", u"D2", {}, u"D2"},
        ProfileCase {"NoRolesKeepsStoredDefault", u"D1", u"D2", {}, u"D1"},
        ProfileCase {"EmptyDefaultNotARole", u"", u"D2", {u"R1"_s}, u"R1"},
        ProfileCase {"EmptyDefaultIsARole", u"", u"R2", {u"R1"_s, u"R2"_s}, u"R2"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserSettingsTest, LandingPageRule)
{
    await(settings.init());
    EXPECT_EQ(settings.appLandingPage(), u"/home"_s);

    // Only the one configured account lands on the transport routes, and only without a
    // stored page.
    const QString fixedId = QorSharedPreferences().landingPageProfileId();
    await(settings.setUserProfile(profile(fixedId, u"D"_s, {})));
    EXPECT_EQ(settings.appLandingPage(), u"/transportRoutes"_s);
    // The matching profile is still set, so this shows a stored page outranking the profile id.
    raw()->setValue(u"LANDING_PAGE"_s, u"/items"_s);
    await(settings.init());
    EXPECT_EQ(settings.appLandingPage(), u"/items"_s);

    // Without this reset, /items would still win over the rule for the next profile.
    await(settings.setAppLandingPage());
    await(settings.setUserProfile(profile(u"aaaaaaaaaaaaaaaaaaaaaaaa"_s, u"D"_s, {})));
    EXPECT_EQ(settings.appLandingPage(), u"/home"_s);

    // Now the configured id equals that of the profile set above, which init() must leave in place
    // for the page to change.
    raw()->setValue(u"deployment/landingPageProfileId"_s, u"aaaaaaaaaaaaaaaaaaaaaaaa"_s);
    await(settings.init());
    EXPECT_EQ(settings.appLandingPage(), u"/transportRoutes"_s);
}

// No profile is set, and a blank configured id must not count as matching that absence.
TEST_F(UserSettingsTest, EmptyProfileIdNeverMatchesTheFixedId)
{
    raw()->setValue(u"deployment/landingPageProfileId"_s, QString());
    await(settings.init());
    EXPECT_EQ(settings.appLandingPage(), u"/home"_s);
}

TEST_F(UserSettingsTest, PinOperations)
{
    await(settings.init());
    // An empty code leaves PIN use enabled but no PIN set; the two states are tracked separately.
    await(settings.updatePinCode(QString()));
    EXPECT_TRUE(settings.usesPinCode());
    EXPECT_FALSE(settings.pinIsSet());
    EXPECT_TRUE(QorSharedPreferences().hasPinEnabled());

    await(settings.updatePinCode(u"9876"_s));
    EXPECT_TRUE(settings.pinIsSet());
    EXPECT_EQ(QorSharedPreferences().appPinCode(), u"9876"_s);

    raw()->setValue(u"PIN_CODE_TOUCH_ENABLED"_s, true);
    await(settings.init());
    // Called without arguments, it switches off both PIN and touch in the store.
    await(settings.setPinCodeCheck());
    EXPECT_FALSE(QorSharedPreferences().hasPinEnabled());
    EXPECT_FALSE(QorSharedPreferences().hasTouchEnabled());
    // The snapshot changes only with the next init.
    EXPECT_TRUE(settings.usesPinCode());
    EXPECT_TRUE(settings.usesBiometrics());
    await(settings.init());
    EXPECT_FALSE(settings.usesPinCode());
    EXPECT_FALSE(settings.usesBiometrics());
}

TEST_F(UserSettingsTest, ClearDataResetsTheSessionButKeepsTheProfile)
{
    {
        QorSharedPreferences prefs;
        prefs.saveBaseEnv(u"http://localhost:8080"_s, u"p:1"_s, QorServers::localhost);
        prefs.saveAuthToken(u"t-1"_s);
        prefs.changePinCode(u"1234"_s);
        prefs.setShipmentElements({u"a"_s});
        prefs.setRequestElements({u"b"_s});
        prefs.setTransportRouteElements({u"c"_s});
    }
    raw()->setValue(u"PIN_CODE_TOUCH_ENABLED"_s, true);
    raw()->setValue(u"LANDING_PAGE"_s, u"/items"_s);
    const UserProfile user = profile(u"u1"_s, u"D"_s, {u"D"_s});
    // Makes D the default and current location, so clearData() has something to blank.
    await(settings.setUserProfile(user));

    await(settings.clearData());

    const auto file = raw();
    EXPECT_EQ(file->value(u"base_env"_s), QVariant(u"https://api.orvane.example"_s));
    EXPECT_EQ(file->value(u"server_name"_s), QVariant(u"live"_s));
    EXPECT_EQ(file->value(u"PROXY"_s), QVariant(QString()));
    EXPECT_TRUE(file->value(u"PIN_CODE_ENABLED"_s).toBool());
    EXPECT_FALSE(file->value(u"PIN_CODE_TOUCH_ENABLED"_s).toBool());
    EXPECT_EQ(file->value(u"PIN_CODE"_s), QVariant(QString()));
    // The token's key must be gone altogether. Keys compared with QVariant(QString()) must still
    // exist, because a missing key reads as an invalid QVariant, which is not equal to it.
    EXPECT_FALSE(file->contains(u"authToken"_s));
    EXPECT_EQ(file->value(u"current_location"_s), QVariant(QString()));
    EXPECT_EQ(file->value(u"default_location"_s), QVariant(QString()));
    for (const QString &key :
        {u"SHIPMENT_TABLE"_s, u"REQUESTS_TABLE"_s, u"TRANSPORT_ROUTES_TABLE"_s})
        EXPECT_EQ(file->value(key), QVariant(QString())) << key.toStdString();
    EXPECT_EQ(file->value(u"LANDING_PAGE"_s), QVariant(QString()));

    EXPECT_TRUE(settings.userProfile().isSameObject(user));
    // No init() comes in between, so clearData() has to reset the snapshot itself.
    EXPECT_EQ(settings.token(), QString());
    EXPECT_EQ(settings.currentLocationId(), QString());
    EXPECT_EQ(settings.defaultLocationId(), QString());
    EXPECT_TRUE(settings.usesPinCode());
    EXPECT_FALSE(settings.pinIsSet());
    EXPECT_EQ(settings.server(), QorServers::live);
    EXPECT_EQ(settings.activeDomain(), u"https://api.orvane.example"_s);
    EXPECT_EQ(settings.appLandingPage(), u"/home"_s);
}

TEST_F(UserSettingsTest, StoreThatCannotBeOpenedFailsTheTask)
{
    // A folder occupying the file's name makes opening fail whatever the user's permissions.
    ASSERT_TRUE(QDir(tempPath()).mkdir(u"preferences.ini"_s));
    EXPECT_THROW(await(settings.init()), PreferencesError);
    EXPECT_THROW(await(settings.updateSessionLocation(u"L"_s)), PreferencesError);
}

} // namespace
