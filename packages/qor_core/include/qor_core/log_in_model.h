#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_core_support/change_notifier.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

class AuthModel;
class AuthV1;
class LanguageModel;
class TextEditingController;

namespace qor_core {

/// A request to move the keyboard focus to one field of a form. The model asks; the view that
/// shows the field connects focusRequested() to its input, so the model needs no widget.
class FocusHandle final : public QObject
{
    Q_OBJECT
public:
    explicit FocusHandle(QObject *parent = nullptr);
    ~FocusHandle() override;
    Q_DISABLE_COPY_MOVE(FocusHandle)

    void requestFocus();
    /// How often focus was requested, for views built after the request and for tests.
    [[nodiscard]] int requests() const { return _requests; }

Q_SIGNALS:
    void focusRequested();

private:
    int _requests = 0;
};

} // namespace qor_core

/// The platform's check of a fingerprint or face.
class BiometricAuthenticator
{
public:
    enum class Outcome { confirmed, refused, platformError };

    virtual ~BiometricAuthenticator() = default;
    [[nodiscard]] virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    /// `reason` is shown to the user by the platform's own prompt.
    [[nodiscard]] virtual QCoro::Task<Outcome> authenticate(const QString &reason) = 0;

    /// The desktop has no biometric service: it can never check.
    [[nodiscard]] static std::unique_ptr<BiometricAuthenticator> unavailable();
};

/// How long the PIN steps wait, and the pause after typing in the proxy field before the
/// address is stored. Tests shorten them.
struct LogInTimings
{
    int pinResetMs = 1000;
    int confirmationMs = 500;
    int proxySaveMs = 800;
};

/// The model of the sign-in page: which form shows, password sign-in and reset, the server
/// and proxy choice, the four-digit PIN set-up and check, biometrics, and the current error
/// as a pair of translation keys. One per page; the page disposes it when it goes.
class LogInModel final : public ChangeNotifier
{
    Q_OBJECT
public:
    using AuthModelLookup = std::function<AuthModel *()>;
    using LanguageModelLookup = std::function<LanguageModel *()>;

    /// The lookups are called anew at every use. Starts init() without waiting for it.
    LogInModel(AuthModelLookup getAuthModel, LanguageModelLookup getLanguageModel,
        std::function<void()> onAuthenticated,
        std::unique_ptr<BiometricAuthenticator> biometrics = BiometricAuthenticator::unavailable(),
        LogInTimings timings = {}, QObject *parent = nullptr);
    ~LogInModel() override;
    Q_DISABLE_COPY_MOVE(LogInModel)

    [[nodiscard]] TextEditingController *emailController() const { return _emailController; }
    [[nodiscard]] TextEditingController *passwordController() const { return _passwordController; }
    [[nodiscard]] TextEditingController *proxyController() const { return _proxyController; }
    [[nodiscard]] qor_core::FocusHandle *emailFocus() const { return _emailFocus; }
    [[nodiscard]] qor_core::FocusHandle *passwordFocus() const { return _passwordFocus; }
    [[nodiscard]] qor_core::FocusHandle *proxyFocus() const { return _proxyFocus; }

    /// The servers that go through a proxy address when one is given.
    [[nodiscard]] static const QList<QorServers> &proxyServers();
    /// The base address of each server; live comes from the deployment's production address.
    [[nodiscard]] static QMap<QorServers, QString> serverUrls();

    [[nodiscard]] QorServers server() const { return _server; }
    [[nodiscard]] FormContents formContent() const { return _formContent; }
    [[nodiscard]] const QString &pinCode() const { return _pinCode; }
    [[nodiscard]] bool isAuthenticating() const { return _isAuthenticating; }
    [[nodiscard]] bool passwordIsVisible() const { return _passwordIsVisible; }
    [[nodiscard]] bool validEmail() const { return _validEmail; }
    [[nodiscard]] const QString &errorHeaderKey() const { return _errorHeaderKey; }
    [[nodiscard]] const QString &errorMessageKey() const { return _errorMessageKey; }

    [[nodiscard]] QString email() const;
    [[nodiscard]] QString password() const;
    [[nodiscard]] QString proxyAddress() const;
    [[nodiscard]] bool canLogIn() const;
    [[nodiscard]] bool hasProxyOption() const;
    [[nodiscard]] bool hasProxyValue() const;
    /// The proxy text is refused: the chosen server takes a proxy and the text is not a host
    /// and port. Such a text is never stored as the proxy, and the server form says so.
    [[nodiscard]] bool proxyIsRefused() const;
    [[nodiscard]] int level() const { return int(_pinCode.size()); }
    [[nodiscard]] bool canUseBiometrics() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] QString errorDescription() const;
    [[nodiscard]] QString authenticationHeaderMessage() const;
    [[nodiscard]] QString pinCodeDescriptionMessage() const;
    [[nodiscard]] QString cancelAuthenticationMessage() const;

    /// True when the general e-mail pattern matches somewhere in `text` (no anchors), with
    /// lower-case domains only.
    [[nodiscard]] static bool isValidEmail(const QString &text);
    /// The key of a failure that is no answer to what the user sent: the server failing
    /// ("error.server_error"), no connection ("error.network_connection"), no answer within
    /// the time limit ("error.server_timeout"), a certificate
    /// refused ("error.certificate_refused"), stored settings that cannot be read or written
    /// ("error.settings_unreadable"). Empty for any other failure.
    [[nodiscard]] static QString failureKey(std::exception_ptr error);
    /// For a request that ran out of time: "The server did not answer within N s.", N the
    /// limit it ran into; empty for any other failure. Shown as the description of
    /// "error.server_timeout", since a translation cannot carry the number.
    [[nodiscard]] static QString timeoutDescription(std::exception_ptr error);
    /// The error key a failed sign-in shows; empty for none.
    [[nodiscard]] static QString signInErrorKey(std::exception_ptr error);
    /// The error key the sign-in page shows after a failed start: failureKey(), else
    /// "error.session_ended" for a stored session the server refused, else
    /// "core.internal_error".
    [[nodiscard]] static QString startUpErrorKey(std::exception_ptr error);
    /// The key a failed password reset shows.
    [[nodiscard]] static QString resetErrorKey(std::exception_ptr error);
    /// The PIN stored when the user goes on without one (a deployment setting).
    [[nodiscard]] static QString withoutPinCode();

    QCoro::Task<> init();
    void toggleLogin();
    void toggleForgotPassword();
    void toggleAuthentication();
    void toggleServerSettings();
    void togglePasswordVisibility();
    QCoro::Task<> setServer(QorServers server);
    QCoro::Task<> login();
    QCoro::Task<> reset();
    void addToPinCode(const QString &digit);
    void removeFromPinCode(int characters = 1);
    QCoro::Task<> authenticateWithPin();
    QCoro::Task<> authenticateWithBiometrics();
    QCoro::Task<> cancelAuthentication();

    /// Shows `key` and its description as the form's error, as a failure of the form's own
    /// does; the page uses it for why the start ended here.
    void showError(const QString &key) { _displayError(key); }

    /// Stops every pending timer; a proxy address still waiting for its pause is dropped.
    void dispose() override;

    /// For tests: the timer that is pending, if any.
    [[nodiscard]] bool pinTimerIsActive() const
    {
        return _pinResetTimer.isActive() || _confirmationTimer.isActive();
    }
    [[nodiscard]] bool proxySaveIsPending() const { return _proxySaveTimer.isActive(); }

private:
    [[nodiscard]] QString translate(const QString &key, bool withParams = false) const;
    void _displayError(const QString &key, const QString &description = {});
    void _checkEmail();
    [[nodiscard]] bool _validateInput();
    void _scheduleProxySave();
    QCoro::Task<> _updateServer();
    void _resetPinCode(const QString &key);
    void _confirmAuthentication();
    void _startPinTimer(QTimer &timer);

    AuthModelLookup _getAuthModel;
    LanguageModelLookup _getLanguageModel;
    std::function<void()> _onAuthenticated;
    std::unique_ptr<BiometricAuthenticator> _localAuthentication;
    std::unique_ptr<AuthV1> _client;

    TextEditingController *_emailController;
    TextEditingController *_passwordController;
    TextEditingController *_proxyController;
    qor_core::FocusHandle *_emailFocus;
    qor_core::FocusHandle *_passwordFocus;
    qor_core::FocusHandle *_proxyFocus;

    QorServers _server = QorServers::live;
    FormContents _formContent = FormContents::login;
    QString _pinCode;
    QTimer _pinResetTimer;
    QTimer _confirmationTimer;
    QTimer _proxySaveTimer;
    bool _isAuthenticating = false;
    bool _canCheckBiometrics = false;
    bool _passwordIsVisible = false;
    bool _validEmail = false;
    QString _errorHeaderKey;
    QString _errorMessageKey;
    // Said in place of the description key's translation when set.
    QString _errorDescriptionText;
};
