/*
 * Shows one text of a summary row as a one-line label. The weight is only stored here; the row
 * layout that adds the item applies it.
 */
#include "summary_item_p.h"

#include "summary_support_p.h"

#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>

#include <QBoxLayout>

namespace qor_editors::summary_detail {

SummaryItem::SummaryItem(const QString &text, int flex, QWidget *parent)
    : QWidget(parent)
    , _flex(flex)
{
    bareRow(this)->addWidget(
        _label = styledLabel(text, currentTheme(parent).textTheme.bodyMedium, this));
    // The ignored width hint leaves the item's share to the weights, however long its text is.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SummaryItem::setText(const QString &text)
{
    _label->setText(text);
}

QString SummaryItem::text() const
{
    return _label->text();
}

} // namespace qor_editors::summary_detail
