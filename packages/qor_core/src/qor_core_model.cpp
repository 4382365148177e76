/*
 * Decides which page the user lands on at start-up and loads the application data on the way. The
 * constructor runs _init(), which reads the settings and goes on to loadApp(); that waits for the
 * language and lets _loadUserData() check session, profile, PIN and location. A decision that is
 * not overtaken ends in _setLandingPage(), which ends the loading state and notifies. Two counters
 * keep overlapping runs apart: _generation for decisions and _dataLoadGeneration for loads.
 * Coroutines test after a wait that the model still lives before they touch it.
 */
#include <qor_core/qor_core_model.h>

#include <qor_core/log_in_model.h>

#include "core_log_p.h"

#include <qor_auth_client/authentication.h>
#include <qor_core_support/detach.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_language/qor_language.h>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Adapts an AuthModel it does not own. The weak pointer turns null when that model is destroyed:
// the getters then answer empty or false, initSettings() does nothing, and isInitialized() and
// getUserProfile() throw, which fails the decision.
class AuthModelSession final : public CoreSession
{
public:
    explicit AuthModelSession(AuthModel *model)
        : _model(model)
    {
        // Passes the model's changes on, so that listeners of the session, such as AuthorizedPage,
        // need not know AuthModel.
        if (_model)
            connect(_model, &ChangeNotifier::changed, this, [this] { notifyListeners(); });
    }

    QCoro::Task<> initSettings() override
    {
        QPointer<AuthModel> model = _model;
        if (model)
            co_await model->initSettings();
    }
    QCoro::Task<> isInitialized() override
    {
        if (!_model)
            throw std::runtime_error("the session has gone");
        // Held locally, so the wait does not touch _model again.
        const Completion initialized = _model->isInitialized();
        co_await initialized.wait();
    }
    QCoro::Task<> getUserProfile() override
    {
        QPointer<AuthModel> model = _model;
        if (!model)
            throw std::runtime_error("the session has gone");
        co_await model->getUserProfile();
    }
    QString sessionToken() const override { return _model ? _model->sessionToken() : QString(); }
    bool pinCodeIsSet() const override { return _model && _model->pinCodeIsSet(); }
    bool isAuthenticated() const override { return _model && _model->isAuthenticated(); }
    QString defaultLocationId() const override
    {
        return _model ? _model->defaultLocationId() : QString();
    }
    QString currentLocationId() const override { return _model ? _model->locationId() : QString(); }
    QString landingPage() const override { return _model ? _model->landingPage() : QString(); }

private:
    QPointer<AuthModel> _model;
};

} // namespace

std::unique_ptr<CoreSession> CoreSession::over(AuthModel *model)
{
    return std::make_unique<AuthModelSession>(model);
}

QorCoreModel::QorCoreModel(AppDataModelInterface *appData, AuthModel *session,
    LanguageModel *language, AsyncCallback onStop, AsyncCallback onStart, QObject *parent)
    : QorCoreModel(appData, CoreSession::over(session), language, std::move(onStop),
        std::move(onStart), parent)
{ }

QorCoreModel::QorCoreModel(AppDataModelInterface *appData, std::unique_ptr<CoreSession> session,
    LanguageModel *language, AsyncCallback onStop, AsyncCallback onStart, QObject *parent)
    : ChangeNotifier(parent)
    , _appData(appData)
    , _session(std::move(session))
    , _language(language)
    , _onStop(std::move(onStop))
    , _onStart(std::move(onStart))
{
    // The coroutine runs up to its first wait inside this call, so it starts after the members it
    // uses have been set.
    detach(_init(), [](std::exception_ptr error) {
        qCWarning(lcCore) << "start-up could not begin:" << core_detail::describeFailure(error);
    });
}

QorCoreModel::~QorCoreModel() = default;

QCoro::Task<> QorCoreModel::_init()
{
    QPointer<QorCoreModel> self = this;
    try {
        co_await _session->initSettings();
    } catch (...) {
        // The decision itself reports the unreadable settings through isInitialized().
        qCWarning(lcCore) << "the stored settings could not be read:"
                          << core_detail::describeFailure(std::current_exception());
    }
    if (!self || self->isDisposed())
        co_return;
    detach(self->loadApp());
}

QCoro::Task<> QorCoreModel::loadApp()
{
    QPointer<QorCoreModel> self = this;
    // A new number outdates a run that is still waiting: it stops at its next check without
    // choosing a page.
    const quint64 generation = ++_generation;
    _isLoading = true;
    _setProgress(u"core.splash_starting"_s);
    _startUpError.clear();
    try {
        if (!_language)
            throw std::runtime_error("no language model");
        QPointer<LanguageModel> language = _language;
        co_await language->isLoaded();
        if (!self || !self->_isCurrent(generation))
            co_return;
        co_await self->_loadUserData(generation);
    } catch (...) {
        // A failed start must still end on a page the user can act on, never on the splash.
        qCWarning(lcCore) << "start-up decision failed, signing in again:"
                          << core_detail::describeFailure(std::current_exception());
        if (self && self->_isCurrent(generation)) {
            // The sign-in page says why, so a server that is down is not taken for a session
            // that needs a password.
            self->_startUpError = LogInModel::startUpErrorKey(std::current_exception());
            self->_setLandingPage(u"/login"_s);
        }
    }
}

// Leads to "/login" without a login, a PIN or an authenticated session, to "/chooseLocation"
// without a default location, and otherwise to the stored landing page or "/home". Exceptions go
// up to loadApp(), apart from a failed wait for the data, which is handled here.
QCoro::Task<> QorCoreModel::_loadUserData(quint64 generation)
{
    QPointer<QorCoreModel> self = this;
    co_await _session->isInitialized();
    if (!self || !self->_isCurrent(generation))
        co_return;

    if (!_session->isLoggedIn()) {
        if (_onStop) {
            // The coroutine's own copy keeps the callback alive if the model is destroyed while it
            // runs.
            AsyncCallback onStop = _onStop;
            co_await onStop();
            if (!self || !self->_isCurrent(generation))
                co_return;
        }
        _setLandingPage(u"/login"_s);
        co_return;
    }

    _setProgress(u"core.splash_checking_session"_s);
    co_await _session->getUserProfile();
    if (!self || !self->_isCurrent(generation))
        co_return;
    if (!_session->pinCodeIsSet() || !_session->isAuthenticated()) {
        _setLandingPage(u"/login"_s);
        co_return;
    }
    if (_session->defaultLocationId().isEmpty()) {
        _setLandingPage(u"/chooseLocation"_s);
        co_return;
    }

    if (!_appData)
        throw std::runtime_error("no application data model");
    _setProgress(u"core.splash_loading_data"_s);
    // The load has to be under way before loadingData() is awaited below; _awaitDataLoad() follows
    // the task separately and records its failure.
    _startDataLoad();
    QPointer<AppDataModelInterface> appData = _appData;
    bool loaded = true;
    try {
        co_await appData->loadingData();
    } catch (...) {
        // The session itself is sound: the landing page tells of the failed load and offers
        // the retry, rather than sending the user to sign in again.
        qCWarning(lcCore) << "start-up goes on without the application data:"
                          << core_detail::describeFailure(std::current_exception());
        loaded = false;
    }
    if (!self || !self->_isCurrent(generation))
        co_return;
    // _awaitDataLoad() may have set the key already; this covers a failure that is seen here
    // first.
    if (!loaded && _dataLoadError.isEmpty())
        _dataLoadError = u"error.app_data_load_failed"_s;
    if (_onStart) {
        AsyncCallback onStart = _onStart;
        co_await onStart();
        if (!self || !self->_isCurrent(generation))
            co_return;
    }
    const QString stored = _session->landingPage();
    _setLandingPage(stored.isEmpty() ? u"/home"_s : stored);
}

void QorCoreModel::_startDataLoad()
{
    // The new number silences older loads: with load 4 still open a retry becomes load 5, and when
    // 4 ends its result is dropped because it is not the latest.
    const quint64 load = ++_dataLoadGeneration;
    _dataLoadError.clear();
    _isRetryingDataLoad = false;
    detach(_awaitDataLoad(
        _appData->initAppData(_session->currentLocationId(), _session->sessionToken()), load));
}

QCoro::Task<> QorCoreModel::_awaitDataLoad(QCoro::Task<> loading, quint64 load)
{
    QPointer<QorCoreModel> self = this;
    std::exception_ptr failure;
    try {
        co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
        qCWarning(lcCore) << "the application data could not be loaded:" << core_detail::describeFailure(failure);
    }
    // Only the latest load speaks for the lists the user sees.
    if (!self || self->isDisposed() || load != self->_dataLoadGeneration)
        co_return;
    // Only a retry is told of its success: at start the decision waits for the load itself,
    // and a notice while deciding would send the guarded pages to "/" again.
    const bool retried = _isRetryingDataLoad;
    _isRetryingDataLoad = false;
    if (failure)
        _dataLoadError = u"error.app_data_load_failed"_s;
    // A first load that succeeds stays silent. A failure, or a retry that succeeds, notifies, so
    // that the banner shows the error or hides.
    if (failure || retried)
        notifyListeners();
}

void QorCoreModel::retryDataLoad()
{
    if (!_appData || !_session->isLoggedIn())
        return;
    _startDataLoad();
    // Set after _startDataLoad(), which resets the flag, and before the notice, so the banner
    // finds it when it refreshes.
    _isRetryingDataLoad = true;
    notifyListeners();
}

// While the decision runs, guarded routes are sent to "/". Afterwards a user who is logged in and
// authenticated gets nullopt and stays, and others go to "/login".
std::optional<QString> QorCoreModel::authorizedRedirect() const
{
    if (_isLoading)
        return u"/"_s;
    if (!_session->isLoggedIn() || !_session->isAuthenticated())
        return u"/login"_s;
    return std::nullopt;
}

void QorCoreModel::_setLandingPage(const QString &routeName)
{
    _activePage.clear();
    _landingPage = routeName;
    // Loading ends before listeners are told: a guard asked during the notice would otherwise
    // still answer "/".
    _isLoading = false;
    _setProgress(QString());
    notifyListeners();
}

void QorCoreModel::_setProgress(const QString &key)
{
    if (key == _progress)
        return;
    _progress = key;
    Q_EMIT progressChanged();
}
