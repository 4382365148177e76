/*
 * Translates a key through the language model found from a widget, passing on whether to
 * capitalize.
 */
#include "translation_p.h"

#include <qor_language/localized_language_model.h>
#include <view_framework/scope.h>

#include <QWidget>

namespace core_detail {

QString translated(const QWidget *widget, const QString &key, bool capitalize)
{
    // An empty key stays empty text and needs no model.
    if (key.isEmpty())
        return key;
    const auto *language = Scope::find<LocalizedLanguageModel>(widget);
    if (!language)
        return key;
    TranslateArgs args;
    args.capitalize = capitalize;
    return language->translate(key, args);
}

} // namespace core_detail
