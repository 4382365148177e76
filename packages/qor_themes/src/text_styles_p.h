#pragma once

#include "qor_themes/app_theme.h"

#include <QString>

namespace text_styles {

/// The family every kit text is set in.
inline const QString &family()
{
    static const QString name = QStringLiteral("Open Sans");
    return name;
}

/// Letter spacing in pixels that most roles add to the family's own.
inline constexpr qreal letterSpacing = 0.1;

/// A style of the kit's family; a negative `spacing` keeps the family's own letter spacing.
TextStyle make(int pixelSize, const QColor &color, QFont::Weight weight = QFont::Normal,
    qreal height = 0, qreal spacing = letterSpacing);

/// The roles a theme does not set: the toolkit's sizes (headline large 32; labels 14, 12, 11,
/// medium weight) in the theme's text colour.
void fillDefaults(TextTheme &theme, const QColor &color);

} // namespace text_styles
