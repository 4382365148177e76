#pragma once

#include <QString>
#include <QStyledItemDelegate>

namespace qor_transaction_relations {

/// One tile per choice: the display value, the selected choice on the highlight colour.
class RelationTileDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString selectedId;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace qor_transaction_relations
