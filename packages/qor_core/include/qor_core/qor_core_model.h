#pragma once

#include <qor_core_support/change_notifier.h>

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDataModelInterface;
class AuthModel;
class LanguageModel;

/// What the start-up decision reads of the session. The application's session is AuthModel
/// (see over()); tests put a fake in its place. Notifies whenever the session notifies, so the
/// page guards can follow a sign-out.
class CoreSession : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    /// Reads the stored user settings.
    [[nodiscard]] virtual QCoro::Task<> initSettings() = 0;
    /// Completes once the settings' initialisation has; raises its failure.
    [[nodiscard]] virtual QCoro::Task<> isInitialized() = 0;
    /// Fetches the profile with the stored token and keeps it.
    [[nodiscard]] virtual QCoro::Task<> getUserProfile() = 0;

    [[nodiscard]] virtual QString sessionToken() const = 0;
    [[nodiscard]] virtual bool pinCodeIsSet() const = 0;
    /// True without PIN use; with it, only once the PIN was confirmed in this run.
    [[nodiscard]] virtual bool isAuthenticated() const = 0;
    [[nodiscard]] virtual QString defaultLocationId() const = 0;
    [[nodiscard]] virtual QString currentLocationId() const = 0;
    /// The landing page the user chose; empty for the default.
    [[nodiscard]] virtual QString landingPage() const = 0;

    [[nodiscard]] bool isLoggedIn() const { return !sessionToken().isEmpty(); }

    /// The session as AuthModel keeps it; `model` must outlive the result.
    [[nodiscard]] static std::unique_ptr<CoreSession> over(AuthModel *model);
};

/// Decides at start-up, and whenever a page asks (loadApp), which page the user lands on:
/// "/login", "/chooseLocation", or the application's landing page once the session is valid
/// and the application data has been requested. Notifies once per decision.
class QorCoreModel final : public ChangeNotifier
{
    Q_OBJECT
public:
    using AsyncCallback = std::function<QCoro::Task<>()>;

    /// Starts reading the session's settings and then the first decision, without waiting.
    QorCoreModel(AppDataModelInterface *appData, AuthModel *session, LanguageModel *language,
        AsyncCallback onStop, AsyncCallback onStart, QObject *parent = nullptr);
    QorCoreModel(AppDataModelInterface *appData, std::unique_ptr<CoreSession> session,
        LanguageModel *language, AsyncCallback onStop, AsyncCallback onStart,
        QObject *parent = nullptr);
    ~QorCoreModel() override;
    Q_DISABLE_COPY_MOVE(QorCoreModel)

    /// Runs one decision. When decisions overlap, the newest call decides: an older run that
    /// ends later changes nothing and runs no callback.
    QCoro::Task<> loadApp();

    [[nodiscard]] bool appIsReady() const { return !_isLoading; }
    [[nodiscard]] bool isLoading() const { return _isLoading; }
    [[nodiscard]] const QString &landingPage() const { return _landingPage; }
    [[nodiscard]] const QString &activePage() const { return _activePage; }
    /// The splash page marks the page it has started navigating to.
    void setActivePage(const QString &routeName) { _activePage = routeName; }
    [[nodiscard]] bool isNavigatingTo(const QString &routeName) const
    {
        return _activePage == routeName;
    }

    /// Where a page that needs a signed-in user must go instead: "/" while deciding, "/login"
    /// without a token or without the confirmed PIN, nothing when it may stay.
    [[nodiscard]] std::optional<QString> authorizedRedirect() const;

    /// Why the last decision failed and sent the user to sign in, as the title key of an
    /// error key pair (LogInModel::startUpErrorKey); empty when it did not fail.
    [[nodiscard]] const QString &startUpError() const { return _startUpError; }

    /// The failure of the last application-data load, as a translation key; empty when the
    /// load succeeded or is running.
    [[nodiscard]] const QString &dataLoadError() const { return _dataLoadError; }
    /// Loads the application data of the current location again; notifies when it starts
    /// and when it ends.
    void retryDataLoad();
    /// A retry of the data load runs (its banner shows the wait).
    [[nodiscard]] bool isRetryingDataLoad() const { return _isRetryingDataLoad; }

    /// What the decision under way waits for, as a translation key ("core.splash_starting",
    /// "core.splash_checking_session", "core.splash_loading_data"); empty once decided.
    /// A change is told by progressChanged, not by a notification: listeners hear once per
    /// decision.
    [[nodiscard]] const QString &progress() const { return _progress; }

    [[nodiscard]] CoreSession &session() const { return *_session; }

Q_SIGNALS:
    void progressChanged();

private:
    QCoro::Task<> _init();
    QCoro::Task<> _loadUserData(quint64 generation);
    void _setLandingPage(const QString &routeName);
    void _startDataLoad();
    QCoro::Task<> _awaitDataLoad(QCoro::Task<> loading, quint64 load);
    void _setProgress(const QString &key);
    [[nodiscard]] bool _isCurrent(quint64 generation) const
    {
        return !isDisposed() && generation == _generation;
    }

    QPointer<AppDataModelInterface> _appData;
    std::unique_ptr<CoreSession> _session;
    QPointer<LanguageModel> _language;
    AsyncCallback _onStop;
    AsyncCallback _onStart;
    bool _isLoading = true;
    QString _landingPage;
    QString _activePage;
    QString _dataLoadError;
    bool _isRetryingDataLoad = false;
    QString _progress;
    QString _startUpError;
    quint64 _generation = 0;
    quint64 _dataLoadGeneration = 0;
};
