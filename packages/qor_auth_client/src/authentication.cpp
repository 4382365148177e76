#include "qor_auth_client/authentication.h"

#include <qor_core_support/detach.h>

#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcAuth, "orvane.auth")
} // namespace

// The settings' tasks never suspend (they have done their work when they return), so only the
// server calls can outlive the model; the coroutines check for that after each of them.

AuthModel::AuthModel(QObject *parent)
    : ChangeNotifier(parent)
{ }

AuthModel::~AuthModel() = default;

QList<LocationRole> AuthModel::locations() const
{
    // The profile is shared and never changes, so the order is the copy's.
    QList<LocationRole> roles = _settings.userProfile().locations();
    std::stable_sort(roles.begin(), roles.end(), [](const LocationRole &a, const LocationRole &b) {
        return QString::compare(a.location().name(), b.location().name(), Qt::CaseSensitive) < 0;
    });
    return roles;
}

QCoro::Task<> AuthModel::appInit()
{
    // A new completion only once the last one has finished, so isInitialized() answers for
    // this call; the pending one made at construction is completed by the first load instead,
    // so whoever took it early is released rather than left waiting for ever.
    if (_appInitialization.isCompleted())
        _appInitialization = Completion();
    Completion initialization = _appInitialization;
    try {
        co_await _settings.init();
    } catch (...) {
        // Start-up waits on this: it must learn of the failure rather than wait for ever.
        initialization.completeWithError(std::current_exception());
        throw;
    }
    if (!initialization.isCompleted())
        initialization.complete();
    if (isLoggedIn())
        _sessionEndReason.clear();
}

QCoro::Task<> AuthModel::initSettings()
{
    co_await _settings.init();
}

QCoro::Task<UserProfile> AuthModel::getUserProfile()
{
    const QString token = co_await _settings.fetchSessionToken();
    if (_settings.token().isEmpty())
        notifyListeners();
    const QPointer<AuthModel> self(this);
    QCoro::Task<UserProfile> fetch = _client.fetchProfile(token);
    const UserProfile profile = co_await std::move(fetch);
    if (!self)
        co_return profile;
    co_await _settings.setUserProfile(profile);
    co_return _settings.userProfile();
}

QCoro::Task<Location> AuthModel::changeSessionLocation(const QString &id)
{
    const QString locationId = id;
    co_await _settings.updateSessionLocation(locationId);
    co_return fetchLocationById(locationId);
}

Location AuthModel::fetchLocationById(const QString &id) const
{
    for (const LocationRole &role : _settings.userProfile().locations()) {
        if (role.location().id() == id)
            return role.location();
    }
    return Location::placeholder();
}

QCoro::Task<> AuthModel::setDefaultLocation(const QString &id)
{
    const QString locationId = id;
    co_await _settings.changeDefaultLocation(locationId);
    notifyListeners();
}

QCoro::Task<bool> AuthModel::confirmPinCode(const QString &pin)
{
    const QString entered = pin;
    const QString stored = co_await _settings.fetchPinCode();
    co_return stored == entered;
}

QCoro::Task<> AuthModel::setPinCode(const QString &pin)
{
    const QString newPin = pin;
    co_await _settings.updatePinCode(newPin);
}

QCoro::Task<> AuthModel::togglePinCode()
{
    co_await _settings.setPinCodeCheck();
}

QCoro::Task<> AuthModel::logout()
{
    const QString token = _settings.token();
    _didAuthenticate = false;
    const QPointer<AuthModel> self(this);
    // A 401 to the sign-out's own request is no session ended by the server.
    _endingSession = true;

    // The session ends before the store is reset: the reset points the server address at
    // production, and the token must go to the server that issued it, not to another one.
    std::exception_ptr endError;
    try {
        QCoro::Task<> end = _client.endSession(token);
        co_await std::move(end);
    } catch (...) {
        endError = std::current_exception();
    }

    // The local reset happens whatever the server answered, so a signed-out device never keeps
    // the token.
    std::exception_ptr resetError;
    try {
        if (self) {
            co_await self->_settings.clearData();
        } else {
            UserSettings store;
            co_await store.clearData();
        }
    } catch (...) {
        resetError = std::current_exception();
    }

    if (self) {
        self->_endingSession = false;
        self->notifyListeners();
    }
    // A failed reset matters more than a failed request: it leaves the session on the device.
    if (resetError)
        std::rethrow_exception(resetError);
    if (endError)
        std::rethrow_exception(endError);
}

void AuthModel::sessionRefused(const QString &token)
{
    if (token.isEmpty() || token != _settings.token() || _endingSession)
        return;
    _endingSession = true;
    // Not from inside the request that was refused: its caller gets its failure first, and the
    // listeners change pages from a turn of their own.
    QMetaObject::invokeMethod(
        this, [this] { detach(endRefusedSession()); }, Qt::QueuedConnection);
}

QCoro::Task<> AuthModel::endRefusedSession()
{
    // The server has already ended the session, so nothing goes to it: a sign-out request
    // would only be refused in turn.
    _didAuthenticate = false;
    _sessionEndReason = u"error.session_ended"_s;
    try {
        co_await _settings.clearSession();
    } catch (const std::exception &error) {
        qCWarning(lcAuth) << "the ended session could not be cleared from this device:"
                          << error.what();
    }
    _endingSession = false;
    notifyListeners();
}
