// The application module the host loads: makes the settings, loads them, and shows the
// application view with the shared shell below it.

#include "app_state/qor_orvane_app.h"
#include "platform/platform_services.h"
#include "routes/routes.h"
#include "settings/settings_controller.h"

#include <orvane_engine/app_module.h>
#include <qor_core/qor_core_app.h>
#include <qor_core_support/detach.h>
#include <qor_push_logic/firebase_client.h>
#include <qor_shipments/unsaved_changes_guard.h>
#include <qor_themes/material_icons.h>

#include <QCoro/QCoroTask>

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace {

QorCoreApp::Config shellConfig(SettingsController *settings, FirebaseClient *client)
{
    QPointer<SettingsController> appSettings(settings);
    QPointer<FirebaseClient> messaging(client);
    QorCoreApp::Config config;
    config.appRoutes = &orvane::Routes::addTo;
    config.onStart = [messaging]() -> QCoro::Task<> {
        if (messaging)
            co_await messaging->initializeMessaging();
    };
    config.onStop = [messaging]() -> QCoro::Task<> {
        if (messaging)
            co_await messaging->disposeMessaging();
    };
    config.lightTheme = [appSettings]() -> ThemeHandle {
        return appSettings ? appSettings->materialTheme() : defaultTheme();
    };
    config.themeMode = [appSettings] {
        return appSettings ? appSettings->themeMode().value_or(ThemeMode::system)
                           : ThemeMode::system;
    };
    return config;
}

// The frame reads the theme mode when it is first built, so the settings are loaded first.
QCoro::Task<> start(std::unique_ptr<SettingsController> settings, QPointer<QWidget> view)
{
    co_await settings->loadSettings();
    if (!view)
        co_return;
    auto *app = new QorOrvaneApp(std::move(settings), view);
    app->setBody(std::make_unique<QorCoreApp>(shellConfig(app->appSettings(), app->client())));
    auto *column = qobject_cast<QVBoxLayout *>(view->layout());
    if (!column) {
        column = new QVBoxLayout(view);
        column->setContentsMargins(0, 0, 0, 0);
    }
    column->addWidget(app);
}

} // namespace

ORVANE_APP_MODULE_ENTRY
{
    loadApplicationFonts();
    // The pages reach the platform plugins (drops, the file selector, the position) through
    // the engine's messenger, found in the view tree like every other shared object.
    publishPlatformServices(context.view, context.messenger);
    // A close of the window over a correction not yet saved asks first.
    new qor_shipments::UnsavedChangesGuard(context.view);
    detach(start(std::make_unique<SettingsController>(SettingsService {}), context.view));
}
