/*
 * Paints a one-pixel horizontal rule that takes the width it is given.
 */
#include <qor_elements/thin_divider.h>

#include <qor_themes/app_theme.h>

#include <QPainter>

ThinDivider::ThinDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ThinDivider::paintEvent(QPaintEvent *)
{
    const AppTheme &theme = currentTheme(this);
    QPainter painter(this);
    // A theme without a valid outlineVariant falls back to disabledColor, so the rule keeps a
    // theme colour.
    painter.fillRect(rect(),
        theme.colorScheme.outlineVariant.isValid() ? theme.colorScheme.outlineVariant
                                                   : theme.disabledColor);
}
