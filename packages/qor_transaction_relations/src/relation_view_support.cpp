/*
 * Gives the relation views their translated texts, label styles and icon buttons.
 */
#include "relation_view_support_p.h"

#include <qor_language/qor_language.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QToolButton>

namespace qor_transaction_relations {

QString translated(const QWidget *from, const QString &key, bool capitalize)
{
    const LanguageModel *language = Scope::find<LanguageModel>(from);
    if (!language) {
        // With `capitalize`, `relation_address` becomes `Relation_address`; an empty key comes
        // back as it is.
        if (!capitalize || key.isEmpty())
            return key;
        return key.left(1).toUpper() + key.mid(1);
    }
    return language->translate(key, {.capitalize = capitalize});
}

void applyStyle(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    // Works on a copy of the label's palette, so the roles other than the text colour stay as they
    // were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
}

QToolButton *makeIconButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace qor_transaction_relations
