/*
 * Translates a key through the language model, or returns the key itself when there is none.
 */
#include "view_context_p.h"

namespace qor_item_contents::content_views {

QString ViewContext::translate(const QString &key, bool capitalize) const
{
    if (language)
        return language->translate(key, TranslateArgs {.capitalize = capitalize});
    return key;
}
} // namespace qor_item_contents::content_views
