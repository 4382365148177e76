// The application module the host loads: makes the settings, loads them, and shows the
// application view with the shared shell below it.

#include "app_state/qor_orvane_app.h"
#include "platform/platform_services.h"
#include "profile_instance.h"
#include "routes/routes.h"
#include "settings/settings_controller.h"

#include <orvane_engine/app_module.h>
#include <qor_core/qor_core_app.h>
#include <qor_core_support/detach.h>
#include <qor_push_logic/firebase_client.h>
#include <qor_shipments/unsaved_changes_guard.h>
#include <qor_themes/material_icons.h>

#include <QCoro/QCoroTask>

#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

void bringToFront(QWidget *view)
{
#ifdef _WIN32
    // The view is a child of the host's own window, which is the one the user sees.
    const HWND top = GetAncestor(reinterpret_cast<HWND>(view->winId()), GA_ROOT);
    if (IsIconic(top))
        ShowWindow(top, SW_RESTORE);
    ShowWindow(top, SW_SHOW);
    SetForegroundWindow(top);
#else
    QWidget *window = view->window();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
#endif
    qCInfo(lcInstance) << "brought the window to the front for a later start";
}

// Takes the user's profile for this process before anything reads or writes its store, its
// session or its PIN. A later start on a held profile brings the running window forward, or
// tells the user when that instance does not answer, and ends without touching the profile.
bool holdProfile(QWidget *view)
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    auto instance = std::make_unique<ProfileInstance>(dataFolder);
    switch (instance->take()) {
    case ProfileInstance::Hold::taken:
        QObject::connect(
            instance.get(), &ProfileInstance::raiseRequested, view, [view] { bringToFront(view); });
        // Held as long as the window's content, which goes when the program ends.
        instance.release()->setParent(view);
        return true;
    case ProfileInstance::Hold::unavailable:
        // Nothing can be written there either; the store tells what it can still show.
        return true;
    case ProfileInstance::Hold::heldElsewhere:
        break;
    }
    instance.reset();
#ifndef _WIN32
    // This start shows no window of its own; the host reveals it on the first frame.
    view->window()->setAttribute(Qt::WA_DontShowOnScreen, true);
#else
    // The running instance may then come to the front of this one.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    if (ProfileInstance::askToRaise(dataFolder, 2s)) {
        qCInfo(lcInstance) << "the running instance came to the front; this start ends";
    } else {
        qCWarning(lcInstance) << "another instance holds the profile and does not answer";
        // The translations are loaded later, from the profile this start must not open.
        QMessageBox box(QMessageBox::Warning, u"Halvet"_s,
            u"Halvet is already running for this user."_s, QMessageBox::Ok);
        box.setInformativeText(u"It did not come to the front when asked. Close the Halvet "
                               u"window that is open (or end Halvet if it does not respond), "
                               u"then start it again."_s);
        box.exec();
    }
    QTimer::singleShot(0, view, [view] { view->window()->close(); });
    return false;
}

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
    if (!holdProfile(context.view))
        return;
    loadApplicationFonts();
    // The pages reach the platform plugins (drops, the file selector, the position) through
    // the engine's messenger, found in the view tree like every other shared object.
    publishPlatformServices(context.view, context.messenger);
    // A close of the window over a correction not yet saved asks first.
    new qor_shipments::UnsavedChangesGuard(context.view);
    detach(start(std::make_unique<SettingsController>(SettingsService {}), context.view));
}
