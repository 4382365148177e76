/*
 * Sets up an ElidingLabel in two steps: creation fixes its parent and line limit, styling its
 * font, colour and line height.
 */
#include "qor_themes/themed_label.h"

#include <view_framework/eliding_label.h>

ElidingLabel *makeThemedLabel(QWidget *parent, int maxLines)
{
    auto *label = new ElidingLabel(parent);
    label->setMaxLines(maxLines);
    return label;
}

void styleLabel(ElidingLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    label->setColor(style.color);
    label->setLineHeight(style.height);
}
