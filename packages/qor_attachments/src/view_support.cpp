/*
 * Thin helpers for views: they pass on to the translation and the navigator lookup, recognise the
 * events that place a view, and create and style labels.
 */
#include "view_support_p.h"

#include <qor_language/translate_in_view.h>
#include <view_framework/eliding_label.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QEvent>

namespace qor_attachments::view_detail {

QString translate(const QWidget *from, const QString &key, bool capitalize)
{
    return translateInView(from, key, capitalize);
}

bool placesView(const QEvent *event)
{
    return event->type() == QEvent::ParentChange || event->type() == QEvent::Show;
}

Navigator *navigatorOf(const QWidget *widget)
{
    return Navigator::of(widget);
}

ElidingLabel *makeLabel(QWidget *parent, int maxLines)
{
    auto *label = new ElidingLabel(parent);
    label->setMaxLines(maxLines);
    return label;
}

// Copies the values into the label, so a later change of theme needs another call.
void styleLabel(ElidingLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    label->setColor(style.color);
    label->setLineHeight(style.height);
}

} // namespace qor_attachments::view_detail
