/*
 * Helpers that start from a widget and work through what is above it: one translates a key, the
 * other closes the page the widget is on.
 */
#include "view_support_p.h"

#include <qor_language/translate_in_view.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QVariant>

namespace qor_barcode_scanners::view_detail {

QString translate(const QWidget *from, const QString &key, bool capitalize)
{
    QString text = translateInView(from, key, capitalize);
    // Not every language model capitalises on request.
    if (capitalize && !text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

void popPageOf(QWidget *widget, const QVariant &result)
{
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(parent)) {
            QWidget *top = navigator->currentPage();
            // isAncestorOf() is false for the widget itself, so a widget that is the page needs
            // its own test. A covered page stays, since pop() would take the one above it.
            if (top && (top == widget || top->isAncestorOf(widget)))
                (void)navigator->pop(result);
            return;
        }
    }
}

} // namespace qor_barcode_scanners::view_detail
