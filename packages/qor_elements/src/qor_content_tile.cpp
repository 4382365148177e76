/*
 * Draws a raised card and stacks an optional header and one row view per record inside it.
 * refresh() discards the current views and builds new ones from the input callbacks, so it must
 * run again when their data changes. A left click released inside the tile calls the tap callback.
 */
#include "qor_elements/qor_content_tile.h"

#include "page_content_paint_p.h"
#include "page_content_widgets_p.h"

#include <qor_elements/page_content_element_builder.h>

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

QorContentTile::QorContentTile(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
{
    using namespace page_content;
    _column = new QVBoxLayout(this);
    // The layout starts inside the painted card, so the card's margin is added to its padding: 4 +
    // 16 = 20 at the sides and 4 + 8 = 12 above and below.
    const int h = static_cast<int>(cardMargin + tilePaddingH);
    const int v = static_cast<int>(cardMargin + tilePaddingV);
    _column->setContentsMargins(h, v, h, v);
    _column->setSpacing(static_cast<int>(rowGap));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    refresh();
}

QorContentTile::~QorContentTile() = default;

void QorContentTile::refresh()
{
    while (QLayoutItem *item = _column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Not deleted at once: refresh() may run inside an event of one of these views.
            widget->hide();
            widget->deleteLater();
        }
        // Frees the layout item alone; the widget it pointed to is a child of the tile and goes
        // later.
        delete item;
    }
    if (_inputs.headerBuilder) {
        // A builder may return null, which adds no header. After release() the tile owns the view
        // as its parent.
        if (std::unique_ptr<QWidget> header = _inputs.headerBuilder())
            _column->addWidget(header.release());
    }
    const PageContentElementBuilder builder(_inputs.valueText, _inputs.color);
    if (_inputs.columns) {
        for (const DisplayContent &record : _inputs.columns())
            _column->addWidget(builder.buildRowElement(record).release());
    }
    update();
}

// Views in layout order, header first when there is one.
QList<QWidget *> QorContentTile::contentViews() const
{
    QList<QWidget *> views;
    for (int i = 0; i < _column->count(); ++i) {
        if (QWidget *widget = _column->itemAt(i)->widget())
            views << widget;
    }
    return views;
}

void QorContentTile::paintEvent(QPaintEvent *)
{
    using namespace page_content;
    QPainter painter(this);
    const AppTheme &theme = currentTheme(this);
    paintCard(painter, QRectF(rect()).adjusted(cardMargin, cardMargin, -cardMargin, -cardMargin),
        theme.cardColor, theme, true);
}

void QorContentTile::mousePressEvent(QMouseEvent *event)
{
    _pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void QorContentTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is used up even when the release falls outside, so it cannot pair with a later
    // release.
    const bool tapped = std::exchange(_pressed, false) && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
    if (tapped && _inputs.tap)
        _inputs.tap();
}

std::unique_ptr<QWidget> buildHeaderView(const HeaderShape &shape)
{
    // An empty shape still yields a widget, so callers need no null check.
    if (shape.isEmpty())
        return makeEmptyView();
    return std::make_unique<HeaderView>(shape);
}
