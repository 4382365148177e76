#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace buttons_detail {

/// `text` broken into lines no wider than `width`: at word boundaries where possible, else
/// anywhere; the last of `maxLines` lines ends with "…" when text is left over.
[[nodiscard]] QStringList wrappedLines(
    const QString &text, const QFont &font, qreal width, int maxLines);

/// Draws `lines` centred on each other inside `rect`, the block centred vertically (or left
/// aligned when `alignLeft`), with the pen already set.
void drawLines(QPainter &painter, const QRectF &rect, const QStringList &lines, const QFont &font,
    qreal lineSpacing, bool alignLeft = false);

/// The glyph of a Material icon painted in `color` and centred in `rect`.
void drawGlyph(QPainter &painter, const QRectF &rect, const QString &iconName, const QColor &color,
    qreal pixelSize);

} // namespace buttons_detail
