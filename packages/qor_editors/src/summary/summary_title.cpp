#include "summary_title_p.h"

#include "summary_support_p.h"

#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>

#include <QBoxLayout>

namespace qor_editors::summary_detail {

SummaryTitle::SummaryTitle(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    bareRow(this)->addWidget(
        _label = styledLabel(text, currentTheme(parent).textTheme.titleMedium, this));
    // Shares of the row follow the weights alone, not the texts' lengths.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void SummaryTitle::setText(const QString &text)
{
    _label->setText(text);
}

QString SummaryTitle::text() const
{
    return _label->text();
}

} // namespace qor_editors::summary_detail
