/*
 * Paints the choices of a list as tiles of one fixed height. The highlighted tile is found by
 * comparing identifiers with `selectedId`, not through the view's selection, so code that changes
 * `selectedId` must also have the view repainted.
 */
#include "relation_tile_delegate_p.h"

#include <qor_editors/detail/data_value/choices_model.h>
#include <qor_themes/app_theme.h>

#include <QFontMetrics>
#include <QPainter>

namespace qor_transaction_relations {

namespace {

constexpr int tileHeight = 44;

} // namespace

void RelationTileDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const AppTheme &theme = currentTheme(qobject_cast<const QWidget *>(parent()));
    painter->save();
    // An empty `selectedId` means no choice; without this test, a choice with an empty identifier
    // would be highlighted.
    const bool selected = !selectedId.isEmpty()
        && index.data(qor_editors::DataValueChoicesModel::IdentifierRole).toString() == selectedId;
    if (selected)
        painter->fillRect(option.rect, theme.highlightColor);
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, theme.colorScheme.surfaceVariant);
    const TextStyle &style = theme.textTheme.titleMedium;
    painter->setFont(style.font);
    painter->setPen(style.color);
    // A tile 200 pixels wide leaves 168 for the text, which is elided to that same width.
    const QRect text = option.rect.adjusted(16, 0, -16, 0);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(style.font)
            .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

QSize RelationTileDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {100, tileHeight};
}

} // namespace qor_transaction_relations
