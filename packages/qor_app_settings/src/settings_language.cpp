#include "settings_language_p.h"

#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_language/localized_language_model.h>
#include <view_framework/scope.h>

namespace app_settings_detail {

SettingsLanguage::SettingsLanguage() = default;
SettingsLanguage::~SettingsLanguage() = default;

LocalizedLanguageModel *SettingsLanguage::model(QWidget *view)
{
    if (auto *published = Scope::find<LocalizedLanguageModel>(view))
        return published;
    if (!_built) {
        // Each built model reads the stored language and loads its translations anew, so one
        // per view at most, not one per refresh.
        if (auto *settings = Scope::find<AppSettingsModelInterface>(view))
            _built = settings->buildLanguageModel();
    }
    return _built.get();
}

QString SettingsLanguage::header(QWidget *view, const QString &key)
{
    const LocalizedLanguageModel *language = model(view);
    if (!language)
        return key;
    TranslateArgs args;
    args.capitalize = true;
    return language->translate(key, args);
}

} // namespace app_settings_detail
