#include "summary_support_p.h"

#include <qor_language/qor_language.h>
#include <view_framework/scope.h>

#include <QEvent>

namespace qor_editors::summary_detail {

QString translateCapitalised(const QWidget *from, const QString &key)
{
    if (const auto *language = Scope::find<LanguageModel>(from))
        return language->translate(key, TranslateArgs {.capitalize = true});
    return key;
}

bool mayHaveReachedScope(const QEvent *event)
{
    return event->type() == QEvent::ParentChange || event->type() == QEvent::Show;
}

} // namespace qor_editors::summary_detail
