#pragma once

#include <QAbstractItemDelegate>
#include <QPointer>

namespace qor_editors {

/// Paints one choice as a list tile: its display value on the card colour, the highlight
/// colour when it is the selected value, with a gap below. Thousands of choices are painted
/// by this one object, never by a widget each.
class DataValueTileDelegate final : public QAbstractItemDelegate
{
    Q_OBJECT
public:
    explicit DataValueTileDelegate(QWidget *view);

    /// Height of a tile without the gap below it.
    static constexpr int tileHeight = 48;
    static constexpr int gapBelow = 2;
    static constexpr int horizontalPadding = 16;

    [[nodiscard]] QSize sizeHint(
        const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

private:
    QPointer<QWidget> _view;
};

} // namespace qor_editors
