/*
 * Drives the sign-in page: it holds the e-mail, password and proxy fields, decides which form is
 * up and turns failures into translation keys for the error area. init() picks the form from the
 * session; a password sign-in stores the token, reloads the session and moves on to the PIN step,
 * where an accepted PIN or biometric check starts a timer that finally reports the user as
 * authenticated. Server and proxy changes go through _updateServer(), at once or after a typing
 * pause. Coroutines keep a QPointer to the model and test it after a wait before touching members,
 * because the model may be gone by then.
 */
#include "qor_core/log_in_model.h"

#include "core_log_p.h"

#include <qor_auth_api/auth_v1.h>
#include <qor_auth_client/authentication.h>
#include <qor_core_support/detach.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_custom_http_client/network_proxy.h>
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_language/qor_language.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QPointer>
#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// addToPinCode() starts the check when level() equals this, and drops digits beyond it.
constexpr int pinLength = 4;

// Used when the constructor is given no authenticator. Its "no" to the first question keeps
// canUseBiometrics() false, so init() opens no prompt.
class UnavailableBiometrics final : public BiometricAuthenticator
{
public:
    QCoro::Task<bool> canCheckBiometrics() override { co_return false; }
    QCoro::Task<Outcome> authenticate(const QString &) override
    {
        // The outcome that ends an attempt without a message: authenticateWithBiometrics() just
        // frees the keypad.
        co_return Outcome::platformError;
    }
};

// The widely published general pattern for e-mail addresses; it is matched anywhere in the
// text, so a stray capital before the local part's last characters still passes.
const QRegularExpression &emailPattern()
{
    // Compiled on the first call and shared afterwards, since _checkEmail() matches against it
    // whenever the e-mail text changes.
    static const QRegularExpression pattern(QStringLiteral(
        R"((?:[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*|")"
        R"((?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*"))"
        R"(@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5])"
        R"(|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*)"
        R"([a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))"));
    return pattern;
}

// Turns the server's reason into a key: a body of {"data":{"email":"NOT_FOUND"}} gives
// "core.error_not_found". The shape is tested level by level, so a list, a missing member or a
// non-string value ends in the general key instead of an exception.
QString emailErrorKey(const HttpResponse &response)
{
    try {
        const Json body = Json::parse(response.body.cbegin(), response.body.cend());
        const Json *data = body.is_object() ? json_read::find(body, "data") : nullptr;
        const Json *email = data && data->is_object() ? json_read::find(*data, "email") : nullptr;
        if (email && email->is_string())
            return u"core.error_"_s + json_read::text(*email).toLower();
    } catch (const Json::exception &) {
        // A proxy's or a web server's own error page: nothing the user can act on.
    }
    return u"core.internal_error"_s;
}

// Named because _updateServer() compares the key on show with it, to clear this error and leave
// others standing.
const QString proxyRefusedKey = u"error.proxy_invalid"_s;


} // namespace

namespace qor_core {

FocusHandle::FocusHandle(QObject *parent)
    : QObject(parent)
{ }

FocusHandle::~FocusHandle() = default;

void FocusHandle::requestFocus()
{
    // Counted before the signal goes out, so a directly connected slot already finds this request
    // in the count.
    ++_requests;
    Q_EMIT focusRequested();
}

} // namespace qor_core

// Lets the constructor fall back on a working object, so later code can call _localAuthentication
// without testing for null.
std::unique_ptr<BiometricAuthenticator> BiometricAuthenticator::unavailable()
{
    return std::make_unique<UnavailableBiometrics>();
}

// The session lookup must already find a session, as its result is used here untested. The
// controllers and focus handles are children of the model and go with it.
LogInModel::LogInModel(AuthModelLookup getAuthModel, LanguageModelLookup getLanguageModel,
    std::function<void()> onAuthenticated, std::unique_ptr<BiometricAuthenticator> biometrics,
    LogInTimings timings, QObject *parent)
    : ChangeNotifier(parent)
    , _getAuthModel(std::move(getAuthModel))
    , _getLanguageModel(std::move(getLanguageModel))
    , _onAuthenticated(std::move(onAuthenticated))
    , _localAuthentication(
          biometrics ? std::move(biometrics) : BiometricAuthenticator::unavailable())
    , _client(std::make_unique<AuthV1>())
    , _emailController(new TextEditingController({}, this))
    , _passwordController(new TextEditingController({}, this))
    , _proxyController(new TextEditingController({}, this))
    , _emailFocus(new qor_core::FocusHandle(this))
    , _passwordFocus(new qor_core::FocusHandle(this))
    , _proxyFocus(new qor_core::FocusHandle(this))
{
    _server = _getAuthModel()->activeDomain().server();
    // A repeating confirmation timer would report the sign-in again after every interval.
    for (QTimer *timer : {&_pinResetTimer, &_confirmationTimer, &_proxySaveTimer})
        timer->setSingleShot(true);
    _pinResetTimer.setInterval(timings.pinResetMs);
    _confirmationTimer.setInterval(timings.confirmationMs);
    _proxySaveTimer.setInterval(timings.proxySaveMs);

    // The full entry and the busy flag last until this fires; clearing the flag is what lets
    // addToPinCode() and removeFromPinCode() work again.
    connect(&_pinResetTimer, &QTimer::timeout, this, [this] {
        _pinCode.clear();
        _isAuthenticating = false;
        notifyListeners();
    });
    // The session is told before the callback runs, so whatever the callback starts comes after
    // didAuthenticate(). The callback stays last because it may navigate away from the page this
    // model serves.
    connect(&_confirmationTimer, &QTimer::timeout, this, [this] {
        _pinCode.clear();
        _isAuthenticating = false;
        _getAuthModel()->didAuthenticate(true);
        if (_onAuthenticated)
            _onAuthenticated();
    });
    connect(&_proxySaveTimer, &QTimer::timeout, this, [this] { detach(_updateServer()); });

    // Comes last because a QCoro task runs at once up to its first wait: init() already uses the
    // controllers, the lookups and the timer connections.
    detach(init());
}

LogInModel::~LogInModel() = default;

// The servers for which the proxy field counts. For others hasProxyOption() is false, and with it
// both hasProxyValue() and proxyIsRefused().
const QList<QorServers> &LogInModel::proxyServers()
{
    static const QList<QorServers> servers {
        QorServers::live, QorServers::stage, QorServers::development};
    return servers;
}

// Reads the preferences anew on each call, so an address changed there is picked up by the next
// _updateServer().
QMap<QorServers, QString> LogInModel::serverUrls()
{
    QorSharedPreferences preferences;
    return {
        {QorServers::live, preferences.productionAddress()},
        {QorServers::stage, preferences.stageAddress()},
        {QorServers::development, preferences.developmentAddress()},
        {QorServers::sandbox, preferences.sandboxAddress()},
        // The same on every deployment: the local stand-in on this machine.
        {QorServers::localhost, u"http://localhost:8080"_s},
        {QorServers::proxy, preferences.proxyServerAddress()},
    };
}

QString LogInModel::email() const
{
    return _emailController->text().trimmed();
}

// Trimmed like the e-mail: a password of blanks counts as empty, and login() sends the text
// without blanks at either end.
QString LogInModel::password() const
{
    return _passwordController->text().trimmed();
}

QString LogInModel::proxyAddress() const
{
    return _proxyController->text().trimmed();
}

bool LogInModel::canLogIn() const
{
    return !password().isEmpty() && isValidEmail(email());
}

bool LogInModel::hasProxyOption() const
{
    return proxyServers().contains(_server);
}

// For a server with the proxy option, non-empty text makes exactly one of this and
// proxyIsRefused() true. An empty field makes both false, as it means that no proxy is wanted.
bool LogInModel::hasProxyValue() const
{
    return hasProxyOption() && !proxyAddress().isEmpty() && !proxyIsRefused();
}

bool LogInModel::proxyIsRefused() const
{
    return hasProxyOption() && !proxyAddress().isEmpty()
        && !network_proxy::parseAddress(proxyAddress());
}

// Offered until the first digit is typed; from then on the user has chosen the PIN.
// _canCheckBiometrics is filled in by init(), after the platform has answered.
bool LogInModel::canUseBiometrics() const
{
    return _formContent == FormContents::authentication && _canCheckBiometrics
        && _pinCode.isEmpty();
}

QString LogInModel::translate(const QString &key, bool withParams) const
{
    // error() passes an empty key while there is nothing to report, and the fallback below needs a
    // first character to raise.
    if (key.isEmpty())
        return key;
    TranslateArgs args;
    args.capitalize = true;
    if (withParams)
        args.params = TranslationParams {};
    const LanguageModel *language = _getLanguageModel ? _getLanguageModel() : nullptr;
    // Without a language the key itself is shown with its first letter raised: "core.confirm_pin"
    // becomes "Core.confirm_pin".
    if (!language) {
        QString text = key;
        text[0] = text[0].toUpper();
        return text;
    }
    return language->translate(key, args);
}

QString LogInModel::error() const
{
    return translate(_errorHeaderKey);
}

// A ready-made text, such as the one from timeoutDescription(), wins over the translated message
// key.
QString LogInModel::errorDescription() const
{
    return _errorDescriptionText.isEmpty() ? translate(_errorMessageKey) : _errorDescriptionText;
}

QString LogInModel::authenticationHeaderMessage() const
{
    return translate(_getAuthModel()->pinCodeIsSet() ? u"core.confirm_pin"_s : u"core.setup_pin"_s);
}

// A full entry reads as being validated, and keeps doing so until one of the PIN timers empties
// it.
QString LogInModel::pinCodeDescriptionMessage() const
{
    if (level() == pinLength)
        return translate(u"core.validate_pin"_s, true);
    return translate(
        _getAuthModel()->pinCodeIsSet() ? u"core.enter_pin"_s : u"core.setup_pin"_s, true);
}

// The label follows the same test as cancelAuthentication(): with a PIN set the button signs out
// to the login form, without one it goes on and skips the PIN.
QString LogInModel::cancelAuthenticationMessage() const
{
    return translate(_getAuthModel()->pinCodeIsSet() ? u"core.button_login_screen"_s
                                                     : u"core.button_authentication_screen"_s);
}

bool LogInModel::isValidEmail(const QString &text)
{
    return emailPattern().match(text.trimmed()).hasMatch();
}

// Names the failures that do not depend on what the user typed. An empty result means "none of
// these": startUpErrorKey() and signInErrorKey() ask here first and then apply their own cases. An
// APIException with status 503 gives "error.server_error", one with 404 gives an empty key.
QString LogInModel::failureKey(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const HttpTransportException &failure) {
        switch (failure.reason()) {
        case HttpTransportException::Reason::tls:
            return u"error.certificate_refused"_s;
        case HttpTransportException::Reason::invalidRequest:
            // The address could not even be sent: nothing a connection would change.
            return {};
        case HttpTransportException::Reason::timeout:
            // Reached, but silent: unlike a refused connection, trying again may well work.
            return u"error.server_timeout"_s;
        default:
            return u"error.network_connection"_s;
        }
    } catch (const PreferencesError &) {
        return u"error.settings_unreadable"_s;
    } catch (const InternalServerException &) {
        return u"error.server_error"_s;
    } catch (const APIException &failure) {
        if (failure.statusCode() >= 500)
            return u"error.server_error"_s;
    } catch (...) { }
    return {};
}

// Empty for anything but a timeout, which makes errorDescription() fall back to the translated
// text.
QString LogInModel::timeoutDescription(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const HttpTransportException &failure) {
        if (failure.reason() != HttpTransportException::Reason::timeout)
            return {};
        // A limit of 15000 ms reads "15 s", one of 250 ms reads "0.25 s". Zero or less gives no
        // number worth naming, so the sentence goes without one.
        const qint64 ms = failure.limit().count();
        if (ms <= 0)
            return u"The server did not answer in time."_s;
        // Whole seconds as they are set; a limit a test shortened below that keeps its tenths.
        const QString seconds = ms % 1000 == 0 ? QString::number(ms / 1000)
                                               : QString::number(double(ms) / 1000, 'g', 3);
        return u"The server did not answer within %1 s."_s.arg(seconds);
    } catch (...) { }
    return {};
}

// Gives a non-empty key for whatever it is handed. A 401 or a forbidden answer at start-up means
// the stored session no longer holds, not that a password was wrong. failureKey() gets a copy of
// the pointer, because the same exception is rethrown below.
QString LogInModel::startUpErrorKey(std::exception_ptr error)
{
    if (QString key = failureKey(error); !key.isEmpty())
        return key;
    try {
        std::rethrow_exception(std::move(error));
    } catch (const AccessForbiddenException &) {
        return u"error.session_ended"_s;
    } catch (const APIException &failure) {
        if (failure.statusCode() == 401)
            return u"error.session_ended"_s;
    } catch (...) { }
    return u"core.internal_error"_s;
}

QString LogInModel::signInErrorKey(std::exception_ptr error)
{
    // Only the server's answer to the e-mail and password is a refusal of them.
    if (QString key = failureKey(error); !key.isEmpty())
        return key;
    // The narrower handlers must stay ahead of the APIException one, which would take any type
    // derived from it and call it wrong credentials.
    try {
        std::rethrow_exception(std::move(error));
    } catch (const RateLimitException &) {
        // Said apart from wrong credentials: trying the same password again will not help now.
        return u"error.too_many_requests"_s;
    } catch (const BadApiResponseException &refused) {
        // The client hands a refused sign-in back whole, so too many attempts arrive as a 429.
        const HttpResponse *response = refused.response();
        // A refusal with status 429 asks the user to wait; one with 400, or without a response, is
        // put down to the credentials.
        return response && response->statusCode == 429 ? u"error.too_many_requests"_s
                                                       : u"core.wrong_credentials"_s;
    } catch (const APIException &) {
        return u"core.wrong_credentials"_s;
    } catch (...) {
        return u"core.internal_error"_s;
    }
}

// Does not go through failureKey(), because here the body of the answer can say what is wrong with
// the address. A refused response is therefore read by emailErrorKey(), and exceptions of unknown
// type are reported as a connection problem.
QString LogInModel::resetErrorKey(std::exception_ptr error)
{
    try {
        std::rethrow_exception(std::move(error));
    } catch (const BadApiResponseException &refused) {
        if (const HttpResponse *response = refused.response())
            return emailErrorKey(*response);
        return u"core.internal_error"_s;
    } catch (const APIException &) {
        return u"core.internal_error"_s;
    } catch (const HttpTransportException &failure) {
        return failure.reason() == HttpTransportException::Reason::timeout
            ? u"error.server_timeout"_s
            : u"error.network_connection"_s;
    } catch (...) {
        return u"error.network_connection"_s;
    }
}

// The value cancelAuthentication() hands to setPinCode() when the user goes on without a PIN.
QString LogInModel::withoutPinCode()
{
    return QorSharedPreferences().withoutPinCode();
}

QCoro::Task<> LogInModel::init()
{
    const QPointer<LogInModel> self(this);
    AuthModel *auth = _getAuthModel();
    // Set before the signal is connected; the other way round, loading the stored proxy would
    // count as typing and schedule a save.
    _proxyController->setText(auth->activeDomain().proxy());
    connect(_proxyController, &TextEditingController::textChanged, this,
        &LogInModel::_scheduleProxySave);
    connect(_emailController, &TextEditingController::textChanged, this, &LogInModel::_checkEmail);

    if (!auth->pinCodeIsSet() || !auth->isAuthenticated())
        _formContent = FormContents::authentication;
    // Tested after the PIN state so that it wins: without a token there is no session to unlock,
    // and the login form replaces the authentication form chosen just above.
    if (auth->sessionToken().isEmpty())
        _formContent = FormContents::login;
    // Brought here because the server ended the session: the user is told, not just asked
    // to sign in.
    if (!auth->sessionEndReason().isEmpty())
        _displayError(auth->sessionEndReason());

    if (auth->usesBiometrics()) {
        QCoro::Task<bool> check = _localAuthentication->canCheckBiometrics();
        const bool canCheck = co_await std::move(check);
        if (!self)
            co_return;
        _canCheckBiometrics = canCheck;
    }
    notifyListeners();
    // The prompt opens by itself, without a key press, when the authentication form is up and the
    // platform has agreed. Otherwise the PIN remains.
    if (canUseBiometrics())
        detach(authenticateWithBiometrics());
}

void LogInModel::_checkEmail()
{
    const bool valid = isValidEmail(email());
    if (valid == _validEmail)
        return;
    _validEmail = valid;
    notifyListeners();
}

// The message key is derived from the header: "error.server_error" brings
// "error.server_error_descr". An empty key clears all three fields, even if a description is
// passed, and listeners are told in either case.
void LogInModel::_displayError(const QString &key, const QString &description)
{
    _errorHeaderKey = key;
    _errorMessageKey = key.isEmpty() ? QString() : key + u"_descr"_s;
    _errorDescriptionText = key.isEmpty() ? QString() : description;
    notifyListeners();
}

void LogInModel::toggleLogin()
{
    _displayError({});
    // Submitting the proxy field lands here: store what was typed without waiting for the pause.
    if (_proxySaveTimer.isActive()) {
        _proxySaveTimer.stop();
        // The coroutine runs up to its first wait before returning here, so the preferences are
        // already written; the session reload finishes later.
        detach(_updateServer());
    }
    // The form stays until the proxy is an address or is cleared: leaving it would look as if
    // the typed proxy were in use.
    if (_formContent == FormContents::server && proxyIsRefused()) {
        _displayError(proxyRefusedKey);
        return;
    }
    _formContent = FormContents::login;
    // Focus goes to the first empty field. With both filled, no focus is requested.
    if (email().isEmpty())
        _emailFocus->requestFocus();
    else if (password().isEmpty())
        _passwordFocus->requestFocus();
    notifyListeners();
}

// The error is cleared before the form changes, so a message about one form does not carry over to
// the next.
void LogInModel::toggleForgotPassword()
{
    _displayError({});
    _formContent = FormContents::reset;
    notifyListeners();
}

void LogInModel::toggleAuthentication()
{
    _displayError({});
    _formContent = FormContents::authentication;
    notifyListeners();
}

void LogInModel::toggleServerSettings()
{
    _displayError({});
    _formContent = FormContents::server;
    notifyListeners();
}

void LogInModel::togglePasswordVisibility()
{
    _passwordIsVisible = !_passwordIsVisible;
    notifyListeners();
}

// Tests for empty fields and moves the focus to the first one; the form of the address is
// canLogIn()'s business. Outside the login form the e-mail is enough, which is what reset() relies
// on.
bool LogInModel::_validateInput()
{
    if (email().isEmpty()) {
        _emailFocus->requestFocus();
        return false;
    }
    if (_formContent != FormContents::login)
        return true;
    if (password().isEmpty()) {
        _passwordFocus->requestFocus();
        return false;
    }
    return true;
}

QCoro::Task<> LogInModel::login()
{
    // The flag doubles as a guard against a second submit while a request is out or a PIN step is
    // pending.
    if (_isAuthenticating)
        co_return;
    _displayError({});
    if (!_validateInput()) {
        _displayError(u"error.wrong_input"_s);
        co_return;
    }
    _isAuthenticating = true;
    notifyListeners();

    const QPointer<LogInModel> self(this);
    // Copied because setServer() can change _server during the wait; the token is treated
    // according to the server chosen when the request left.
    const QorServers server = _server;
    QString errorKey;
    QString errorText;
    try {
        QCoro::Task<QString> request = _client->startSession(email(), password());
        QString token = co_await std::move(request);
        if (!self)
            co_return;
        if (server == QorServers::localhost)
            token = QorSharedPreferences().localhostPlaceholderToken();
        // A request that succeeds without a token is still a failure: nothing is saved and the
        // login form stays.
        if (token.isEmpty()) {
            errorKey = u"core.internal_error"_s;
        } else {
            // Saved before the reload, so that appInit() runs with the new token in the
            // preferences.
            QorSharedPreferences().saveAuthToken(token);
            QCoro::Task<> reload = _getAuthModel()->appInit();
            co_await std::move(reload);
            if (!self)
                co_return;
            // Cleared before the form changes: the keypad is drawn from that notification and
            // must not look busy until the first key press.
            _isAuthenticating = false;
            toggleAuthentication();
        }
    } catch (...) {
        // The model may already be gone when an exception arrives, so this block fills locals and
        // calls functions that use no member. Showing the error waits for the test of self below.
        errorKey = signInErrorKey(std::current_exception());
        errorText = timeoutDescription(std::current_exception());
        qCWarning(lcCore) << "Signing in failed; showing" << errorKey;
    }
    if (!self)
        co_return;
    _isAuthenticating = false;
    // The login button shows the wait while the flag holds: its end is told even without an
    // error to show.
    if (!errorKey.isEmpty())
        _displayError(errorKey, errorText);
    else
        notifyListeners();
}

QCoro::Task<> LogInModel::reset()
{
    _displayError({});
    if (!_validateInput()) {
        _displayError(u"core.password_reset_error"_s);
        co_return;
    }
    const QPointer<LogInModel> self(this);
    QString key;
    QString text;
    try {
        QCoro::Task<> request = _client->resetPassword(email());
        co_await std::move(request);
        // Success takes the same route as a failure: the key goes to _displayError(), and the
        // error area shows it.
        key = u"core.password_reset_success"_s;
    } catch (...) {
        key = resetErrorKey(std::current_exception());
        text = timeoutDescription(std::current_exception());
    }
    if (self)
        _displayError(key, text);
}

// _server changes at once so that the views follow the choice, and _updateServer() puts it back if
// storing fails. Because that work is detached, the end of this task does not mean the choice is
// stored.
QCoro::Task<> LogInModel::setServer(QorServers server)
{
    if (server == _server)
        co_return;
    _server = server;
    if (hasProxyOption())
        _proxyFocus->requestFocus();
    notifyListeners();
    // This stores the proxy text as well; a pending save would only repeat it.
    _proxySaveTimer.stop();
    detach(_updateServer());
}

void LogInModel::_scheduleProxySave()
{
    // Each keystroke restarts the pause, so the session reloads once per address, not per key.
    _proxySaveTimer.start();
}

QCoro::Task<> LogInModel::_updateServer()
{
    const QPointer<LogInModel> self(this);
    bool failed = false;
    try {
        const QMap<QorServers, QString> urls = serverUrls();
        // A server without an entry in the map gets the live address.
        const QString address = urls.value(_server, urls.value(QorServers::live));
        // A refused text is not kept as the proxy: what is stored is what requests use.
        QorSharedPreferences().saveBaseEnv(
            address, proxyIsRefused() ? QString() : proxyAddress(), _server);
        QCoro::Task<> reload = _getAuthModel()->appInit();
        co_await std::move(reload);
    } catch (...) {
        failed = true;
        qCWarning(lcCore) << "The server choice could not be stored:"
                          << core_detail::describeFailure(std::current_exception());
    }
    if (!self)
        co_return;
    if (failed) {
        // The form shows the server requests go to, which is still the one the session holds.
        _server = _getAuthModel()->activeDomain().server();
        _displayError(u"core.internal_error"_s);
        co_return;
    }
    // The proxy text is judged again, as the user may have typed on during the reload. An error
    // about something else, such as a failed sign-in, is left on show.
    if (proxyIsRefused())
        _displayError(proxyRefusedKey);
    else if (_errorHeaderKey == proxyRefusedKey)
        _displayError({});
    else
        notifyListeners();
}

// Expects one character per call: the check starts when level() equals pinLength, not when it is
// above. A new digit also clears the message left by the previous attempt.
void LogInModel::addToPinCode(const QString &digit)
{
    if (_isAuthenticating || level() >= pinLength)
        return;
    _pinCode += digit;
    _displayError({});
    if (level() == pinLength)
        detach(authenticateWithPin());
}

// With fewer digits in the entry than asked for, nothing is removed: two digits and a request for
// four leave both in place.
void LogInModel::removeFromPinCode(int characters)
{
    if (_isAuthenticating)
        return;
    if (level() >= characters)
        _pinCode.chop(characters);
    notifyListeners();
}

void LogInModel::_startPinTimer(QTimer &timer)
{
    // Only one PIN step is ever pending: the one it replaces must not fire later.
    _pinResetTimer.stop();
    _confirmationTimer.stop();
    timer.start();
}

// Stores the four digits as the PIN if none is set, and otherwise compares them with the stored
// one. The busy flag outlives this coroutine on purpose: it is cleared by whichever timer
// _resetPinCode() or _confirmAuthentication() starts.
QCoro::Task<> LogInModel::authenticateWithPin()
{
    const QPointer<LogInModel> self(this);
    _isAuthenticating = true;
    notifyListeners();
    AuthModel *auth = _getAuthModel();
    // Without PIN use the user is through whatever the PIN steps find; told once, after them,
    // so a first PIN is stored before the start-up decision runs again.
    const bool pinInUse = auth->usesPinCode();
    bool confirming = false;
    bool failed = false;
    if (level() == pinLength) {
        try {
            if (!auth->pinCodeIsSet()) {
                QCoro::Task<> store = auth->setPinCode(_pinCode);
                co_await std::move(store);
                if (!self)
                    co_return;
                // An empty key means no error: the keypad just empties after the pause, ready for
                // the next entry.
                _resetPinCode({});
            } else {
                QCoro::Task<bool> check = auth->confirmPinCode(_pinCode);
                const bool matches = co_await std::move(check);
                if (!self)
                    co_return;
                if (matches) {
                    // Remembered so that the end of this method does not report the user as well;
                    // the confirmation timer will do it.
                    confirming = true;
                    _confirmAuthentication();
                } else {
                    _resetPinCode(u"core.pin_mismatch"_s);
                }
            }
        } catch (...) {
            failed = true;
            qCWarning(lcCore) << "The PIN could not be stored or checked:"
                              << core_detail::describeFailure(std::current_exception());
        }
    }
    if (!self)
        co_return;
    if (failed) {
        // The entry clears as after a mismatch, so the keypad is free again. Nobody is told
        // the user is through: the start-up decision would only lead back here without the
        // message.
        _resetPinCode(u"core.internal_error"_s);
        co_return;
    }
    if (!pinInUse && !confirming && _onAuthenticated)
        _onAuthenticated();
}

// The digits are not cleared here but when the timer fires, so the full entry stays beside the
// message for that long.
void LogInModel::_resetPinCode(const QString &key)
{
    _displayError(key);
    notifyListeners();
    _startPinTimer(_pinResetTimer);
}

// Shared by a matching PIN, a confirmed biometric check and going on without a PIN. The session
// and the callback hear of it when the timer fires.
void LogInModel::_confirmAuthentication()
{
    _displayError({});
    notifyListeners();
    _startPinTimer(_confirmationTimer);
}

// The flag blocks the digit keys while the prompt is up. After a confirmed check it stays set
// until the confirmation timer clears it.
QCoro::Task<> LogInModel::authenticateWithBiometrics()
{
    const QPointer<LogInModel> self(this);
    _isAuthenticating = true;
    QCoro::Task<BiometricAuthenticator::Outcome> check
        = _localAuthentication->authenticate(translate(u"core.authenticate_with_biometrics"_s));
    const BiometricAuthenticator::Outcome outcome = co_await std::move(check);
    if (!self)
        co_return;
    switch (outcome) {
    case BiometricAuthenticator::Outcome::confirmed:
        _confirmAuthentication();
        break;
    case BiometricAuthenticator::Outcome::refused:
        _isAuthenticating = false;
        notifyListeners();
        break;
    case BiometricAuthenticator::Outcome::platformError:
        _isAuthenticating = false;
        break;
    }
}

QCoro::Task<> LogInModel::cancelAuthentication()
{
    const QPointer<LogInModel> self(this);
    AuthModel *auth = _getAuthModel();
    bool failed = false;
    if (auth->pinCodeIsSet()) {
        // The login form comes up before the logout is awaited, so the user does not wait for the
        // server; a failure is then reported on that form.
        toggleLogin();
        try {
            QCoro::Task<> logout = auth->logout();
            co_await std::move(logout);
        } catch (...) {
            failed = true;
            qCWarning(lcCore) << "Signing out failed:" << core_detail::describeFailure(std::current_exception());
        }
        // The session on this device is reset even then; the user should know the server may
        // still hold it, or that the device does.
        if (self && failed)
            _displayError(u"error.logout_failed"_s);
        co_return;
    }
    try {
        // Both steps must succeed before the user is confirmed. If either throws, the form stays
        // and shows an error.
        QCoro::Task<> store = auth->setPinCode(withoutPinCode());
        co_await std::move(store);
        if (!self)
            co_return;
        QCoro::Task<> off = auth->togglePinCode();
        co_await std::move(off);
    } catch (...) {
        failed = true;
        qCWarning(lcCore) << "Going on without a PIN failed:" << core_detail::describeFailure(std::current_exception());
    }
    if (!self)
        co_return;
    if (failed) {
        _displayError(u"core.internal_error"_s);
        co_return;
    }
    _confirmAuthentication();
}

// The timers stop before the base class is disposed, so no timeout can notify or start a save
// afterwards.
void LogInModel::dispose()
{
    _pinResetTimer.stop();
    _confirmationTimer.stop();
    _proxySaveTimer.stop();
    ChangeNotifier::dispose();
}
