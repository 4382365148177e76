/*
 * Breaks text into lines for a given width, ends the last permitted line with an ellipsis when
 * text remains, and paints the result. layoutText() does the breaking and laidOut() caches it by
 * width; painting, the size hints, displayedText() and isElided() all read from there. A setter
 * that can change the lines must call invalidate(), or stale lines stay in use, while colour and
 * alignment need only a repaint.
 */
#include "view_framework/eliding_label.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A width that no text reaches: "unlimited" when the label has no width yet.
constexpr int unlimitedWidth = 1 << 20;

// QTextLayout breaks a line at U+2028, not at a newline. One character replaces one, so offsets
// stay the same.
QString withLineSeparators(QString text)
{
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Spaces go as well as breaks, so a remainder of blanks alone comes out empty and does not count
// as hidden text.
QString withoutTrailingBreaks(QString text)
{
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QChar::LineSeparator))
        text.chop(1);
    return text;
}

// The longest start of `text` that fits in `width` with "…" after it.
QString withEllipsis(const QFontMetricsF &metrics, const QString &text, qreal width)
{
    const QString ellipsis = u"…"_s;
    if (metrics.horizontalAdvance(text + ellipsis) <= width)
        return text + ellipsis;
    // elidedText() returns text that fits unchanged, without an ellipsis. With width 100, text 95
    // and ellipsis 10, the sum of 105 is too wide yet the text alone fits, so the loop below drops
    // characters until both fit.
    const QString elided = metrics.elidedText(text, Qt::ElideRight, width);
    if (elided.endsWith(ellipsis))
        return elided;
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        const QString candidate = text.left(n) + ellipsis;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Returned even when the width is too small for the ellipsis itself.
    return ellipsis;
}

} // namespace

ElidingLabel::ElidingLabel(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

ElidingLabel::ElidingLabel(const QString &text, QWidget *parent)
    : ElidingLabel(parent)
{
    _text = text;
}

ElidingLabel::~ElidingLabel() = default;

void ElidingLabel::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    invalidate();
}

void ElidingLabel::setFont(const QFont &font)
{
    if (font == this->font())
        return;
    // changeEvent(FontChange) drops the cached layout.
    QWidget::setFont(font);
}

void ElidingLabel::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void ElidingLabel::setMaxLines(int maxLines)
{
    // Zero means no limit, and negative values count as zero.
    maxLines = qMax(0, maxLines);
    if (maxLines == _maxLines)
        return;
    _maxLines = maxLines;
    invalidate();
}

void ElidingLabel::setAlignment(Qt::Alignment alignment)
{
    if (alignment == _alignment)
        return;
    _alignment = alignment;
    update();
}

void ElidingLabel::setLineHeight(qreal multiple)
{
    multiple = qMax<qreal>(0, multiple);
    // qFuzzyCompare() is relative and unreliable against zero, a valid value here, hence the added
    // 1.0.
    if (qFuzzyCompare(1.0 + multiple, 1.0 + _lineHeight))
        return;
    _lineHeight = multiple;
    invalidate();
}

void ElidingLabel::setWrapAnywhere(bool anywhere)
{
    if (anywhere == _wrapAnywhere)
        return;
    _wrapAnywhere = anywhere;
    invalidate();
}

QString ElidingLabel::displayedText() const
{
    QStringList lines;
    for (const Line &line : laidOut(width() > 0 ? width() : unlimitedWidth).lines)
        lines.append(line.text);
    return lines.join(u'\n');
}

bool ElidingLabel::isElided() const
{
    return laidOut(width() > 0 ? width() : unlimitedWidth).elided;
}

void ElidingLabel::invalidate()
{
    _cache = {};
    _measureCache = {};
    _naturalCache = {};
    updateGeometry();
    update();
}

// A multiple scales the font's pixel size, not its line spacing: 1.5 at 16 pixels gives 24. Zero
// falls back to the font's own spacing. QFontInfo gives pixels even for a font set in points.
qreal ElidingLabel::lineAdvance() const
{
    const QFontMetricsF metrics(font());
    if (_lineHeight <= 0)
        return metrics.lineSpacing();
    return _lineHeight * QFontInfo(font()).pixelSize();
}

// The reference points into a cache slot, so it holds only until that slot is refilled or
// invalidate() runs.
const ElidingLabel::Laid &ElidingLabel::laidOut(int width) const
{
    // Three slots: the current width (paint), the natural width (size hint) and the last
    // width a layout asked about, so a layout pass lays the text out once per width.
    if (_cache.width == width)
        return _cache;
    if (width == unlimitedWidth) {
        if (_naturalCache.width != width)
            _naturalCache = layoutText(width);
        return _naturalCache;
    }
    if (_measureCache.width == width)
        return _measureCache;
    // Trial widths from a layout go to the other slot, so they do not push out the lines being
    // painted.
    if (width == this->width()) {
        _cache = layoutText(width);
        return _cache;
    }
    _measureCache = layoutText(width);
    return _measureCache;
}

ElidingLabel::Laid ElidingLabel::layoutText(int width) const
{
    Laid laid;
    // Set before the empty-text return, so an empty result is also found in the cache by its
    // width.
    laid.width = width;
    if (_text.isEmpty())
        return laid;

    const QString text = withLineSeparators(_text);
    const QFontMetricsF metrics(font());
    QTextOption option;
    option.setWrapMode(_wrapAnywhere ? QTextOption::WrapAnywhere
                                     : QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(text, font());
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        const int end = start + line.textLength();
        // With a limit of 3 this is true once two lines are stored; without a limit it is never
        // true.
        const bool last = _maxLines > 0 && laid.lines.size() == _maxLines - 1;
        // For "Hello" and "World" on two lines with a limit of 1, "World" remains, so the line
        // becomes "Hello…". If only blanks remained, the line would be kept uncut.
        if (last && !withoutTrailingBreaks(text.mid(end)).isEmpty()) {
            // The rest of its paragraph goes on this line, cut to fit with the ellipsis; when
            // the paragraph fits, the ellipsis still says that further lines are hidden.
            const qsizetype breakAt = text.indexOf(QChar::LineSeparator, start);
            const QString head = withoutTrailingBreaks(
                breakAt < 0 ? text.mid(start) : text.mid(start, breakAt - start));
            const QString elided = withEllipsis(metrics, head, width);
            laid.lines.append({elided, metrics.horizontalAdvance(elided)});
            laid.elided = true;
            break;
        }
        laid.lines.append({withoutTrailingBreaks(text.mid(start, line.textLength())),
            line.naturalTextWidth()});
        // Stopping here keeps trailing blank lines past the limit from adding height.
        if (last)
            break;
    }
    layout.endLayout();
    // Rounded up so the last line is not cut: 3 lines of 19.2 make 57.6, hence 58.
    laid.height = qCeil(laid.lines.size() * lineAdvance());
    return laid;
}

QSize ElidingLabel::sizeHint() const
{
    const Laid &laid = laidOut(unlimitedWidth);
    qreal widest = 0;
    for (const Line &line : laid.lines)
        widest = qMax(widest, line.width);
    // Rounding up keeps the widest line from wrapping at the hinted width: 83.2 becomes 84.
    const int width = qCeil(widest);
    return {width, heightForWidth(width)};
}

QSize ElidingLabel::minimumSizeHint() const
{
    // The label can always shrink to an ellipsis; a wrapping one grows in height instead.
    const QFontMetricsF metrics(font());
    const int width = qCeil(metrics.horizontalAdvance(u"…"_s));
    return {width, qCeil(lineAdvance())};
}

bool ElidingLabel::hasHeightForWidth() const
{
    return true;
}

int ElidingLabel::heightForWidth(int width) const
{
    if (_text.isEmpty())
        return 0;
    // A width of zero or less is laid out as 1, so it still yields a height.
    return laidOut(qMax(1, width)).height;
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    const Laid &laid = laidOut(width());
    if (laid.lines.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(_color.isValid() ? _color : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    const qreal advance = lineAdvance();
    // Three lines of 20 in a height of 100 total 60: bottom alignment starts at 40, centring at
    // 20. When the text is taller than the label, y turns negative and the top lines are clipped.
    const qreal total = laid.lines.size() * advance;
    qreal y = 0;
    if (_alignment & Qt::AlignBottom)
        y = height() - total;
    else if (_alignment & Qt::AlignVCenter)
        y = (height() - total) / 2.0;
    // The glyphs sit in the middle of a taller line, as the line height spreads them.
    const qreal baseline = (advance - metrics.height()) / 2.0 + metrics.ascent();
    // In a right-to-left layout this swaps left and right, unless the alignment is absolute.
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), _alignment);
    for (const Line &line : laid.lines) {
        qreal x = 0;
        if (horizontal & Qt::AlignRight)
            x = width() - line.width;
        else if (horizontal & Qt::AlignHCenter)
            x = (width() - line.width) / 2.0;
        painter.drawText(QPointF(x, y + baseline), line.text);
        y += advance;
    }
}

void ElidingLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

void ElidingLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Also reached when the font is inherited from a parent, so the cached lines never outlive the
    // font they were measured with.
    if (event->type() == QEvent::FontChange)
        invalidate();
}
