#pragma once

#include <qor_entities/item_contents.h>

#include <QList>
#include <QString>

namespace item_contents_test {

/// What a test line is made of.
struct LineShape
{
    QString id;
    QString coreItemId = QStringLiteral("c");
    qint64 count = 1;
    qint64 confirmed = 0;
    ItemConditions condition = ItemConditions::whole;
    ItemBalances balance = ItemBalances::balance;
    QList<ItemContents> children = {};
    QList<ItemContents> compound = {};
};

/// `count` units of `item` of which the first `confirmed` are scanned, confirmed codes (the
/// prefix and their index) and the rest internal pending placeholders.
inline ItemContents lineOf(const LineShape &shape, const Item &item, const QString &codePrefix)
{
    ItemContents line
        = ItemContents::createNew(item, {.condition = shape.condition, .id = shape.id});
    QList<ItemUid> uids;
    for (qint64 i = 0; i < shape.confirmed; ++i)
        uids.append(ItemUid::fromCode(codePrefix + QString::number(i),
            {.condition = shape.condition, .parentId = shape.id, .state = UidStates::confirmed}));
    line = line.withChanges({.balance = shape.balance,
        .children = shape.children,
        .compound = shape.compound,
        .uids = uids});
    return line.withChangedQuantity(shape.count);
}

} // namespace item_contents_test
