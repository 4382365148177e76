/*
 * Gives the summary widgets their shared helpers, which translate label keys and make uniform
 * one-line labels and bare row layouts.
 */
#include "summary_support_p.h"

#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QBoxLayout>

namespace qor_editors::summary_detail {

QString translateCapitalised(const QWidget *from, const QString &key)
{
    // The lookup is repeated on each call, so a widget that got the bare key before it was placed
    // can get the translation on its next refresh.
    if (const auto *language = Scope::find<LanguageModel>(from))
        return language->translate(key, TranslateArgs {.capitalize = true});
    return key;
}

ElidingLabel *styledLabel(const QString &text, const TextStyle &style, QWidget *parent)
{
    auto *label = new ElidingLabel(text, parent);
    label->setMaxLines(1);
    label->setFont(style.font);
    label->setColor(style.color);
    label->setLineHeight(style.height);
    return label;
}

QHBoxLayout *bareRow(QWidget *owner)
{
    // Passing the owner installs the layout on it. A widget holds only one layout, so the owner
    // must not have one yet.
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace qor_editors::summary_detail
