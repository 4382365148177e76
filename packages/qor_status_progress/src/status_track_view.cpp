/*
 * Paints a row of stops in the upper half of a widget of fixed height, with a label under each in
 * the lower half. The width is split evenly by the number of stops, and both paintEvent and
 * labelLines use that share, so text and dots stay aligned. Subclasses pass the stops and colours
 * to the constructor and may override background(); an invalid colour leaves the background
 * unfilled.
 */
#include <qor_status_progress/status_track_view.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

StatusTrackView::StatusTrackView(const TextStyle &textStyle, const ColorMap &colorMap,
    QStringList labels, StatusTrackColors colors, QWidget *parent)
    : QWidget(parent)
    , _textStyle(textStyle)
    , _colorMap(colorMap)
    , _labels(std::move(labels))
    , _colors(std::move(colors))
{
    setFixedHeight(trackHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize StatusTrackView::sizeHint() const
{
    // Asks for 160 per stop; a track without stops still asks for one share.
    return {160 * int(std::max<qsizetype>(1, _colors.stops.size())), trackHeight};
}

QSize StatusTrackView::minimumSizeHint() const
{
    // No minimum width, so a layout may squeeze the track; labels then wrap or are elided.
    return {0, trackHeight};
}

namespace {

// `text` in lines no wider than `width`, broken only between words, at most `maxLines` of
// them: a word wider than a line, and the last line when words are left over, end in "…".
// A label that ran past its share would run into its neighbour's.
QStringList fittedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    QStringList lines;
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, not just what fits, so that
        // elidedText sees the overflow and adds the ellipsis.
        const bool last = lines.size() == maxLines - 1;
        const QString shown
            = (last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength()))
                  .trimmed();
        lines.append(metrics.elidedText(shown, Qt::ElideRight, width));
        if (last)
            break;
    }
    layout.endLayout();
    return lines;
}

} // namespace

QStringList StatusTrackView::labelLines(qsizetype index) const
{
    const qsizetype count = _colors.stops.size();
    if (count == 0 || index < 0 || index >= _labels.size())
        return {};
    const QFontMetricsF metrics(_textStyle.font);
    // A label has the lower half to itself. If that were 40 high with lines of 15, two would fit;
    // a font taller than the half still gets one line.
    const int maxLines = std::max(1, int((trackHeight / 2.0) / metrics.lineSpacing()));
    return fittedLines(_labels[index], _textStyle.font, qreal(width()) / qreal(count), maxLines);
}

void StatusTrackView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (const QColor fill = background(); fill.isValid())
        painter.fillRect(rect(), fill);

    const qsizetype count = _colors.stops.size();
    if (count == 0)
        return;
    const qreal cellWidth = qreal(width()) / qreal(count);
    const qreal rowHeight = trackHeight / 2.0;
    const qreal stopTop = (rowHeight - stopHeight) / 2;

    painter.setFont(_textStyle.font);
    for (qsizetype i = 0; i < count; ++i) {
        // At a width of 300 with three stops, the cells start at 0, 100 and 200.
        const qreal left = cellWidth * qreal(i);
        painter.save();
        painter.translate(left, stopTop);
        _colors.stops[i].paint(painter, QSizeF(cellWidth, stopHeight));
        painter.restore();

        if (i < _labels.size()) {
            // Missing label colours fall back to the inactive colour, and stops past the end of
            // the labels go without text.
            const QColor color
                = i < _colors.labelColors.size() ? _colors.labelColors[i] : _colorMap.inactiveColor;
            painter.setPen(color);
            const QRectF cell(left, rowHeight, cellWidth, rowHeight);
            painter.drawText(cell, Qt::AlignHCenter | Qt::AlignTop, labelLines(i).join(u'\n'));
        }
    }
}
