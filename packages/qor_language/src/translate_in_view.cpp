/*
 * Looks up the language model anew on each call and keeps no pointer, so a view placed later gets
 * translated text.
 */
#include <qor_language/translate_in_view.h>

#include <qor_language/qor_language.h>
#include <view_framework/scope.h>

QString translateInView(const QWidget *from, const QString &key, bool capitalize)
{
    if (const auto *language = Scope::find<LanguageModel>(from))
        return language->translate(key, TranslateArgs {.capitalize = capitalize});
    return key;
}
