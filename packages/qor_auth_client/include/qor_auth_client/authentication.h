#pragma once

#include <qor_auth_api/auth_v1.h>
#include <qor_constants/qor_constants.h>
#include <qor_core_support/change_notifier.h>
#include <qor_core_support/completion.h>
#include <qor_entities/location.h>
#include <qor_entities/user_profile.h>
#include <qor_user_settings/qor_user_data.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

/// The server environment and proxy the server-choice form shows as active.
class Domain
{
public:
    Domain(QorServers server, const QString &proxy)
        : _server(server)
        , _proxy(proxy)
    { }

    [[nodiscard]] QorServers server() const { return _server; }
    [[nodiscard]] const QString &proxy() const { return _proxy; }

private:
    QorServers _server;
    QString _proxy;
};

/// The session of the signed-in user. It owns the user settings, loads the profile from the
/// server, tells start-up and sign-in whether a token, a PIN and a default location exist,
/// keeps the current and default location, and signs out.
///
/// The getters answer from the loaded settings and read no store; those of loaded values mean
/// something only once isInitialized() has completed.
class AuthModel : public ChangeNotifier
{
    Q_OBJECT
public:
    explicit AuthModel(QObject *parent = nullptr);
    ~AuthModel() override;

    /// Completes when the settings of the latest appInit() have loaded, or with the error that
    /// kept them from loading.
    [[nodiscard]] Completion isInitialized() const { return _appInitialization; }
    [[nodiscard]] bool isLoggedIn() const { return !_settings.token().isEmpty(); }
    /// True without PIN use; with it, only once the PIN has been confirmed in this run.
    [[nodiscard]] bool isAuthenticated() const
    {
        return _settings.usesPinCode() ? _didAuthenticate : true;
    }
    [[nodiscard]] bool usesPinCode() const { return _settings.usesPinCode(); }
    [[nodiscard]] bool pinCodeIsSet() const { return _settings.pinIsSet(); }
    [[nodiscard]] bool usesBiometrics() const { return _settings.usesBiometrics(); }
    [[nodiscard]] const QString &sessionToken() const { return _settings.token(); }
    [[nodiscard]] const QString &locationId() const { return _settings.currentLocationId(); }
    [[nodiscard]] const QString &defaultLocationId() const { return _settings.defaultLocationId(); }
    [[nodiscard]] const QString &landingPage() const { return _settings.appLandingPage(); }
    /// The profile last loaded (the placeholder before the first getUserProfile()).
    [[nodiscard]] const UserProfile &userProfile() const { return _settings.userProfile(); }
    /// The profile's location roles ordered by location name, by character code (upper case
    /// before lower case).
    [[nodiscard]] QList<LocationRole> locations() const;
    [[nodiscard]] Domain activeDomain() const
    {
        return Domain(_settings.server(), _settings.proxyIp());
    }

    /// Marks the stored PIN as entered in this run; the sign-in model calls it.
    void didAuthenticate(bool value) { _didAuthenticate = value; }

    /// Loads the settings and completes a new isInitialized() with the outcome; a failure also
    /// reaches the caller.
    QCoro::Task<> appInit();
    QCoro::Task<> initSettings();
    /// Loads the profile with the stored token, lets the settings take its locations and
    /// returns the kept profile. Notifies first when no token is loaded.
    QCoro::Task<UserProfile> getUserProfile();
    /// Makes `id` the current location; returns it as fetchLocationById() does.
    QCoro::Task<Location> changeSessionLocation(const QString &id);
    /// The location of the profile's first role at `id`, or the placeholder location.
    [[nodiscard]] Location fetchLocationById(const QString &id) const;
    /// Stores the default location, then notifies.
    QCoro::Task<> setDefaultLocation(const QString &id);
    /// True when `pin` is the stored PIN, read anew.
    QCoro::Task<bool> confirmPinCode(const QString &pin);
    QCoro::Task<> setPinCode(const QString &pin);
    /// Switches PIN use and biometrics off in the store; the getters change with the next load.
    QCoro::Task<> togglePinCode();
    /// Ends the session on its server, resets the stored session (locations, PIN settings,
    /// token, column lists, landing page, production server without proxy) and notifies. The
    /// local reset happens also when the server cannot be reached; then the error is raised
    /// again after the notification.
    QCoro::Task<> logout();

    /// The server refused `token` (a 401 to a signed-in request). When it is this session's
    /// token, the session ends on this device as a sign-out leaves it, but with the server
    /// choice kept and nothing sent to the server, and listeners are told; sessionEndReason()
    /// then says why. Another token (an earlier session's request answered late) or a session
    /// already ending changes nothing.
    void sessionRefused(const QString &token);
    /// The error key pair's title key of why the session ended without the user signing out
    /// ("error.session_ended"); empty when it did not, and again once a new session is loaded.
    [[nodiscard]] const QString &sessionEndReason() const { return _sessionEndReason; }

private:
    QCoro::Task<> endRefusedSession();

    AuthV1 _client;
    UserSettings _settings;
    bool _didAuthenticate = false;
    Completion _appInitialization;
    bool _endingSession = false;
    QString _sessionEndReason;
};
