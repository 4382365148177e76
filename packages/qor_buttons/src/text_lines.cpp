/*
 * Text, icon, key and focus ring helpers shared by buttons. wrappedLines() decides what fits a
 * width, and drawLines() paints such lines as one block without wrapping or cutting them again, so
 * both need the same font and width. Painting goes to the caller's painter: drawGlyph() and
 * drawFocusRing() restore its state, while drawLines() leaves its font set.
 */
#include "text_lines_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QAbstractButton>
#include <QKeyEvent>

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

namespace buttons_detail {

QStringList wrappedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    // No text or no room gives an empty list, for which drawLines() paints nothing.
    if (text.isEmpty() || width <= 0)
        return lines;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaking inside a word reads as two words; a word too long is cut instead.
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // A limit of 0 or less means no limit; with a limit of 2, the line at index 1 comes here.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            // The last line that may be shown takes the rest of the text, cut with an ellipsis.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // Trimming drops the space at which the line was wrapped; eliding cuts a word that is
        // wider than the line by itself.
        const QString shown = text.mid(line.textStart(), line.textLength()).trimmed();
        lines.append(metrics.elidedText(shown, Qt::ElideRight, width));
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
    // Three lines at a spacing of 20 in a rect 100 high start 20 below its top; a block taller
    // than the rect starts above it.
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

bool pressOnEnter(QAbstractButton *button, QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // A held key presses once: its repeats are accepted below without a click, so they do not
    // travel on to a parent.
    if (!event->isAutoRepeat() && button->isEnabled())
        button->click();
    // After click() just the event is touched, since a handler may have deleted the button.
    event->accept();
    return true;
}

void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const AppTheme &theme,
    const QColor &inside)
{
    QColor ring = theme.focusColor.isValid() ? theme.focusColor : theme.primaryColor;
    ring.setAlpha(255);
    painter.save();
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    // A pen two pixels wide straddles its path, so an inset of 1 keeps the whole stroke inside the
    // rect.
    const QRectF inner = rect.adjusted(1, 1, -1, -1);
    painter.drawRoundedRect(inner, radius, radius);
    if (inside.isValid()) {
        painter.setPen(QPen(inside, 1));
        const qreal innerRadius = radius > 3 ? radius - 3 : 0;
        painter.drawRoundedRect(rect.adjusted(3.5, 3.5, -3.5, -3.5), innerRadius, innerRadius);
    }
    painter.restore();
}

} // namespace buttons_detail
