#pragma once

#include "qor_elements/uid_chip.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRect>

#include <array>

class QPainter;
class QPixmap;

namespace uid_chip_detail {

/// Sizes of one chip of a given size class, from the theme's label style of that size.
struct ChipMetrics
{
    QFont font;
    QFont iconFont;
    int height = 0;
    int padding = 0;
    int iconSize = 0;
    int gap = 0;
    qreal radius = 0;
    /// From the chip's top to the text's baseline.
    qreal baseline = 0;

    /// Width of a chip whose text is `textAdvance` wide.
    [[nodiscard]] int widthFor(qreal textAdvance, bool deleteMark) const;
    /// Space left for the text in a chip `chipWidth` wide.
    [[nodiscard]] qreal textRoom(int chipWidth, bool deleteMark) const;
};

[[nodiscard]] ChipMetrics chipMetrics(const AppTheme &theme, UidChipSizes size);

/// Space between two chips of a run and between two runs; runs of small chips overlap.
[[nodiscard]] int chipSpacing(UidChipSizes size);
[[nodiscard]] int runSpacing(UidChipSizes size);

[[nodiscard]] QRect deleteMarkRect(const QRect &chip, const ChipMetrics &metrics);

/// The three layers of a chip, so that a view painting many chips can paint each layer of all
/// of them in turn and change font and pen far less often. paintChipText() draws in the
/// painter's font and pen, paintChipMark() needs no set-up.
void paintChipFrame(
    QPainter &painter, const QRect &chip, const ChipMetrics &metrics, const UidChipColors &colors);
void paintChipText(QPainter &painter, const QRect &chip, const ChipMetrics &metrics,
    const QString &text, qreal textAdvance, bool deleteMark);
void paintChipMark(
    QPainter &painter, const QRect &chip, const ChipMetrics &metrics, const QColor &color);

/// Measures a code's width in the chip font quickly: codes are almost always plain ASCII, whose
/// advances are looked up per character; anything else is measured by the font.
class AdvanceMeter
{
public:
    explicit AdvanceMeter(const QFont &font);
    [[nodiscard]] qreal advance(const QString &text);

private:
    QFontMetricsF _metrics;
    std::array<qreal, 128> _ascii;
};

/// Paints one chip into `chip`; a text wider than the room left ends with "…".
void paintChip(QPainter &painter, const QRect &chip, const ChipMetrics &metrics,
    const QString &text, qreal textAdvance, const UidChipColors &colors, bool deleteMark);

/// The copy of a chip that the pointer carries while it is dragged.
[[nodiscard]] QPixmap dragPixmap(const QSize &size, qreal devicePixelRatio,
    const ChipMetrics &metrics, const QString &text, qreal textAdvance, const UidChipColors &colors,
    bool deleteMark);

/// Starts a drag carrying `code` as plain text from `source`; returns when it ends.
void runDrag(QWidget *source, const QString &code, const QPixmap &pixmap, const QPoint &hotSpot);

} // namespace uid_chip_detail
