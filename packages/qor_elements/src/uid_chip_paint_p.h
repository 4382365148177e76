#pragma once

#include "qor_elements/uid_chip.h"

#include <QFont>
#include <QRect>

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

/// Paints one chip into `chip`; a text wider than the room left ends with "…".
void paintChip(QPainter &painter, const QRect &chip, const ChipMetrics &metrics,
               const QString &text, qreal textAdvance, const UidChipColors &colors,
               bool deleteMark);

/// The copy of a chip that the pointer carries while it is dragged.
[[nodiscard]] QPixmap dragPixmap(const QSize &size, qreal devicePixelRatio,
                                 const ChipMetrics &metrics, const QString &text,
                                 qreal textAdvance, const UidChipColors &colors, bool deleteMark);

/// Starts a drag carrying `code` as plain text from `source`; returns when it ends.
void runDrag(QWidget *source, const QString &code, const QPixmap &pixmap, const QPoint &hotSpot);

} // namespace uid_chip_detail
