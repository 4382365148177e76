#pragma once

#include <qor_entities/entity_enums.h>

#include <QList>
#include <QString>

#include <memory>

class Item;

struct ItemUidFromCodeArgs
{
    ItemConditions condition = ItemConditions::whole;
    bool isInternal = false;
    QString parentId = {};
    UidStates state = UidStates::pending;
};

/// One physical unit of an item contents line: a real code, or an internal placeholder code
/// for a unit whose code has not been read. Every id ends in "-<microseconds>-<1000..2000>".
class ItemUid
{
public:
    /// Id: the code followed by the ending.
    [[nodiscard]] static ItemUid fromCode(const QString &code,
                                          const ItemUidFromCodeArgs &args = {});
    /// Appends `count` new units to `uids`, each coded with a tick of the id clock of its own
    /// (as fromCode() with that tick's text as the code would), with one read of the clock and
    /// of the random source for the whole batch.
    static void appendNew(QList<ItemUid> &uids, qint64 count,
                          const ItemUidFromCodeArgs &args = {});
    /// Internal and pending; the code is the item number, the id the index followed by the
    /// ending.
    [[nodiscard]] static ItemUid fromNumber(ItemConditions condition, qsizetype index,
                                            const QString &itemNumber, const QString &parentId);
    /// As fromNumber, with the item's name (at most its first 8 characters) as code.
    [[nodiscard]] static ItemUid fromItem(ItemConditions condition, qsizetype index,
                                          const Item &item, const QString &parentId);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &parentId() const;
    [[nodiscard]] const QString &code() const;
    [[nodiscard]] UidStates state() const;
    [[nodiscard]] ItemConditions condition() const;
    [[nodiscard]] bool isInternal() const;

    /// Both id and code are set. A uid with only one of them is neither empty nor non-empty.
    [[nodiscard]] bool isNotEmpty() const;
    [[nodiscard]] bool isEmpty() const;

    /// itemUid{"<code>": <state>/<condition>-<parent id>}
    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isSameObject(const ItemUid &other) const { return d == other.d; }

private:
    struct Data;
    explicit ItemUid(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
