#include "app_state/qor_orvane_app.h"

#include "app_state/app_state_log_p.h"
#include "app_state/orvane_app_bar_model.h"

#include <data_model/orvane_data_model.h>
#include <failure_log/failure_log.h>
#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <qor_auth_client/authentication.h>
#include <qor_core_support/detach.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_language/qor_language.h>
#include <qor_push_logic/firebase_client.h>
#include <settings/settings_controller.h>
#include <view_framework/scope.h>

#include <QPointer>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcAppState, "orvane.app_state")

namespace {

// The entity value mapper names items in this language.
const QString mapperLanguage = u"en"_s;

void logSessionStartFailure(std::exception_ptr error)
{
    logFailure(lcAppState, "the session could not be initialised", error);
}

} // namespace

QorOrvaneApp::Makers QorOrvaneApp::Makers::defaults()
{
    Makers makers;
    makers.authModel = [] { return std::make_unique<AuthModel>(); };
    makers.appData = [] { return std::make_unique<OrvaneDataModel>(); };
    makers.client = [] { return std::make_unique<FirebaseClient>(); };
    makers.mapper = [](AppDataModelInterface *appData, const QString &language) {
        return std::make_unique<EntityFieldsValuesMapper>(appData, language);
    };
    makers.startSession = [](AuthModel &authModel) {
        // Start-up waits on the session's own completion; the failure is only logged here.
        detach(authModel.appInit(), &logSessionStartFailure);
    };
    makers.columnsController = [](EntityFieldsValuesMapper &mapper) {
        return std::make_unique<ColumnMappingsController>(mapper);
    };
    makers.fieldsController
        = [](std::function<AppDataModelInterface *()> appData,
              std::function<ColumnMappings()> columnMappings, EntityFieldsValuesMapper &mapper) {
              return std::make_unique<FieldsController>(
                  std::move(appData), std::move(columnMappings), mapper);
          };
    makers.appBarModel = [] { return std::make_unique<OrvaneAppBarModel>(); };
    return makers;
}

QorOrvaneApp::QorOrvaneApp(std::unique_ptr<SettingsController> settings, QWidget *parent)
    : QorOrvaneApp(std::move(settings), Makers::defaults(), parent)
{ }

QorOrvaneApp::QorOrvaneApp(
    std::unique_ptr<SettingsController> settings, Makers makers, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    publish(std::move(settings), std::move(makers));
}

QorOrvaneApp::~QorOrvaneApp()
{
    // The views go before the models they show, and the models before the mapper the
    // controllers hold.
    delete _body;
    CustomHttpClient::setSessionRefusedHandler({});
    delete Scope::attached(this);
}

void QorOrvaneApp::setBody(std::unique_ptr<QWidget> body)
{
    delete _body;
    _body = body.release();
    if (_body)
        layout()->addWidget(_body);
}

void QorOrvaneApp::publish(std::unique_ptr<SettingsController> settings, Makers makers)
{
    // The order matters: the mapper reads the data model, the controllers share the mapper,
    // and the session starts before the import controllers open their stores.
    std::unique_ptr<AuthModel> authModel = makers.authModel();
    std::unique_ptr<OrvaneDataModel> appData = makers.appData();
    SettingsController *appSettings = settings.get();
    std::unique_ptr<FirebaseClient> client = makers.client();
    _mapper = makers.mapper(appData.get(), mapperLanguage);
    makers.startSession(*authModel);
    std::unique_ptr<ColumnMappingsController> columnsController
        = makers.columnsController(*_mapper);

    OrvaneDataModel *data = appData.get();
    const QPointer<ColumnMappingsController> columns(columnsController.get());
    // The fields controller reads the mappings at every use, so it always sees the list the
    // column-mapping screen shows now.
    std::unique_ptr<FieldsController> fieldsController
        = makers.fieldsController([data]() -> AppDataModelInterface * { return data; },
            [columns] { return columns ? columns->columnMappings() : ColumnMappings(); }, *_mapper);
    std::unique_ptr<AppBarModelInterface> appBarModel = makers.appBarModel();

    Scope *scope = Scope::of(this);
    _appSettings = scope->own<SettingsController>(std::move(settings));
    // The same object under a second type; the scope disposes it once.
    scope->alias<AppSettingsModelInterface, SettingsController>();
    _authModel = scope->own<AuthModel>(std::move(authModel));
    // Whichever screen's request the server refuses for the session's token, the session
    // ends here, and the pages' guards bring the user to sign in.
    const QPointer<AuthModel> session(_authModel);
    CustomHttpClient::setSessionRefusedHandler([session](const QString &token) {
        if (session)
            session->sessionRefused(token);
    });
    _appData = data;
    scope->own<AppDataModelInterface>(std::move(appData));
    // The translating model: the shared views look it up under its own type, the start-up
    // model under its base. One object, made on the first lookup of either.
    scope->provide<LocalizedLanguageModel>(
        [appSettings]() -> std::unique_ptr<LocalizedLanguageModel> {
            return appSettings->buildLanguageModel();
        });
    scope->alias<LanguageModel, LocalizedLanguageModel>();
    _client = scope->own<FirebaseClient>(std::move(client));
    _fieldsController = scope->own<FieldsController>(std::move(fieldsController));
    _columnsController = scope->own<ColumnMappingsController>(std::move(columnsController));
    _appBarModel = scope->own<AppBarModelInterface>(std::move(appBarModel));
}
