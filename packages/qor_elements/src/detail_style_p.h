/*
 * Puts a text style's font and colour on a label, leaving its other palette roles as they are.
 */
#pragma once

#include <qor_themes/app_theme.h>

#include <QLabel>

namespace detail_style {

inline void apply(QLabel *label, const TextStyle &style)
{
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
}

} // namespace detail_style
