/*
 * Measures and paints list rows, table rows and their parts from shape data and a theme. Each
 * height function has a paint counterpart that repeats the same insets, widths and gaps, so the
 * two must be changed together or content will overlap or leave holes. The calls go down from
 * whole rows to header and row shapes, then to elements, then to text. Line breaking, elision and
 * text widths are kept in per-thread caches, since measuring and painting ask for the same results
 * repeatedly.
 */
#include "page_content_paint_p.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace page_content {

namespace {

// Rounds up to whole pixels but forgives a tiny excess from floating-point sums: 20.0004 stays 20,
// while 20.5 becomes 21.
qreal ceilPx(qreal value)
{
    return std::ceil(value - 0.001);
}

// The same texts are laid out again at every measure and paint of a card: a list reset, each
// frame of a page's slide, and each paint measures a row before it draws it. Shaping them was
// most of that time, so what a text gave is kept per thread, a bounded number of texts.
enum class Measure : quint8 { lines, elided, width };

// Cache key for one text result. Whatever affects the result has to be a field here, or a stale
// value would be returned. Colour and line spacing are absent because they change neither line
// breaks nor widths.
struct LaidText
{
    QString text;
    QFont font;
    qreal width = 0;
    int maxLines = 0;
    Measure measure = Measure::lines;
    bool wrapAnywhere = false;

    friend bool operator==(const LaidText &, const LaidText &) = default;
};

size_t qHash(const LaidText &key, size_t seed = 0)
{
    return qHashMulti(
        seed, key.text, key.font, key.width, key.maxLines, int(key.measure), key.wrapAnywhere);
}

constexpr qsizetype keptTexts = 4096;

template<typename Value>
struct KeptTexts
{
    QHash<LaidText, Value> texts;
    // A font that leaves a property unset takes the application's, which a theme may change.
    QFont applicationFont;
};

// Returns the stored value for the key, or calls make and stores what it gives. Values are
// returned as copies, so clearing the cache later does not affect a caller.
template<typename Value, typename Make>
Value remembered(KeptTexts<Value> &kept, LaidText key, Make make)
{
    // The key does not hold the application font, so a change of it has to empty the whole cache
    // before the lookup.
    if (const QFont font = QGuiApplication::font(); font != kept.applicationFont) {
        kept.texts.clear();
        kept.applicationFont = font;
    }
    if (const auto found = kept.texts.constFind(key); found != kept.texts.cend())
        return *found;
    // A screen of cards holds far fewer texts than this: when full, start again.
    if (kept.texts.size() >= keptTexts)
        kept.texts.clear();
    Value value = make();
    kept.texts.insert(std::move(key), value);
    return value;
}

// Breaks text into lines no wider than the given width. With maxLines above 0, the last allowed
// line holds the remaining text, elided; 0 means no limit. The result has at least one entry, so a
// height derived from it is at least one line.
QStringList layOutLines(
    const QString &text, const TextStyle &style, qreal width, int maxLines, bool wrapAnywhere)
{
    QString laid = text;
    // QTextLayout breaks at the line separator character, not at a line feed. The swap is one
    // character for one, so positions in the laid text match the original.
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, style.font);
    QTextOption option;
    option.setWrapMode(
        wrapAnywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before textStart and textLength are used below, because setting it
        // decides how much text the line takes. The minimum of 1 keeps a zero or negative width
        // from reaching the layout.
        line.setLineWidth(std::max<qreal>(1, width));
        // With maxLines 2 this is true once one line is stored, so the second line takes
        // everything that is left. Forced breaks in that remainder become spaces, since it is
        // drawn as a single line.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            // The last allowed line takes the rest of the text, cut to the width.
            QString rest = laid.mid(line.textStart());
            rest.replace(QChar::LineSeparator, u' ');
            lines << QFontMetricsF(style.font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        QString part = laid.mid(line.textStart(), line.textLength());
        // A line's range can include the separator that ended it and the spaces it broke at, so
        // trailing ones are cut one by one. A line with nothing else becomes an empty string and
        // still counts towards the height.
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back() == u' '))
            part.chop(1);
        lines << part;
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

QString elidedLine(const QString &text, const TextStyle &style, qreal width)
{
    thread_local KeptTexts<QString> kept;
    return remembered(kept, LaidText {text, style.font, width, 1, Measure::elided, false},
        [&] { return QFontMetricsF(style.font).elidedText(text, Qt::ElideRight, width); });
}

// Widths of the cells of one multi-line row: cells at their own width first, the rest shared
// by the expanding cells. Cells at their own width that do not fit all shrink alike.
QList<qreal> multiLineCellWidths(const MultiLineRow &row, qreal width, const TextStyle &style)
{
    QList<qreal> widths(row.size(), 0);
    const qreal gaps = cellGap * std::max<qsizetype>(0, row.size() - 1);
    const qreal available = std::max<qreal>(0, width - gaps);
    qreal fixed = 0;
    int expanding = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (row[i].expands) {
            ++expanding;
        } else {
            // Rounded up so that a fraction of a pixel does not make the cell's own text wrap.
            widths[i] = ceilPx(textWidth(row[i].text, style));
            fixed += widths[i];
        }
    }
    // With 150 available and fixed cells of 200 and 100, the scale is 0.5 and they get 100 and 50.
    // Expanding cells get 0, as nothing is left to share.
    if (fixed > available) {
        const qreal scale = fixed > 0 ? available / fixed : 0;
        for (qsizetype i = 0; i < row.size(); ++i)
            widths[i] = row[i].expands ? 0 : widths[i] * scale;
        return widths;
    }
    // With 200 available, 60 taken by fixed cells and two expanding cells, each expanding cell
    // gets 70. Without expanding cells the spare width stays unused.
    const qreal share = expanding ? (available - fixed) / expanding : 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (row[i].expands)
            widths[i] = share;
    }
    return widths;
}

// The tallest cell sets the row's height. The widths come from the function the painter also uses,
// so the measured and drawn line breaks agree.
qreal multiLineRowHeight(const MultiLineRow &row, qreal width, const TextStyle &style)
{
    const QList<qreal> widths = multiLineCellWidths(row, width, style);
    qreal height = 0;
    for (qsizetype i = 0; i < row.size(); ++i)
        height = std::max(height, textHeight(row[i].text, style, std::max<qreal>(1, widths[i])));
    return height;
}

qreal contentHeight(const ListRowContent &content, qreal width, const AppTheme &theme)
{
    qreal height = 0;
    int parts = 0;
    if (!content.header.isEmpty()) {
        height += headerHeight(content.header, width, theme);
        ++parts;
    }
    for (const RowShape &row : content.rows) {
        if (row.isEmpty())
            continue;
        height += rowHeight(row, width, theme);
        ++parts;
    }
    // Gaps lie only between parts that are shown: three parts have two gaps, and one part or none
    // has no gap.
    return height + rowGap * std::max(0, parts - 1);
}

} // namespace

// The distance from one line to the next, taken from the style if it sets a positive one and
// otherwise from the font. Both textHeight and drawText use it, which keeps measured and drawn
// text in step.
qreal lineAdvance(const TextStyle &style)
{
    const qreal spacing = style.lineSpacing();
    return spacing > 0 ? spacing : QFontMetricsF(style.font).lineSpacing();
}

QStringList textLines(
    const QString &text, const TextStyle &style, qreal width, int maxLines, bool wrapAnywhere)
{
    // Empty text counts as one empty line and skips the cache.
    if (text.isEmpty())
        return {QString()};
    thread_local KeptTexts<QStringList> kept;
    return remembered(kept,
        LaidText {text, style.font, width, maxLines, Measure::lines, wrapAnywhere},
        [&] { return layOutLines(text, style, width, maxLines, wrapAnywhere); });
}

// A limit of one line needs no layout, since its count is known. Only the total is rounded up:
// three lines at 18.4 give 55.2, so the height is 56.
qreal textHeight(
    const QString &text, const TextStyle &style, qreal width, int maxLines, bool wrapAnywhere)
{
    const qsizetype count
        = maxLines == 1 ? 1 : textLines(text, style, width, maxLines, wrapAnywhere).size();
    return ceilPx(count * lineAdvance(style));
}

// The width of the text on one line without a limit, so the key's width and line count are fixed
// at 0.
qreal textWidth(const QString &text, const TextStyle &style)
{
    thread_local KeptTexts<qreal> kept;
    return remembered(kept, LaidText {text, style.font, 0, 0, Measure::width, false},
        [&] { return QFontMetricsF(style.font).horizontalAdvance(text); });
}

// Draws line by line, using the line breaks that textHeight counted. With maxLines 1 the text is
// elided instead of wrapped, and wrapAnywhere has no effect. An invalid colour falls back to the
// style's own. The painter's font and pen stay changed afterwards.
void drawText(QPainter &painter, const QRectF &rect, const QString &text, const TextStyle &style,
    const QColor &color, int maxLines, bool wrapAnywhere, Qt::Alignment alignment)
{
    if (text.isEmpty())
        return;
    const QStringList lines = maxLines == 1
        ? QStringList {elidedLine(text, style, rect.width())}
        : textLines(text, style, rect.width(), maxLines, wrapAnywhere);
    const qreal advance = lineAdvance(style);
    painter.setFont(style.font);
    painter.setPen(color.isValid() ? color : style.color);
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    qreal y = rect.top();
    // Centres the block of lines: two lines of 15 in a height of 40 start 5 below the top. A block
    // taller than the rect starts at the top instead of above it.
    if (alignment & Qt::AlignVCenter)
        y += std::max<qreal>(0, (rect.height() - advance * lines.size()) / 2);
    for (const QString &line : lines) {
        painter.drawText(QRectF(rect.left(), y, rect.width(), advance),
            horizontal | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += advance;
    }
}

TextStyle labelStyle(const AppTheme &theme)
{
    return theme.textTheme.bodyMedium.withWeight(QFont::Light);
}

TextStyle elementStyle(const ElementShape &shape, const AppTheme &theme)
{
    TextStyle style = textStyleFor(theme, shape.role);
    // A colour that is set but invalid counts as no colour, so the colour of the role stays.
    if (shape.color && shape.color->isValid())
        style.color = *shape.color;
    return style;
}

// The height an element needs at a given width. Plain texts wrap freely, while decimal and
// ellipsis texts take one line whatever the width.
qreal elementHeight(const ElementShape &shape, qreal width, const AppTheme &theme)
{
    switch (shape.kind) {
    case ElementKind::empty:
        return 0;
    case ElementKind::itemText:
    case ElementKind::itemDate:
    case ElementKind::itemStatus:
        return textHeight(shape.text, elementStyle(shape, theme), width);
    case ElementKind::decimalValue:
    case ElementKind::ellipseText:
        return textHeight(shape.text, elementStyle(shape, theme), width, 1);
    case ElementKind::multiLineText: {
        const TextStyle style = elementStyle(shape, theme);
        // The frame takes the padding plus 1 pixel of border on each side, the same inset
        // paintElement applies. Changing one without the other would shift line breaks and
        // heights.
        const qreal inner = width - 2 * containerPadding - 2;
        qreal height = 2 * containerPadding + 2;
        for (qsizetype i = 0; i < shape.lines.size(); ++i)
            height += multiLineRowHeight(shape.lines[i], inner, style) + (i ? rowGap : 0);
        return ceilPx(height);
    }
    }
    return 0;
}

// The width an element would like to have. A multi-line text has none of its own and returns -1,
// which valueElementWidth turns into the full allowed share.
qreal elementWidth(const ElementShape &shape, const AppTheme &theme)
{
    switch (shape.kind) {
    case ElementKind::empty:
        return 0;
    case ElementKind::multiLineText:
        return -1;
    default:
        return ceilPx(textWidth(shape.text, elementStyle(shape, theme)));
    }
}

void paintElement(
    QPainter &painter, const QRectF &rect, const ElementShape &shape, const AppTheme &theme)
{
    const TextStyle style = elementStyle(shape, theme);
    switch (shape.kind) {
    case ElementKind::empty:
        return;
    case ElementKind::itemText:
    case ElementKind::itemDate:
    case ElementKind::itemStatus:
        drawText(painter, rect, shape.text, style, style.color, 0, false, shape.alignment);
        return;
    case ElementKind::decimalValue:
    case ElementKind::ellipseText:
        // The zero-width spaces are added only to the drawn string. Both measuring functions use
        // the plain text, and the height is one line in either case.
        drawText(painter, rect, ellipseDisplayText(shape.text), style, style.color, 1, true,
            shape.alignment);
        return;
    case ElementKind::multiLineText: {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.colorScheme.outlineVariant, 1));
        painter.setBrush(Qt::NoBrush);
        // A 1 pixel line is centred on its path, so the half-pixel inset keeps the border inside
        // the rect.
        painter.drawRoundedRect(
            rect.adjusted(0.5, 0.5, -0.5, -0.5), theme.card.radius, theme.card.radius);
        painter.restore();
        const QRectF inner = rect.adjusted(containerPadding + 1, containerPadding + 1,
            -containerPadding - 1, -containerPadding - 1);
        qreal y = inner.top();
        for (const MultiLineRow &row : shape.lines) {
            // Widths and height are computed again from the same inner width elementHeight used.
            // Cells are drawn from the top of their row, each wrapped to its own width.
            const QList<qreal> widths = multiLineCellWidths(row, inner.width(), style);
            const qreal height = multiLineRowHeight(row, inner.width(), style);
            qreal x = inner.left();
            for (qsizetype i = 0; i < row.size(); ++i) {
                drawText(painter, QRectF(x, y, widths[i], height), row[i].text, style, style.color,
                    0, false, Qt::AlignLeft);
                x += widths[i] + cellGap;
            }
            y += height + rowGap;
        }
        return;
    }
    }
}

namespace {
// A value row gives its element its own width, up to this share of the row.
constexpr qreal valueShare = 0.6;
constexpr qreal labelGap = 8;

// For a row 300 wide the cap is 180: an element of 90 keeps 90, one of 240 is cut to 180, and a
// multi-line element gets 180.
qreal valueElementWidth(const RowShape &shape, qreal width, const AppTheme &theme)
{
    const qreal own = elementWidth(shape.element, theme);
    const qreal cap = std::floor(width * valueShare);
    return own < 0 ? cap : std::min(own, cap);
}
} // namespace

// A detail row stacks a one-line label above its element, so the heights add up. A value row puts
// them side by side, so the taller one counts. A summary row shows only its element and ignores
// the label.
qreal rowHeight(const RowShape &shape, qreal width, const AppTheme &theme)
{
    switch (shape.form) {
    case RowForm::empty:
        return 0;
    case RowForm::detailRow:
        return textHeight(shape.label, labelStyle(theme), width, 1)
            + elementHeight(shape.element, width, theme);
    case RowForm::valueRow: {
        const qreal elementW = valueElementWidth(shape, width, theme);
        return std::max(textHeight(shape.label, labelStyle(theme), width, 1),
            elementHeight(shape.element, elementW, theme));
    }
    case RowForm::summaryRow:
        return elementHeight(shape.element, width, theme);
    }
    return 0;
}

void paintRow(QPainter &painter, const QRectF &rect, const RowShape &shape, const AppTheme &theme)
{
    const TextStyle label = labelStyle(theme);
    switch (shape.form) {
    case RowForm::empty:
        return;
    case RowForm::detailRow: {
        const qreal labelH = textHeight(shape.label, label, rect.width(), 1);
        drawText(painter, QRectF(rect.left(), rect.top(), rect.width(), labelH), shape.label, label,
            label.color, 1, false, Qt::AlignLeft);
        paintElement(painter,
            QRectF(rect.left(), rect.top() + labelH, rect.width(),
                elementHeight(shape.element, rect.width(), theme)),
            shape.element, theme);
        return;
    }
    case RowForm::valueRow: {
        const qreal elementW = valueElementWidth(shape, rect.width(), theme);
        // In a row 300 wide with an element of 90, the label gets 202 after the gap of 8. The
        // label is elided to fit, so it does not run under the element.
        const qreal labelW = std::max<qreal>(0, rect.width() - elementW - labelGap);
        drawText(painter, QRectF(rect.left(), rect.top(), labelW, rect.height()), shape.label,
            label, label.color, 1, false, Qt::AlignLeft | Qt::AlignVCenter);
        // The element is placed against the right edge and centred vertically. For a QRectF,
        // right() is left plus width, so no pixel correction is needed.
        const qreal elementH = elementHeight(shape.element, elementW, theme);
        paintElement(painter,
            QRectF(rect.right() - elementW, rect.top() + (rect.height() - elementH) / 2, elementW,
                elementH),
            shape.element, theme);
        return;
    }
    case RowForm::summaryRow:
        paintElement(painter, rect, shape.element, theme);
        return;
    }
}

// A custom header counts only when both its height and its paint function are set; otherwise the
// text is measured. paintHeader makes the same test, so the height belongs to what is drawn.
qreal headerHeight(const HeaderShape &shape, qreal width, const AppTheme &theme)
{
    if (shape.height && shape.paint)
        return ceilPx(shape.height(width));
    if (shape.text.isEmpty())
        return 0;
    return textHeight(shape.text, textStyleFor(theme, shape.role), width, shape.maxLines);
}

void paintHeader(
    QPainter &painter, const QRectF &rect, const HeaderShape &shape, const AppTheme &theme)
{
    if (shape.height && shape.paint) {
        // The custom function may change the painter as it likes; save and restore keep that away
        // from the rows drawn after it.
        painter.save();
        shape.paint(painter, rect, theme);
        painter.restore();
        return;
    }
    const TextStyle &style = textStyleFor(theme, shape.role);
    drawText(painter, rect, shape.text, style, shape.color.value_or(style.color), shape.maxLines,
        false, Qt::AlignLeft);
}

void paintCard(QPainter &painter, const QRectF &rect, const QColor &color, const AppTheme &theme,
    bool elevated)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = theme.card.radius;
    // The shadow is the card's shape moved down by the elevation, and it has to be drawn first so
    // that the card covers all but its lower edge. It reaches below rect by that amount.
    if (elevated && theme.card.elevation > 0 && theme.colorScheme.shadow.isValid()) {
        QColor shadow = theme.colorScheme.shadow;
        shadow.setAlphaF(0.18);
        painter.setBrush(shadow);
        painter.drawRoundedRect(rect.translated(0, theme.card.elevation), radius, radius);
    }
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

// Splits the width into equal columns with cellGap between them. A positive count gives exactly
// that many rects, with zero width if the gaps use up the space, so callers can index their cells
// by the same position.
QList<QRectF> cellRects(const QRectF &rect, int count)
{
    QList<QRectF> rects;
    if (count <= 0)
        return rects;
    const qreal share = std::max<qreal>(0, (rect.width() - cellGap * (count - 1)) / count);
    for (int i = 0; i < count; ++i)
        rects << QRectF(rect.left() + i * (share + cellGap), rect.top(), share, rect.height());
    return rects;
}

int toPixels(qreal value)
{
    return static_cast<int>(std::ceil(value - 0.001));
}

// The text wraps within the width less the side padding, the same width paintListRow draws it in.
// Without a caption the padding falls away too.
qreal captionHeight(const ListRowContent &content, qreal width, const AppTheme &theme)
{
    if (content.caption.isEmpty())
        return 0;
    return captionPaddingTop
        + textHeight(content.caption, theme.textTheme.titleMedium, width - 2 * captionPaddingH)
        + captionPaddingBottom;
}

// Adds the caption, the margin and padding above and below, and the content. The inner width has
// to equal the one paintListRow gets from the card rect, or texts would wrap differently from how
// they were measured.
qreal listRowHeight(const ListRowContent &content, qreal width, const AppTheme &theme)
{
    const qreal inner = width - 2 * (cardMargin + tilePaddingH);
    return captionHeight(content, width, theme) + 2 * (cardMargin + tilePaddingV)
        + contentHeight(content, inner, theme);
}

// The card takes what is left below the caption, less the margin on all four sides.
QRectF listCardRect(const ListRowContent &content, const QRectF &rect, const AppTheme &theme)
{
    const qreal top = rect.top() + captionHeight(content, rect.width(), theme);
    return QRectF(rect.left(), top, rect.width(), rect.bottom() - top)
        .adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
}

// Repeats the placement paintListRow uses for the header, so the result is the area where the
// header is drawn. Without a header it is a null rect.
QRectF listHeaderRect(const ListRowContent &content, const QRectF &rect, const AppTheme &theme)
{
    if (content.header.isEmpty())
        return {};
    const QRectF card = listCardRect(content, rect, theme);
    const QRectF inner = card.adjusted(tilePaddingH, tilePaddingV, -tilePaddingH, -tilePaddingV);
    return QRectF(inner.left(), inner.top(), inner.width(),
        headerHeight(content.header, inner.width(), theme));
}

void paintListRow(
    QPainter &painter, const QRectF &rect, const ListRowContent &content, const AppTheme &theme)
{
    const qreal captionH = captionHeight(content, rect.width(), theme);
    if (captionH > 0) {
        const TextStyle &style = theme.textTheme.titleMedium;
        drawText(painter,
            QRectF(rect.left() + captionPaddingH, rect.top() + captionPaddingTop,
                rect.width() - 2 * captionPaddingH,
                captionH - captionPaddingTop - captionPaddingBottom),
            content.caption, style, style.color, 0, false, Qt::AlignLeft);
    }
    const QRectF card = listCardRect(content, rect, theme);
    paintCard(painter, card, theme.cardColor, theme, true);
    const QRectF inner = card.adjusted(tilePaddingH, tilePaddingV, -tilePaddingH, -tilePaddingV);
    // The rows run down from the top, each followed by a gap. The gap after the last one is not
    // used, which fits contentHeight counting gaps only between parts.
    qreal y = inner.top();
    if (!content.header.isEmpty()) {
        const qreal height = headerHeight(content.header, inner.width(), theme);
        paintHeader(painter, QRectF(inner.left(), y, inner.width(), height), content.header, theme);
        y += height + rowGap;
    }
    for (const RowShape &row : content.rows) {
        if (row.isEmpty())
            continue;
        const qreal height = rowHeight(row, inner.width(), theme);
        paintRow(painter, QRectF(inner.left(), y, inner.width(), height), row, theme);
        y += height + rowGap;
    }
}

// Removes the same margin and padding that tableRowHeight adds around the content.
QRectF tableContentRect(const QRectF &rowRect)
{
    return rowRect.adjusted(cardMargin + tilePaddingH, cardMargin + tilePaddingV,
        -cardMargin - tilePaddingH, -cardMargin - tilePaddingV);
}

qreal tableRowHeight(const TableRowContent &content, qreal width, const AppTheme &theme)
{
    const qreal inner = width - 2 * (cardMargin + tilePaddingH);
    qreal height = 0;
    if (content.noColumns) {
        height = textHeight(content.emptyKeyText, theme.textTheme.titleMedium, inner);
    } else {
        // Only the column widths matter here, so the rect has no height. Each cell is measured at
        // its own column width and the tallest decides the row.
        const QList<QRectF> cells
            = cellRects(QRectF(0, 0, inner, 0), static_cast<int>(content.cells.size()));
        for (qsizetype i = 0; i < cells.size(); ++i)
            height = std::max(height, elementHeight(content.cells[i], cells[i].width(), theme));
    }
    return height + 2 * (cardMargin + tilePaddingV);
}

void paintTableRow(QPainter &painter, const QRectF &rect, const TableRowContent &content,
    const AppTheme &theme, bool hovered)
{
    const QRectF card = rect.adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    paintCard(painter, card, theme.cardColor, theme, false);
    // The highlight is painted over the card, not instead of it, so a highlight colour with
    // transparency mixes with the card colour.
    if (hovered)
        paintCard(painter, card, theme.highlightColor, theme, false);
    const QRectF inner = tableContentRect(rect);
    if (content.noColumns) {
        const TextStyle &style = theme.textTheme.titleMedium;
        drawText(
            painter, inner, content.emptyKeyText, style, style.color, 0, false, Qt::AlignCenter);
        return;
    }
    const QList<QRectF> cells = cellRects(inner, static_cast<int>(content.cells.size()));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const ElementShape &cell = content.cells[i];
        // Cells shorter than the row are centred vertically in it, and an empty cell keeps its
        // column without drawing anything.
        const qreal height = elementHeight(cell, cells[i].width(), theme);
        paintElement(painter,
            QRectF(cells[i].left(), cells[i].top() + (cells[i].height() - height) / 2,
                cells[i].width(), height),
            cell, theme);
    }
}

} // namespace page_content
