#pragma once

#include <qor_core/core_routes.h>
#include <qor_core/qor_core_model.h>
#include <qor_themes/qor_material_widget.h>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class AppSettingsModelInterface;

/// The root of the shared shell. Publishes the start-up model (made on its first lookup from
/// the session, application-data and language models published above) and shows the themed
/// frame over the core routes merged with the application's. When the application's settings
/// model notifies, the frame takes the new theme and mode in place, so the page stack, the
/// routes and the start-up model all stay.
class QorCoreApp final : public QWidget
{
    Q_OBJECT
public:
    using AsyncCallback = QorCoreModel::AsyncCallback;
    /// Adds the application's routes and their guards to a table; the lookup finds the
    /// start-up model for the guards.
    using AppRoutes = std::function<void(RouteTable &table, const CoreModelLookup &coreModel)>;

    struct Config
    {
        AppRoutes appRoutes;
        /// Run by the start-up model once the application data has been requested.
        AsyncCallback onStart;
        /// Run by the start-up model when no session token is stored.
        AsyncCallback onStop;
        /// The application's light theme; read on every refresh. Empty for the kit's default.
        std::function<ThemeHandle()> lightTheme;
        /// The application's theme mode; read on every refresh. Empty for the system's.
        std::function<ThemeMode()> themeMode;
        /// Makes the start-up model; empty for one over the models published above. Tests
        /// stand in a session here.
        std::function<std::unique_ptr<QorCoreModel>(QorCoreApp &app)> coreModel;
        /// Passed to the frame; empty for the platform's answer.
        std::function<bool()> systemPrefersDark;
    };

    /// The frame is built once the view stands below the published models: now when `parent`
    /// is given, else when it is first given a parent.
    explicit QorCoreApp(Config config, QWidget *parent = nullptr);
    ~QorCoreApp() override;
    Q_DISABLE_COPY_MOVE(QorCoreApp)

    /// The published start-up model, made now when it is not yet.
    [[nodiscard]] QorCoreModel *coreModel();
    /// Null until built.
    [[nodiscard]] QorMaterialApp *frame() const { return _frame; }

    /// The theme colours and mode from the settings model again.
    void refresh();

    /// The application's locales, English (United States) then Dutch (Netherlands).
    [[nodiscard]] static QList<QLocale> supportedLocales();

protected:
    bool event(QEvent *event) override;

private:
    void build();
    [[nodiscard]] std::unique_ptr<ThemeSettingsHolder> themeSettings() const;
    [[nodiscard]] ThemeMode currentThemeMode() const;
    [[nodiscard]] std::unique_ptr<QorCoreModel> makeCoreModel();

    Config _config;
    QPointer<AppSettingsModelInterface> _settings;
    QorMaterialApp *_frame = nullptr;
};
