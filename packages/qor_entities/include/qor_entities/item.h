#pragma once

#include <qor_entities/core_item.h>
#include <qor_entities/item_preference.h>
#include <qor_entities/json_fwd.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

/// An item's quantity in one status, as the server sends it with the item. Items read these
/// records to check them and keep none.
class ItemQuantity
{
public:
    /// Reads "_id", "status" and "value", each optional; a member of the wrong kind raises.
    [[nodiscard]] static ItemQuantity fromJson(const Json &record);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &status() const;
    [[nodiscard]] qint64 value() const;

    [[nodiscard]] bool isSameObject(const ItemQuantity &other) const { return d == other.d; }

private:
    struct Data;
    explicit ItemQuantity(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

struct ItemCreateNewArgs
{
    qint64 defaultQuantity = 1;
    QString id = QStringLiteral("new");
    QString name = {};
};

struct ItemReadArgs
{
    /// How many of the item one unit of a parent compound holds.
    qint64 defaultQuantity = 1;
};

/// A company's own refinement of a core item: its names, numbers, value, unique-id ranges and,
/// for a compound, its child items.
class Item
{
public:
    [[nodiscard]] static Item createNew(const CoreItem &coreItem,
                                        const ItemCreateNewArgs &args = {});
    /// No id, on the placeholder core item, default quantity 0.
    [[nodiscard]] static Item placeholder();
    /// An item known only by its core item's id.
    [[nodiscard]] static Item fromCoreItemId(const QString &coreItemId);
    /// Strict reader of a record that has "_id"; raises EntityMappingError.
    [[nodiscard]] static Item fromJson(const Json &record, const ItemReadArgs &args = {});
    /// Strict reader of a record without "_id": the item stands for its core item ("coreItem",
    /// which must be a record), with default quantity 1.
    [[nodiscard]] static Item fromCoreItemJson(const Json &record);
    /// Never raises: an unreadable record is logged and gives the placeholder.
    [[nodiscard]] static Item fromDynamic(const Json &value, const ItemReadArgs &args = {});

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const CoreItem &coreItem() const;
    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &number() const;
    [[nodiscard]] const QString &qord() const;
    /// The value as text; a number is kept in its text form.
    [[nodiscard]] const QString &value() const;
    [[nodiscard]] qint64 defaultQuantity() const;
    [[nodiscard]] const QStringList &uniqueIds() const;
    [[nodiscard]] const QList<ItemPreference> &preferences() const;
    /// The child items of a compound, each with its own default quantity.
    [[nodiscard]] const QList<Item> &items() const;

    /// Decided by the core item: the item's own id is not consulted.
    [[nodiscard]] bool isNotEmpty() const;

    /// The first translation into `language`, else the item's name, else the core item's.
    [[nodiscard]] QString getName(const QString &language) const;
    /// Whether one of the item's unique-id ranges holds the code.
    [[nodiscard]] bool inRange(const QString &code) const;

    /// Lower-cased name, number and core item search text.
    [[nodiscard]] const QString &searchString() const;
    [[nodiscard]] QString toString() const;
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const Item &other) const { return d == other.d; }

private:
    struct Data;
    explicit Item(std::shared_ptr<const Data> data);
    static Item make(Data data);
    std::shared_ptr<const Data> d;
};
