#include "page_content_delegates_p.h"

#include "page_content_paint_p.h"

#include <QPainter>

PageContentListDelegate::PageContentListDelegate(QWidget *view)
    : QAbstractItemDelegate(view)
    , _view(view)
{ }

QSize PageContentListDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const PageContentListModel *>(index.model());
    if (!model)
        return {};
    const AppTheme &theme = currentTheme(_view);
    const int width = option.rect.width();
    return {
        width, page_content::toPixels(page_content::listRowHeight(model->content(index.row()), width, theme))};
}

void PageContentListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const PageContentListModel *>(index.model());
    if (!model)
        return;
    painter->save();
    page_content::paintListRow(
        *painter, option.rect, model->content(index.row()), currentTheme(_view));
    painter->restore();
}

PageContentTableDelegate::PageContentTableDelegate(QWidget *view)
    : QAbstractItemDelegate(view)
    , _view(view)
{ }

QSize PageContentTableDelegate::sizeHint(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const PageContentTableModel *>(index.model());
    if (!model)
        return {};
    const AppTheme &theme = currentTheme(_view);
    const int width = option.rect.width();
    return {
        width, page_content::toPixels(page_content::tableRowHeight(model->content(index.row()), width, theme))};
}

void PageContentTableDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const PageContentTableModel *>(index.model());
    if (!model)
        return;
    painter->save();
    page_content::paintTableRow(*painter, option.rect, model->content(index.row()),
        currentTheme(_view), option.state & QStyle::State_MouseOver);
    painter->restore();
}
