#include "tile_delegate_p.h"

#include "qor_editors/detail/data_value/choices_model.h"

#include <qor_themes/app_theme.h>

#include <QPainter>

namespace qor_editors {

DataValueTileDelegate::DataValueTileDelegate(QWidget *view)
    : QAbstractItemDelegate(view)
    , _view(view)
{ }

QSize DataValueTileDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), tileHeight + gapBelow};
}

void DataValueTileDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const AppTheme &theme = currentTheme(_view ? _view.data() : nullptr);
    const bool selected = index.data(DataValueChoicesModel::IsSelectedRole).toBool();
    QRect tile = option.rect;
    tile.setHeight(tileHeight);

    painter->save();
    painter->fillRect(tile, selected ? theme.highlightColor : theme.cardColor);
    if (option.state & QStyle::State_MouseOver) {
        QColor hover = theme.colorScheme.onSurface;
        hover.setAlphaF(0.08f);
        painter->fillRect(tile, hover);
    }

    const TextStyle &style = theme.textTheme.titleMedium;
    painter->setFont(style.font);
    painter->setPen(style.color.isValid() ? style.color : theme.colorScheme.onSurface);
    const QRect textRect = tile.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    const QString text = painter->fontMetrics().elidedText(
        index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

} // namespace qor_editors
