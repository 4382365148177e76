/*
 * Gives a label the theme's error colour by changing one role in a copy of its palette.
 */
#include "inline_failure/error_label.h"

#include <qor_themes/app_theme.h>

#include <QLabel>
#include <QPalette>

void paintInErrorColor(QLabel *label, const AppTheme &theme)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, theme.colorScheme.error);
    label->setPalette(palette);
}

QLabel *makeErrorLabel(QWidget *parent, const AppTheme &theme)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    // Markup characters in a failure's text show literally instead of being rendered.
    label->setTextFormat(Qt::PlainText);
    paintInErrorColor(label, theme);
    label->hide();
    return label;
}
