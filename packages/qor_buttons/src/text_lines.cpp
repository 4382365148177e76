#include "text_lines_p.h"

#include <qor_themes/material_icons.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace buttons_detail {

QStringList wrappedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            // The last line that may be shown takes the rest of the text, cut with an ellipsis.
            const QString rest = text.mid(line.textStart());
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void drawLines(QPainter &painter, const QRectF &rect, const QStringList &lines, const QFont &font,
    qreal lineSpacing, bool alignLeft)
{
    if (lines.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    const qreal spacing = lineSpacing > 0 ? lineSpacing : metrics.lineSpacing();
    const qreal blockHeight = spacing * lines.size();
    qreal top = rect.top() + (rect.height() - blockHeight) / 2;
    painter.setFont(font);
    for (const QString &line : lines) {
        const QRectF lineRect(rect.left(), top, rect.width(), spacing);
        painter.drawText(
            lineRect, (alignLeft ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, line);
        top += spacing;
    }
}

void drawGlyph(QPainter &painter, const QRectF &rect, const QString &iconName, const QColor &color,
    qreal pixelSize)
{
    // Idempotent: the first button drawn registers the icon font.
    loadApplicationFonts();
    const QString glyph = materialGlyph(iconName);
    if (glyph.isEmpty())
        return;
    painter.save();
    painter.setFont(materialIconFont(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, glyph);
    painter.restore();
}

} // namespace buttons_detail
