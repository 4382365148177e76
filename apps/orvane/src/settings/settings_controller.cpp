/*
 * Supplies the theme, its mode and the language model behind the settings interface.
 * loadSettings() awaits the service, stores the mode and only then notifies, so listeners find the
 * new value. The theme and its primary colour come from the builder and do not depend on that
 * load.
 */
#include "settings/settings_controller.h"

#include "settings/camel_case.h"

#include <qor_entities/json.h>

#include <QPointer>

namespace {

// The application ships no translations: the camel-cased key is the text.
QCoro::Task<Json> emptyTranslations(QLocale)
{
    co_return Json::object();
}

QString camelCaseTranslation(const QString &key, const TranslationParams &)
{
    return camelCase(key);
}

} // namespace

QCoro::Task<ThemeMode> SettingsService::themeMode() const
{
    co_return ThemeMode::system;
}

SettingsController::SettingsController(SettingsService service, QObject *parent)
    : AppSettingsModelInterface(parent)
    , _service(std::move(service))
{ }

SettingsController::~SettingsController() = default;

QCoro::Task<> SettingsController::loadSettings()
{
    // The controller may be destroyed while the coroutine is suspended, so this guarded pointer is
    // checked before a member is touched again.
    QPointer<SettingsController> self(this);
    const ThemeMode mode = co_await _service.themeMode();
    if (!self)
        co_return;
    _themeMode = mode;
    notifyListeners();
}

ThemeHandle SettingsController::materialTheme() const
{
    return _themeBuilder.materialApp();
}

QColor SettingsController::sourceColor() const
{
    return materialTheme()->primaryColor;
}

std::unique_ptr<LocalizedLanguageModel> SettingsController::buildLanguageModel()
{
    // Captured by value below, so the lambda still has its list after this function returns.
    const QList<QLocale> locales = supportedLocales();
    return std::make_unique<LocalizedLanguageModel>(
        &emptyTranslations, &camelCaseTranslation, [locales] { return locales; });
}

QColor SettingsController::statusColor(TransactionStatuses) const
{
    throw NotImplementedError("statusColor is not offered by the application's settings");
}

QString SettingsController::localeDisplayName(const QLocale &) const
{
    throw NotImplementedError("localeDisplayName is not offered by the application's settings");
}
