/*
 * Draws a table's column labels, or a fallback text when there are none, and works out the height
 * they need. refresh() stores the labels, and heightForWidth() and paintEvent() both split the
 * same inset content area into cells, so the measured height suits the text drawn. A change to
 * either the labels or the inset therefore needs a new layout as well as a repaint.
 */
#include "table_header_row_p.h"

#include "page_content_paint_p.h"

#include <QPainter>

#include <cmath>

namespace {
// A label wraps onto a second line before it is cut.
constexpr int labelLines = 2;
} // namespace

TableHeaderRow::TableHeaderRow(ColumnsCallback columns, QString emptyText, QWidget *parent)
    : QWidget(parent)
    , _columns(std::move(columns))
    , _emptyText(std::move(emptyText))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Labels wrap, so the height depends on the width the layout grants.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    refresh();
}

void TableHeaderRow::refresh()
{
    // The labels are kept so that measuring and painting need not run the callback. A null
    // callback leaves the list empty, which selects the fallback text.
    _labels.clear();
    if (_columns) {
        for (const DisplayContent &record : _columns())
            _labels << record.label();
    }
    updateGeometry();
    update();
}

void TableHeaderRow::setTrailingInset(int inset)
{
    // The table sets this on each of its resizes; stopping here avoids asking for another layout
    // when nothing changed.
    if (inset == _trailingInset)
        return;
    _trailingInset = inset;
    updateGeometry();
    update();
}

QSize TableHeaderRow::sizeHint() const
{
    // The floor of 200 keeps a very narrow header from hinting at a height for text squeezed into
    // a sliver.
    const int width = std::max(200, this->width());
    return {width, heightForWidth(width)};
}

int TableHeaderRow::heightForWidth(int width) const
{
    using namespace page_content;
    const AppTheme &theme = currentTheme(this);
    const TextStyle &style = theme.textTheme.displayMedium;
    // Only the widths of this rectangle and its cells are read, so its height can be zero.
    const QRectF inner = tableContentRect(QRectF(0, 0, width - _trailingInset, 0));
    qreal height = 0;
    if (_labels.isEmpty()) {
        height = textHeight(_emptyText, style, inner.width());
    } else {
        const QList<QRectF> cells = cellRects(inner, static_cast<int>(_labels.size()));
        for (qsizetype i = 0; i < cells.size(); ++i)
            height = std::max(height, textHeight(_labels[i], style, cells[i].width(), labelLines));
    }
    // Rounded up so the last line is not clipped: 31.2 becomes 32.
    return static_cast<int>(std::ceil(height + 2 * (cardMargin + tilePaddingV)));
}

void TableHeaderRow::paintEvent(QPaintEvent *)
{
    using namespace page_content;
    QPainter painter(this);
    const AppTheme &theme = currentTheme(this);
    const TextStyle &style = theme.textTheme.displayMedium;
    // Must take off the same inset as heightForWidth(): a 500 pixel header with an inset of 14
    // lays out its cells in 486.
    const QRectF inner = tableContentRect(QRectF(rect()).adjusted(0, 0, -_trailingInset, 0));
    if (_labels.isEmpty()) {
        drawText(painter, inner, _emptyText, style, style.color, 0, false, Qt::AlignCenter);
        return;
    }
    const QList<QRectF> cells = cellRects(inner, static_cast<int>(_labels.size()));
    for (qsizetype i = 0; i < cells.size(); ++i)
        drawText(painter, cells[i], _labels[i], style, style.color, labelLines, false,
            Qt::AlignLeft | Qt::AlignVCenter);
}

TableDivider::TableDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TableDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentTheme(this).colorScheme.outlineVariant);
}
