/*
 * Measures and paints chips, and runs the drag of one. chipMetrics() turns a theme and size class
 * into fixed measurements on which the width, text room, mark position and painting all rest, so a
 * change to one formula has to be matched in the others. paintChip() stacks frame, text and mark;
 * dragPixmap() uses it to paint the same chip into a picture for runDrag().
 */
#include "uid_chip_paint_p.h"

#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QDrag>
#include <QFontMetricsF>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

using namespace Qt::StringLiterals;

namespace uid_chip_detail {

namespace {

constexpr int borderWidth = 1;

const QString &closeGlyph()
{
    static const QString glyph = materialGlyph(u"close");
    return glyph;
}

} // namespace

// Rounded up so the text fits: a small chip with a 30.4 wide text and a mark needs 2 * (6 + 1) +
// 30.4 + 2 + 12 = 58.4, giving 59.
int ChipMetrics::widthFor(qreal textAdvance, bool deleteMark) const
{
    const qreal width
        = 2 * (padding + borderWidth) + textAdvance + (deleteMark ? gap + iconSize : 0);
    return int(std::ceil(width));
}

// The reverse of widthFor(): a small chip 59 wide with a mark leaves 59 - 14 - 14 = 31 for the
// text. A chip squeezed too far gives a negative result.
qreal ChipMetrics::textRoom(int chipWidth, bool deleteMark) const
{
    return chipWidth - 2 * (padding + borderWidth) - (deleteMark ? gap + iconSize : 0);
}

ChipMetrics chipMetrics(const AppTheme &theme, UidChipSizes size)
{
    const bool small = size == UidChipSizes::small;
    const TextStyle &style = small ? theme.textTheme.labelSmall : theme.textTheme.labelMedium;
    ChipMetrics metrics;
    metrics.font = style.font;
    // A small chip sits tight around its text; a medium one keeps the usual chip padding.
    metrics.padding = small ? 6 : 10;
    const int vertical = small ? 2 : 6;
    const int line = int(std::ceil(style.lineSpacing()));
    metrics.iconSize = small ? 12 : 16;
    metrics.gap = small ? 2 : 4;
    // The taller of text line and icon decides: a small chip with a line of 14 gets 14 + 2 * (2 +
    // 1) = 20.
    metrics.height = std::max(line, metrics.iconSize) + 2 * (vertical + borderWidth);
    metrics.radius = small ? 6 : 8;
    metrics.iconFont = materialIconFont(metrics.iconSize);
    const QFontMetricsF fontMetrics(metrics.font);
    // Centres ascent plus descent in the height: with 20, 11 and 3 the baseline lies at 3 + 11 =
    // 14.
    metrics.baseline = (metrics.height - fontMetrics.ascent() - fontMetrics.descent()) / 2
        + fontMetrics.ascent();
    return metrics;
}

int chipSpacing(UidChipSizes size)
{
    return size == UidChipSizes::small ? 2 : 8;
}

int runSpacing(UidChipSizes size)
{
    return size == UidChipSizes::small ? -3 : 4;
}

QRect deleteMarkRect(const QRect &chip, const ChipMetrics &metrics)
{
    // QRect::right() is the last pixel inside, so the 1 makes this the edge just past the mark.
    // For a small chip at 0 and 59 wide that is 52, so the mark starts at 40, 2 pixels after the
    // text room ends at 38.
    const int right = chip.right() - borderWidth - metrics.padding + 1;
    return {right - metrics.iconSize, chip.top() + (chip.height() - metrics.iconSize) / 2,
        metrics.iconSize, metrics.iconSize};
}

void paintChipFrame(
    QPainter &painter, const QRect &chip, const ChipMetrics &metrics, const UidChipColors &colors)
{
    // The half-pixel inset centres the one-pixel pen on whole pixels, so the straight edges stay
    // sharp under antialiasing.
    const QRectF outline = QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.border, borderWidth));
    painter.setBrush(colors.background);
    painter.drawRoundedRect(outline, metrics.radius, metrics.radius);
}

void paintChipText(QPainter &painter, const QRect &chip, const ChipMetrics &metrics,
    const QString &text, qreal textAdvance, bool deleteMark)
{
    const qreal room = metrics.textRoom(chip.width(), deleteMark);
    const QPointF origin(
        chip.left() + borderWidth + metrics.padding, chip.top() + metrics.baseline);
    // Half a pixel of tolerance keeps a tiny measuring difference from cutting the text: 30.4 in a
    // room of 30 is drawn whole.
    if (textAdvance <= room + 0.5)
        painter.drawText(origin, text);
    else
        painter.drawText(
            origin, QFontMetricsF(metrics.font).elidedText(text, Qt::ElideRight, room));
}

void paintChipMark(
    QPainter &painter, const QRect &chip, const ChipMetrics &metrics, const QColor &color)
{
    // The glyph is drawn once per colour, size and pixel ratio and then only copied.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The key must name whatever changes the picture, or a chip would get a mark made for another
    // one.
    const QString key = QStringLiteral("qor-chip-mark-%1-%2-%3")
                            .arg(color.rgba(), 0, 16)
                            .arg(metrics.iconSize)
                            .arg(ratio);
    QPixmap mark;
    // The cache may drop entries at any time, so a miss simply draws the glyph again.
    if (!QPixmapCache::find(key, &mark)) {
        mark = QPixmap(QSize(metrics.iconSize, metrics.iconSize) * ratio);
        mark.setDevicePixelRatio(ratio);
        mark.fill(Qt::transparent);
        QPainter glyph(&mark);
        glyph.setFont(metrics.iconFont);
        glyph.setPen(color);
        glyph.drawText(
            QRect(0, 0, metrics.iconSize, metrics.iconSize), Qt::AlignCenter, closeGlyph());
        // Closes the painter before the pixmap is copied into the cache.
        glyph.end();
        QPixmapCache::insert(key, mark);
    }
    painter.drawPixmap(deleteMarkRect(chip, metrics).topLeft(), mark);
}

AdvanceMeter::AdvanceMeter(const QFont &font)
    : _metrics(font)
{
    // Negative means not yet measured; zero has to remain a valid width.
    _ascii.fill(-1);
}

qreal AdvanceMeter::advance(const QString &text)
{
    qreal total = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // One character outside ASCII drops the running sum and measures the whole string, since
        // such text need not be as wide as its separate units.
        if (unit >= 128)
            return _metrics.horizontalAdvance(text);
        qreal &known = _ascii[unit];
        if (known < 0)
            known = _metrics.horizontalAdvance(c);
        total += known;
    }
    return total;
}

void paintChip(QPainter &painter, const QRect &chip, const ChipMetrics &metrics,
    const QString &text, qreal textAdvance, const UidChipColors &colors, bool deleteMark)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintChipFrame(painter, chip, metrics, colors);
    // Set after the frame, which leaves its own border pen in the painter.
    painter.setFont(metrics.font);
    painter.setPen(colors.text);
    paintChipText(painter, chip, metrics, text, textAdvance, deleteMark);
    if (deleteMark)
        paintChipMark(painter, chip, metrics, colors.text);
}

QPixmap dragPixmap(const QSize &size, qreal devicePixelRatio, const ChipMetrics &metrics,
    const QString &text, qreal textAdvance, const UidChipColors &colors, bool deleteMark)
{
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // Transparent, so the area outside the rounded corners stays clear while dragging.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintChip(painter, QRect(QPoint(0, 0), size), metrics, text, textAdvance, colors, deleteMark);
    return pixmap;
}

// exec() blocks in an event loop of its own, so callers must expect the source to be gone
// afterwards. The drag owns the mime data and Qt disposes of the drag. The resulting action is
// dropped: even a move changes nothing here.
void runDrag(QWidget *source, const QString &code, const QPixmap &pixmap, const QPoint &hotSpot)
{
    auto *drag = new QDrag(source);
    auto *mime = new QMimeData;
    mime->setText(code);
    drag->setMimeData(mime);
    drag->setPixmap(pixmap);
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

} // namespace uid_chip_detail
