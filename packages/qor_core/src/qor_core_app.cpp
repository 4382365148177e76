/*
 * Joins the start-up model, routes, themes and locales into one QorMaterialApp. The services are
 * looked up from the parent widget, so build() waits until there is one: it runs in the
 * constructor when a parent is given, else at the ParentChange event. Route guards reach the model
 * through a lookup function that asks the scope at each call. Later changes of the settings run
 * refresh(), which passes theme mode and colour on to the existing frame.
 */
#include "qor_core/qor_core_app.h"

#include "qor_core/custom_error.h"

#include <qor_auth_client/authentication.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/localized_language_model.h>
#include <qor_language/qor_language.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QVBoxLayout>

QorCoreApp::QorCoreApp(Config config, QWidget *parent)
    : QWidget(parent)
    , _config(std::move(config))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Scope::of(this)->provide<QorCoreModel>([this] { return makeCoreModel(); });
    if (parent)
        build();
}

QorCoreApp::~QorCoreApp()
{
    // The pages ask the start-up model while they go; they go before it does.
    delete _frame;
}

QorCoreModel *QorCoreApp::coreModel()
{
    return Scope::of(this)->get<QorCoreModel>();
}

QList<QLocale> QorCoreApp::supportedLocales()
{
    return {QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::Dutch, QLocale::Netherlands)};
}

bool QorCoreApp::event(QEvent *event)
{
    // A set _frame marks the build as done, so a later move to another parent does not build a
    // second one.
    if (event->type() == QEvent::ParentChange && !_frame && parentWidget())
        build();
    return QWidget::event(event);
}

std::unique_ptr<QorCoreModel> QorCoreApp::makeCoreModel()
{
    // A configured factory replaces the lookups below.
    if (_config.coreModel)
        return _config.coreModel(*this);
    // Found, not watched: the start-up model follows the session itself.
    auto *session = Scope::find<AuthModel>(parentWidget());
    auto *appData = Scope::find<AppDataModelInterface>(parentWidget());
    auto *language = Scope::find<LanguageModel>(parentWidget());
    // Without a session there is no model. A missing language or data model is passed on as null;
    // QorCoreModel throws when its decision needs it and ends at "/login".
    if (!session)
        return nullptr;
    return std::make_unique<QorCoreModel>(
        appData, session, language, _config.onStop, _config.onStart);
}

std::unique_ptr<ThemeSettingsHolder> QorCoreApp::themeSettings() const
{
    if (!_settings)
        return nullptr;
    // rgba() packs the colour as 0xAARRGGBB, so opaque red becomes 0xffff0000.
    return std::make_unique<ThemeSettingsHolder>(ThemeSettings {_settings->sourceColor().rgba()});
}

ThemeMode QorCoreApp::currentThemeMode() const
{
    return _config.themeMode ? _config.themeMode() : ThemeMode::system;
}

void QorCoreApp::build()
{
    // The core pages translate through the translating model; the application publishes it
    // as the plain language model, so it is published here under its own type as well.
    auto *language
        = dynamic_cast<LocalizedLanguageModel *>(Scope::find<LanguageModel>(parentWidget()));
    if (language && !Scope::find<LocalizedLanguageModel>(parentWidget()))
        Scope::of(this)->publish<LocalizedLanguageModel>(language);

    _settings = Scope::find<AppSettingsModelInterface>(parentWidget());
    if (_settings) {
        connect(
            _settings, &ChangeNotifier::changed, this, &QorCoreApp::refresh, Qt::UniqueConnection);
    }

    // The lookup is copied into the guards and may outlive this widget. The weak pointer then
    // gives null, which AuthorizedPage::guard() takes as no redirect.
    QPointer<QorCoreApp> self(this);
    const CoreModelLookup lookup
        = [self]() -> const QorCoreModel * { return self ? self->coreModel() : nullptr; };
    RouteTable appRoutes;
    if (_config.appRoutes)
        _config.appRoutes(appRoutes, lookup);

    QorMaterialApp::Config frame;
    frame.routes = qor_core::Routes(lookup).table(appRoutes);
    frame.errorView = customErrorViewFactory();
    frame.lightTheme = _config.lightTheme;
    frame.themeMode = currentThemeMode();
    // Null when no settings were found; refresh() tests _settings for the same reason before it
    // reaches for the frame's holder.
    frame.themeSettings = themeSettings();
    frame.supportedLocales = supportedLocales();
    frame.initialRoute = QStringLiteral("/");
    frame.systemPrefersDark = _config.systemPrefersDark;
    _frame = new QorMaterialApp(std::move(frame), this);
    layout()->addWidget(_frame);
}

void QorCoreApp::refresh()
{
    if (!_frame)
        return;
    _frame->setThemeMode(currentThemeMode());
    if (_settings)
        _frame->themeSettings()->setValue(ThemeSettings {_settings->sourceColor().rgba()});
    _frame->refresh();
}
