#pragma once

#include <qor_elements/element_shape.h>
#include <qor_elements/page_content_models.h>

#include <qor_themes/app_theme.h>

#include <QRectF>

class QPainter;

// Layout and painting of the page content shapes, shared by the element widgets and the list
// and table delegates so a card looks the same in a tile and in a list of any size.
namespace page_content {

inline constexpr qreal cardMargin = 4;
inline constexpr qreal tilePaddingH = 16;
inline constexpr qreal tilePaddingV = 8;
inline constexpr qreal rowGap = 4;
inline constexpr qreal captionPaddingH = 8;
inline constexpr qreal captionPaddingTop = 8;
inline constexpr qreal captionPaddingBottom = 4;
inline constexpr qreal cellGap = 8;
inline constexpr qreal containerPadding = 8;

/// Lines of `text` at `width`: soft-wrapped at words (or anywhere) and, after `maxLines`
/// lines (0 = no limit), cut with "…". An empty text is one empty line.
[[nodiscard]] QStringList textLines(
    const QString &text, const TextStyle &style, qreal width, int maxLines, bool wrapAnywhere);
[[nodiscard]] qreal lineAdvance(const TextStyle &style);
[[nodiscard]] qreal textHeight(const QString &text, const TextStyle &style, qreal width,
    int maxLines = 0, bool wrapAnywhere = false);
[[nodiscard]] qreal textWidth(const QString &text, const TextStyle &style);
void drawText(QPainter &painter, const QRectF &rect, const QString &text, const TextStyle &style,
    const QColor &color, int maxLines, bool wrapAnywhere, Qt::Alignment alignment);

[[nodiscard]] TextStyle labelStyle(const AppTheme &theme);
/// The style an element draws with: its role's, bold as display-small, in its colour.
[[nodiscard]] TextStyle elementStyle(const ElementShape &shape, const AppTheme &theme);

[[nodiscard]] qreal elementHeight(const ElementShape &shape, qreal width, const AppTheme &theme);
/// The width an element takes at its own size; a multi-line text takes what it is given (-1).
[[nodiscard]] qreal elementWidth(const ElementShape &shape, const AppTheme &theme);
void paintElement(
    QPainter &painter, const QRectF &rect, const ElementShape &shape, const AppTheme &theme);

[[nodiscard]] qreal rowHeight(const RowShape &shape, qreal width, const AppTheme &theme);
void paintRow(QPainter &painter, const QRectF &rect, const RowShape &shape, const AppTheme &theme);

[[nodiscard]] qreal headerHeight(const HeaderShape &shape, qreal width, const AppTheme &theme);
void paintHeader(
    QPainter &painter, const QRectF &rect, const HeaderShape &shape, const AppTheme &theme);

void paintCard(QPainter &painter, const QRectF &rect, const QColor &color, const AppTheme &theme,
    bool elevated);

/// The rectangles of `count` cells of equal share across `rect`.
[[nodiscard]] QList<QRectF> cellRects(const QRectF &rect, int count);

/// A painted height as a widget's whole pixels: rounded up, but not for the rounding noise of
/// the sums that made it.
[[nodiscard]] int toPixels(qreal value);

// A list row: the caption (when shown), then the card of header and rows.
[[nodiscard]] qreal captionHeight(
    const ListRowContent &content, qreal width, const AppTheme &theme);
[[nodiscard]] qreal listRowHeight(
    const ListRowContent &content, qreal width, const AppTheme &theme);
[[nodiscard]] QRectF listCardRect(
    const ListRowContent &content, const QRectF &rect, const AppTheme &theme);
/// Where the card's header is painted in a row laid out at `rect`; empty without a header.
[[nodiscard]] QRectF listHeaderRect(
    const ListRowContent &content, const QRectF &rect, const AppTheme &theme);
void paintListRow(
    QPainter &painter, const QRectF &rect, const ListRowContent &content, const AppTheme &theme);

// A table row: a flat card, highlighted while hovered, with one cell per column.
[[nodiscard]] qreal tableRowHeight(
    const TableRowContent &content, qreal width, const AppTheme &theme);
void paintTableRow(QPainter &painter, const QRectF &rect, const TableRowContent &content,
    const AppTheme &theme, bool hovered);
/// Where a table's cells go across a row of `width` (the header row uses it too).
[[nodiscard]] QRectF tableContentRect(const QRectF &rowRect);

} // namespace page_content
