/*
 * Draws one short text as a rounded, outlined chip. A child label shows the text, and paintEvent()
 * paints the box behind it.
 */
#include "summary_chip_p.h"

#include "summary_support_p.h"

#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>

#include <QBoxLayout>
#include <QPainter>

namespace qor_editors::summary_detail {

SummaryChip::SummaryChip(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = bareRow(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(_label = styledLabel(text, currentTheme(parent).textTheme.bodyMedium, this));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString SummaryChip::text() const
{
    return _label->text();
}

void SummaryChip::paintEvent(QPaintEvent *)
{
    // The theme is read on each paint, so the box takes new colours at its next repaint, while the
    // label keeps the style it was made with.
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.colorScheme.outline, 1));
    painter.setBrush(theme.colorScheme.surface);
    // Half a pixel inwards on each side keeps the 1-wide outline sharp and inside the widget: a 40
    // by 20 chip gets a box from (0.5, 0.5) to (39.5, 19.5).
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(box, 8, 8);
}

} // namespace qor_editors::summary_detail
