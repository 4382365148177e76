#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_entities/user_profile.h>

#include <QCoro/QCoroTask>
#include <QString>
#include <QtGlobal>

/// The session's snapshot of the user's settings. `init` loads it from the preferences; the
/// operations write changes through and apply the rules for the default and current location
/// when a profile arrives. Every operation fails with PreferencesError when the preferences
/// cannot be opened.
///
/// The operations are tasks, but none of them suspends: each one has done its work when it
/// returns, so none outlives the object.
class UserSettings
{
public:
    UserSettings() = default;
    Q_DISABLE_COPY_MOVE(UserSettings)

    /// Reloads every field from the preferences.
    QCoro::Task<> init();

    /// "current_location", or "default_location" when that is empty.
    QCoro::Task<QString> fetchLocationId() const;
    QCoro::Task<QString> fetchDefaultLocationId() const;
    QCoro::Task<QString> fetchSessionToken() const;
    QCoro::Task<QString> fetchPinCode() const;
    QCoro::Task<QString> getDomain() const;
    QCoro::Task<QorServers> getServer() const;
    QCoro::Task<QString> getProxy() const;

    /// Always true.
    QCoro::Task<bool> updateSessionLocation(const QString &id);
    /// Always true.
    QCoro::Task<bool> changeDefaultLocation(const QString &id);

    /// Keeps the profile, makes sure the default location is one of the profile's, makes it the
    /// current location and reloads.
    QCoro::Task<> setUserProfile(const UserProfile &profile);
    /// Switches PIN use on and stores `pin` (the empty text clears it).
    QCoro::Task<> updatePinCode(const QString &pin);
    /// Switches PIN use and biometrics off in the preferences; the fields keep their values
    /// until the next `init`.
    QCoro::Task<> setPinCodeCheck();
    QCoro::Task<> setBiometricsCheck();
    /// The production server, live, no proxy.
    QCoro::Task<> setDomain();
    /// Clears the stored landing page.
    QCoro::Task<> setAppLandingPage();
    /// The sign-out reset: locations, PIN settings, token, column lists, server and landing
    /// page, then a reload. The profile stays.
    QCoro::Task<> clearData();
    /// The reset of a session the server ended: as clearData(), but the server and proxy the
    /// user chose stay, since signing in again goes to the server that ended it.
    QCoro::Task<> clearSession();

    [[nodiscard]] const UserProfile &userProfile() const { return _userProfile; }
    [[nodiscard]] const QString &currentLocationId() const { return _currentLocationId; }
    [[nodiscard]] const QString &defaultLocationId() const { return _defaultLocationId; }
    [[nodiscard]] const QString &token() const { return _token; }
    [[nodiscard]] const QString &appLandingPage() const { return _appLandingPage; }
    // Meaningful only after the first init.
    [[nodiscard]] bool usesPinCode() const { return _usesPinCode; }
    [[nodiscard]] bool usesBiometrics() const { return _usesBiometrics; }
    [[nodiscard]] bool pinIsSet() const { return _pinIsSet; }
    [[nodiscard]] const QString &activeDomain() const { return _activeDomain; }
    [[nodiscard]] QorServers server() const { return _server; }
    [[nodiscard]] const QString &proxyIp() const { return _proxyIp; }

private:
    // The work of the tasks above. They call one another directly, so no task waits on another
    // and nothing runs between the steps of a sequence.
    void load();
    void storeSessionLocation(const QString &id);
    void storeDefaultLocation(const QString &id);
    void storeBiometricsOff();
    /// Locations, PIN settings, token and column lists as the sign-out leaves them.
    void clearSessionValues();
    void storeProductionDomain();
    [[nodiscard]] QString landingPage(const QString &stored, const QString &fixedProfileId) const;

    UserProfile _userProfile = UserProfile::placeholder();
    QString _currentLocationId;
    QString _defaultLocationId;
    QString _token;
    QString _appLandingPage = QStringLiteral("/home");
    bool _usesPinCode = false;
    bool _usesBiometrics = false;
    bool _pinIsSet = false;
    QString _activeDomain;
    QorServers _server = QorServers::live;
    QString _proxyIp;
};
