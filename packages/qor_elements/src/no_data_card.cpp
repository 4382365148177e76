/*
 * Paints a one-line card with the shared page_content helpers. The height asked for in sizeHint
 * adds the same margin and vertical padding that paintEvent takes off again, so the two must
 * change together.
 */
#include "no_data_card_p.h"

#include "page_content_paint_p.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

NoDataCard::NoDataCard(QWidget *parent)
    : QWidget(parent)
{
    // Fixed makes the hinted height binding, while the hinted width of 200 is just a starting
    // point.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString NoDataCard::text()
{
    return u"No data"_s;
}

QSize NoDataCard::sizeHint() const
{
    const AppTheme &theme = currentTheme(this);
    const qreal height = page_content::lineAdvance(theme.textTheme.titleMedium)
        + 2 * (page_content::cardMargin + page_content::tilePaddingV);
    // Rounded up, so a height of 36.2 becomes 37 and the line is not clipped.
    return {200, static_cast<int>(std::ceil(height))};
}

void NoDataCard::paintEvent(QPaintEvent *)
{
    using namespace page_content;
    QPainter painter(this);
    const AppTheme &theme = currentTheme(this);
    const QRectF card = QRectF(rect()).adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin);
    paintCard(painter, card, theme.cardColor, theme, true);
    const TextStyle &style = theme.textTheme.titleMedium;
    drawText(painter, card.adjusted(tilePaddingH, tilePaddingV, -tilePaddingH, -tilePaddingV),
        text(), style, style.color, 1, false, Qt::AlignLeft | Qt::AlignVCenter);
}
