/*
 * Derives text styles by copy, fills default text roles and resolves the theme a widget draws
 * with. That lookup asks the widget's scope for an ActiveTheme first and falls back to one shared
 * default theme.
 */
#include "qor_themes/app_theme.h"

#include "qor_themes/active_theme.h"
#include "qor_themes/material_light.h"
#include "qor_themes_log_p.h"
#include "text_styles_p.h"

#include <view_framework/scope.h>

#include <QFontInfo>

Q_LOGGING_CATEGORY(lcThemes, "orvane.themes")

TextStyle TextStyle::withColor(const QColor &value) const
{
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}

TextStyle TextStyle::withWeight(QFont::Weight value) const
{
    TextStyle copy = *this;
    copy.font.setWeight(value);
    return copy;
}

TextStyle TextStyle::withPixelSize(int value) const
{
    TextStyle copy = *this;
    copy.font.setPixelSize(value);
    return copy;
}

qreal TextStyle::lineSpacing() const
{
    if (height > 0) {
        // pixelSize() is -1 for a font sized in points, so QFontInfo supplies the resolved size. A
        // height of 1.5 at 14 pixels gives 21.
        const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
        return height * size;
    }
    return QFontMetricsF(font).lineSpacing();
}

namespace text_styles {

TextStyle make(
    int pixelSize, const QColor &color, QFont::Weight weight, qreal height, qreal spacing)
{
    TextStyle style;
    style.font = QFont(family());
    style.font.setPixelSize(pixelSize);
    style.font.setWeight(weight);
    // A negative spacing keeps the font's own letter spacing, while 0 sets it explicitly.
    if (spacing >= 0)
        style.font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    style.color = color;
    style.height = height;
    return style;
}

void fillDefaults(TextTheme &theme, const QColor &color)
{
    // Overwrites these four roles whatever they held, so a theme's own values for them must be set
    // afterwards.
    theme.headlineLarge = make(32, color, QFont::Normal, 0, -1);
    theme.labelLarge = make(14, color, QFont::Medium, 0, -1);
    theme.labelMedium = make(12, color, QFont::Medium, 0, -1);
    theme.labelSmall = make(11, color, QFont::Medium, 0, -1);
}

} // namespace text_styles

const AppTheme &currentTheme(const QWidget *widget)
{
    if (const ActiveTheme *active = Scope::find<ActiveTheme>(widget))
        return active->theme();
    return *defaultTheme();
}

const ThemeHandle &defaultTheme()
{
    // The static handle shares ownership of the theme, so it outlives the temporary builder and
    // currentTheme() can return a reference to it.
    static const ThemeHandle theme = ThemeBuilder().materialApp();
    return theme;
}
