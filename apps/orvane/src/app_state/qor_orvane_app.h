#pragma once

#include <import/column_mapping.h>

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AppBarModelInterface;
class AppDataModelInterface;
class AuthModel;
class ColumnMappingsController;
class EntityFieldsValuesMapper;
class FieldsController;
class FirebaseClient;
class OrvaneDataModel;
class SettingsController;

/// The application view's state: creates the application's long-lived models once, in a fixed
/// order, and publishes them by type to every widget below it. The published models live as
/// long as this widget; one object published under two types is disposed once.
class QorOrvaneApp final : public QWidget
{
    Q_OBJECT
public:
    /// How each model is made. The defaults make the real ones; tests wrap them to watch the
    /// order or to stand in for a model.
    struct Makers
    {
        std::function<std::unique_ptr<AuthModel>()> authModel;
        std::function<std::unique_ptr<OrvaneDataModel>()> appData;
        std::function<std::unique_ptr<FirebaseClient>()> client;
        std::function<std::unique_ptr<EntityFieldsValuesMapper>(
            AppDataModelInterface *appData, const QString &language)>
            mapper;
        /// Starts the session's initialisation without waiting for it.
        std::function<void(AuthModel &authModel)> startSession;
        std::function<std::unique_ptr<ColumnMappingsController>(EntityFieldsValuesMapper &mapper)>
            columnsController;
        std::function<std::unique_ptr<FieldsController>(
            std::function<AppDataModelInterface *()> appData,
            std::function<ColumnMappings()> columnMappings, EntityFieldsValuesMapper &mapper)>
            fieldsController;
        std::function<std::unique_ptr<AppBarModelInterface>()> appBarModel;

        [[nodiscard]] static Makers defaults();
    };

    /// `settings` has its settings loaded already; the view owns it from now on.
    explicit QorOrvaneApp(std::unique_ptr<SettingsController> settings, QWidget *parent = nullptr);
    QorOrvaneApp(
        std::unique_ptr<SettingsController> settings, Makers makers, QWidget *parent = nullptr);
    ~QorOrvaneApp() override;
    Q_DISABLE_COPY_MOVE(QorOrvaneApp)

    /// Shows `body` (the application frame) below the published models.
    void setBody(std::unique_ptr<QWidget> body);
    [[nodiscard]] QWidget *body() const { return _body; }

    [[nodiscard]] SettingsController *appSettings() const { return _appSettings; }
    [[nodiscard]] AuthModel *authModel() const { return _authModel; }
    [[nodiscard]] OrvaneDataModel *appData() const { return _appData; }
    [[nodiscard]] FirebaseClient *client() const { return _client; }
    [[nodiscard]] ColumnMappingsController *columnsController() const { return _columnsController; }
    [[nodiscard]] FieldsController *fieldsController() const { return _fieldsController; }
    [[nodiscard]] AppBarModelInterface *appBarModel() const { return _appBarModel; }

private:
    void publish(std::unique_ptr<SettingsController> settings, Makers makers);

    // The controllers hold the mapper by reference: it is kept here and outlives them (the
    // published models end before the members do).
    std::unique_ptr<EntityFieldsValuesMapper> _mapper;

    SettingsController *_appSettings = nullptr;
    AuthModel *_authModel = nullptr;
    OrvaneDataModel *_appData = nullptr;
    FirebaseClient *_client = nullptr;
    ColumnMappingsController *_columnsController = nullptr;
    FieldsController *_fieldsController = nullptr;
    AppBarModelInterface *_appBarModel = nullptr;
    QWidget *_body = nullptr;
};
