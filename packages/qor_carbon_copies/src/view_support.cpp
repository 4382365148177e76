/*
 * Helpers for views built from labels: text lookup, the moments at which a view should look for
 * its models, and label creation kept apart from styling.
 */
#include "view_support_p.h"

#include <qor_language/translate_in_view.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <QEvent>

namespace qor_carbon_copies::view_detail {

QString translate(const QWidget *from, const QString &key)
{
    return translateInView(from, key, true);
}

bool placesView(const QEvent *event)
{
    // A widget gets ParentChange only for its own parent; Show covers one whose ancestor was
    // attached later.
    return event->type() == QEvent::ParentChange || event->type() == QEvent::Show;
}

ElidingLabel *makeLabel(QWidget *parent)
{
    auto *label = new ElidingLabel(parent);
    label->setMaxLines(0);
    return label;
}

void styleLabel(ElidingLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    label->setColor(style.color);
    label->setLineHeight(style.height);
}

} // namespace qor_carbon_copies::view_detail
