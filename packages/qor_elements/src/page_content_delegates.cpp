#include "page_content_delegates_p.h"

#include "page_content_paint_p.h"

#include <QPainter>

namespace page_content_delegation {

// The size of the row of `index` at the view's width, its height from `height`; empty when the
// index is not of a `Model`.
template<typename Model, typename Height>
QSize rowSize(const QWidget *view, const QStyleOptionViewItem &option, const QModelIndex &index,
    Height height)
{
    const auto *model = qobject_cast<const Model *>(index.model());
    if (!model)
        return {};
    const AppTheme &theme = currentTheme(view);
    const int width = option.rect.width();
    return {width, page_content::toPixels(height(model->content(index.row()), width, theme))};
}

// Paints the row of `index` through `paint`, the painter's state kept around it; nothing when
// the index is not of a `Model`.
template<typename Model, typename Paint>
void paintRow(QPainter *painter, const QModelIndex &index, Paint paint)
{
    const auto *model = qobject_cast<const Model *>(index.model());
    if (!model)
        return;
    painter->save();
    paint(model->content(index.row()));
    painter->restore();
}

} // namespace page_content_delegation

using page_content_delegation::paintRow;
using page_content_delegation::rowSize;

PageContentListDelegate::PageContentListDelegate(QWidget *view)
    : QAbstractItemDelegate(view)
    , _view(view)
{ }

QSize PageContentListDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return rowSize<PageContentListModel>(_view, option, index, &page_content::listRowHeight);
}

void PageContentListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintRow<PageContentListModel>(painter, index, [&](const ListRowContent &content) {
        page_content::paintListRow(*painter, option.rect, content, currentTheme(_view));
    });
}

PageContentTableDelegate::PageContentTableDelegate(QWidget *view)
    : QAbstractItemDelegate(view)
    , _view(view)
{ }

QSize PageContentTableDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return rowSize<PageContentTableModel>(_view, option, index, &page_content::tableRowHeight);
}

void PageContentTableDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    paintRow<PageContentTableModel>(painter, index, [&](const TableRowContent &content) {
        page_content::paintTableRow(*painter, option.rect, content, currentTheme(_view),
            option.state & QStyle::State_MouseOver);
    });
}
