/*
 * Moves the user's settings between the preferences and the fields that mirror them in memory. The
 * fetch and get tasks read the preferences directly and leave the fields alone, while load()
 * refreshes the fields from what is stored. The profile is the exception: it is kept in memory
 * only, and load() uses it to choose the landing page. A new profile and the two resets write
 * their changes first and call load() last, so the fields end up matching the store.
 */
#include "qor_user_settings/qor_user_data.h"

#include <qor_shared_preferences/qor_shared_preferences.h>

#include <algorithm>

using namespace Qt::StringLiterals;

QCoro::Task<> UserSettings::init()
{
    load();
    co_return;
}

QCoro::Task<QString> UserSettings::fetchLocationId() const
{
    const QString current = QorSharedPreferences().currentLocation();
    // With no current location stored and "loc-a" as the default, this gives "loc-a".
    co_return current.isEmpty() ? QorSharedPreferences().defaultLocation() : current;
}

QCoro::Task<QString> UserSettings::fetchDefaultLocationId() const
{
    co_return QorSharedPreferences().defaultLocation();
}

QCoro::Task<QString> UserSettings::fetchSessionToken() const
{
    co_return QorSharedPreferences().authToken();
}

QCoro::Task<QString> UserSettings::fetchPinCode() const
{
    co_return QorSharedPreferences().appPinCode();
}

QCoro::Task<QString> UserSettings::getDomain() const
{
    co_return QorSharedPreferences().getBaseEnv();
}

QCoro::Task<QorServers> UserSettings::getServer() const
{
    co_return QorSharedPreferences().getServer();
}

QCoro::Task<QString> UserSettings::getProxy() const
{
    co_return QorSharedPreferences().getProxyIp();
}

QCoro::Task<bool> UserSettings::updateSessionLocation(const QString &id)
{
    storeSessionLocation(id);
    // The result carries no failure: an exception from the store reaches whoever awaits the task
    // instead of a false.
    co_return true;
}

QCoro::Task<bool> UserSettings::changeDefaultLocation(const QString &id)
{
    storeDefaultLocation(id);
    co_return true;
}

QCoro::Task<> UserSettings::setUserProfile(const UserProfile &profile)
{
    // Has to come before load(), which compares this profile's id when it picks the landing page.
    _userProfile = profile;
    if (_defaultLocationId.isEmpty())
        storeDefaultLocation(profile.defaultLocation());
    const auto &roles = profile.locations();
    // Tests the default as it stands now, which may be the one just taken from the profile.
    const bool defaultIsARole = std::any_of(roles.begin(), roles.end(),
        [this](const LocationRole &role) { return role.location().id() == _defaultLocationId; });
    // With default "loc-x" and roles for "loc-a" and "loc-b", the default becomes "loc-a". A
    // profile without roles leaves the default as it is.
    if (!roles.isEmpty() && !defaultIsARole)
        storeDefaultLocation(roles.first().location().id());
    // Every profile load makes the default location the current one.
    storeSessionLocation(_defaultLocationId);
    load();
    co_return;
}

QCoro::Task<> UserSettings::updatePinCode(const QString &pin)
{
    {
        QorSharedPreferences prefs;
        prefs.changePinCode(pin);
        prefs.setPinEnabled(true);
    }
    // Only once stored: a PIN the store refused must not count as set, or the next entry would
    // be checked against a PIN that does not exist.
    _usesPinCode = true;
    // After an empty pin, PIN use is on while no PIN is set.
    _pinIsSet = !pin.isEmpty();
    co_return;
}

QCoro::Task<> UserSettings::setPinCodeCheck()
{
    storeBiometricsOff();
    QorSharedPreferences().setPinEnabled(false);
    co_return;
}

QCoro::Task<> UserSettings::setBiometricsCheck()
{
    storeBiometricsOff();
    co_return;
}

QCoro::Task<> UserSettings::setDomain()
{
    storeProductionDomain();
    co_return;
}

QCoro::Task<> UserSettings::setAppLandingPage()
{
    QorSharedPreferences().changeAppLandingPage();
    co_return;
}

QCoro::Task<> UserSettings::clearData()
{
    clearSessionValues();
    storeProductionDomain();
    QorSharedPreferences().changeAppLandingPage();
    // The profile survives the reset, so it still decides between the two built-in landing pages
    // here.
    load();
    co_return;
}

QCoro::Task<> UserSettings::clearSession()
{
    clearSessionValues();
    QorSharedPreferences().changeAppLandingPage();
    load();
    co_return;
}

void UserSettings::clearSessionValues()
{
    {
        QorSharedPreferences prefs;
        prefs.changeLocation(QString());
        prefs.setDefaultLocation(QString());
        // PIN use stays on while the PIN itself is emptied, the same state that updatePinCode
        // leaves for an empty pin.
        prefs.setPinEnabled(true);
        prefs.changePinCode(QString());
        prefs.setTouchEnabled();
        prefs.removeAuthToken();
        prefs.setRequestElements({});
        prefs.setShipmentElements({});
        prefs.setTransportRouteElements({});
    }
}

void UserSettings::load()
{
    // A fresh wrapper for every value, so each one is read from the store anew.
    const QString current = QorSharedPreferences().currentLocation();
    // The field may hold the default location while the stored current one is empty.
    _currentLocationId = current.isEmpty() ? QorSharedPreferences().defaultLocation() : current;
    _defaultLocationId = QorSharedPreferences().defaultLocation();
    _token = QorSharedPreferences().authToken();
    _usesPinCode = QorSharedPreferences().hasPinEnabled();
    _usesBiometrics = QorSharedPreferences().hasTouchEnabled();
    {
        const QorSharedPreferences prefs;
        _appLandingPage = landingPage(prefs.appLandingPage(), prefs.landingPageProfileId());
    }
    // Only whether a PIN exists is kept in memory; the PIN itself is read through fetchPinCode().
    _pinIsSet = !QorSharedPreferences().appPinCode().isEmpty();
    _activeDomain = QorSharedPreferences().getBaseEnv();
    _server = QorSharedPreferences().getServer();
    _proxyIp = QorSharedPreferences().getProxyIp();
}

void UserSettings::storeSessionLocation(const QString &id)
{
    _currentLocationId = id;
    QorSharedPreferences().changeLocation(id);
}

void UserSettings::storeDefaultLocation(const QString &id)
{
    _defaultLocationId = id;
    QorSharedPreferences().setDefaultLocation(id);
}

void UserSettings::storeBiometricsOff()
{
    // Called without an argument, this switches biometrics off.
    QorSharedPreferences().setTouchEnabled();
}

void UserSettings::storeProductionDomain()
{
    QorSharedPreferences prefs;
    prefs.saveBaseEnv(prefs.productionAddress(), QString(), QorServers::live);
}

QString UserSettings::landingPage(const QString &stored, const QString &fixedProfileId) const
{
    // A stored page wins over the profile's rule.
    if (!stored.isEmpty())
        return stored;
    const QString &id = _userProfile.id();
    // The check for an empty id keeps a profile without one from matching an equally empty
    // fixedProfileId and landing on the transport routes.
    if (!id.isEmpty() && id == fixedProfileId)
        return u"/transportRoutes"_s;
    return u"/home"_s;
}
