/*
 * Defines the package's logging category and a translation helper that looks the language model up
 * on every call, so callers hold no pointer to it.
 */
#include "view_support_p.h"

#include <qor_language/qor_language.h>
#include <view_framework/scope.h>

#include <QWidget>

Q_LOGGING_CATEGORY(lcEditorParts, "orvane.editor_parts")

namespace qor_editor_parts {

QString translateIn(const QWidget *from, const QString &key, bool capitalize)
{
    if (const auto *language = Scope::find<LanguageModel>(from))
        return language->translate(
            key, TranslateArgs {.capitalize = capitalize, .params = TranslationParams {}});
    return key;
}

} // namespace qor_editor_parts
