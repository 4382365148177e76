/*
 * Makes the card, text element and field selector behind functions that return plain widgets, so
 * group views can use them without including their classes.
 */
#include "group_parts_p.h"

#include <qor_editors/additional_field_selector.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/editor_text_element.h>

namespace qor_editors::groups_detail {

// No parent is passed here; the caller's layout gives the card one.
QWidget *makeCard(QWidget *body, bool hideHeader, const QString &title)
{
    return new EditorCard({body}, nullptr, hideHeader, title);
}

QWidget *makeTextElement(
    EditorElements element, EditFields field, const QString &label, bool currency)
{
    return new EditorTextElement(element, field, label, currency);
}

QWidget *makeAdditionalFieldSelector(EditorElements element, qreal factor)
{
    return new AdditionalFieldSelector(element, factor);
}

} // namespace qor_editors::groups_detail
