/*
 * Widgets that each hold one shape and leave measuring and painting to the page_content functions,
 * passing the current theme at each call. Layouts ask heightForWidth() for the height at the width
 * they offer, and the size hints use the same path, so measured and painted content agree.
 */
#include "page_content_widgets_p.h"

#include "page_content_paint_p.h"

#include <QPainter>

namespace {
// Width hinted for shapes that have no width of their own.
constexpr int preferredWidth = 240;
} // namespace

ElementView::ElementView(ElementShape shape, QWidget *parent)
    : QWidget(parent)
    , _shape(std::move(shape))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a layout ask for a height that follows the width, as wrapped text needs.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize ElementView::sizeHint() const
{
    const qreal own = page_content::elementWidth(_shape, currentTheme(this));
    // A negative width means a multi-line text that takes what it is given, so the fixed width
    // stands in.
    const int width = own < 0 ? preferredWidth : page_content::toPixels(own);
    return {width, heightForWidth(width)};
}

int ElementView::heightForWidth(int width) const
{
    return page_content::toPixels(page_content::elementHeight(_shape, width, currentTheme(this)));
}

void ElementView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    page_content::paintElement(painter, rect(), _shape, currentTheme(this));
}

RowView::RowView(RowShape shape, QWidget *parent)
    : QWidget(parent)
    , _shape(std::move(shape))
{
    // Expanding, unlike a single element, so that a row takes the spare width of its layout.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize RowView::sizeHint() const
{
    return {preferredWidth, heightForWidth(preferredWidth)};
}

int RowView::heightForWidth(int width) const
{
    // Rounded to whole pixels upwards, so the lower edge of the text is not cut off.
    return page_content::toPixels(page_content::rowHeight(_shape, width, currentTheme(this)));
}

void RowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    page_content::paintRow(painter, rect(), _shape, currentTheme(this));
}

HeaderView::HeaderView(HeaderShape shape, QWidget *parent)
    : QWidget(parent)
    , _shape(std::move(shape))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize HeaderView::sizeHint() const
{
    return {preferredWidth, heightForWidth(preferredWidth)};
}

int HeaderView::heightForWidth(int width) const
{
    return page_content::toPixels(page_content::headerHeight(_shape, width, currentTheme(this)));
}

void HeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    page_content::paintHeader(painter, rect(), _shape, currentTheme(this));
}

namespace {
class EmptyView final : public QWidget
{
public:
    [[nodiscard]] QSize sizeHint() const override { return {0, 0}; }
};
} // namespace

std::unique_ptr<QWidget> makeEmptyView()
{
    auto view = std::make_unique<EmptyView>();
    // Fixed as well as hinted at zero, so that showing it later still takes no room.
    view->setFixedSize(0, 0);
    view->hide();
    return view;
}
