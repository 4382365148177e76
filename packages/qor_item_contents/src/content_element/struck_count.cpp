#include "struck_count_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/themed_label.h>
#include <view_framework/eliding_label.h>

#include <QPainter>
#include <QVBoxLayout>

namespace qor_item_contents::content_views {

StruckCount::StruckCount(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    _label = makeThemedLabel(this);
    _label->setObjectName(QStringLiteral("previousValue"));
    const TextStyle style = currentTheme(parent).textTheme.bodySmall;
    _label->setFont(style.font);
    _label->setColor(style.color);
    _label->setText(text);
    auto *layout = new QVBoxLayout(this);
    // Right under its field, with room below it: without it, where no buttons row follows,
    // the count stood straight above the next line's value, in the place of that line's
    // hidden label, and read as that line's earlier count.
    layout->setContentsMargins(0, 0, 0, belowGap);
    layout->addWidget(_label, 0, Qt::AlignLeft);
}

void StruckCount::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect text = _label->geometry();
    const int width = _label->fontMetrics().horizontalAdvance(_label->text());
    painter.setPen(QPen(currentTheme(this).textTheme.bodySmall.color, 2));
    const int y = text.center().y() + 1;
    painter.drawLine(text.left(), y, text.left() + width, y);
}

} // namespace qor_item_contents::content_views
