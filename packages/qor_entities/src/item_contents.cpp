/*
 * Keeps lines of goods in which each unit is one uid, either a real code or an internal
 * placeholder. A line comes from an item and a quantity or from a JSON record, and buildUids then
 * fills in the units that the codes do not cover. Lines nest in two ways, as children and as the
 * parts of a compound. Built lines do not change: the editing methods alter a copied list and hand
 * it to withChanges, which copies Data and stamps the time. Counting and JSON output go by the
 * uids, not by the stored quantity.
 */
#include "qor_entities/item_contents.h"

#include <qor_entities/json.h>

#include "entity_ids_p.h"
#include "entity_reading_p.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

struct ItemContents::Data
{
    Item item = Item::placeholder();
    ItemConditions condition = ItemConditions::whole;
    QString id;
    ItemBalances balance = ItemBalances::balance;
    QList<ItemContents> children;
    QList<ItemContents> compound;
    QList<ItemUid> uids;
    // The number the line was made or read with; copies made by withChanges keep it, and the
    // current count is the number of uids.
    qint64 quantity = 0;
    DateTime updatedAt;
};

ItemContents::ItemContents(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

namespace {

// The code of every placeholder uid of a ranged item: the block's prefix, padded with "XXXX".
// A block that starts with fewer than four characters gives a shorter prefix rather than an
// unreadable line.
QString rangePlaceholderCode(const Item &item)
{
    for (const ItemPreference &preference : item.preferences()) {
        // The first range decides: "ABCD0001" gives "ABCDXXXX", and "AB" gives "ABXXXX", as
        // left(4) takes a shorter text whole.
        if (const auto range = preference.asRange())
            return range->idFrom().left(4) + u"XXXX"_s;
    }
    return {};
}

// One uid per code, then an internal placeholder for every unit the codes leave uncounted.
QList<ItemUid> buildUids(const QStringList &codes, ItemConditions condition, const Item &item,
                         const QString &id, qint64 quantity)
{
    QList<ItemUid> uids;
    uids.reserve(std::max<qint64>(codes.size(), std::min(quantity, ItemContents::maxUnits)));
    for (const QString &code : codes) {
        uids << ItemUid::fromCode(code, {.condition = condition, .isInternal = false,
                                         .parentId = id, .state = UidStates::pending});
    }
    // Two codes and a quantity of 5 leave 3 placeholders to add; three codes and a quantity of 1
    // give -2, and all three codes stay.
    const qint64 missing = std::min(quantity, ItemContents::maxUnits) - codes.size();
    if (missing <= 0)
        return uids;
    const bool hasRange = std::any_of(item.preferences().cbegin(), item.preferences().cend(),
                                      [](const ItemPreference &p) { return p.isRange(); });
    const QString rangeCode = hasRange ? rangePlaceholderCode(item) : QString();
    for (qint64 index = 0; index < missing; ++index) {
        // A range wins over a number, and a number over the item itself. Range placeholders share
        // one code, so the code alone does not tell them apart.
        if (hasRange) {
            uids << ItemUid::fromCode(rangeCode, {.condition = condition, .isInternal = true,
                                                  .parentId = id, .state = UidStates::pending});
        } else if (!item.number().isEmpty()) {
            uids << ItemUid::fromNumber(condition, index, item.number(), id);
        } else {
            uids << ItemUid::fromItem(condition, index, item, id);
        }
    }
    return uids;
}

std::optional<QString> optionalName(const Json &record, const char *key)
{
    if (const Json *value = json_read::find(record, key))
        return json_read::text(*value);
    return std::nullopt;
}

QList<ItemContents> readLines(const Json &record, const char *key)
{
    // The lambda is needed because a pointer to fromDynamic would lose the default of its second
    // parameter. A refused line becomes a placeholder in its position and the others are still
    // read.
    return entity_reading::listOf(
        record, key, [](const Json &line) { return ItemContents::fromDynamic(line); });
}

qint64 saturatedProduct(qint64 a, qint64 b)
{
    // After an overflow the product is of no use, so the operands' signs pick the limit: 2^62
    // times 4 gives the largest qint64, times -4 the smallest. A zero factor can not overflow.
    qint64 product = 0;
    if (qMulOverflow(a, b, &product))
        return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min()
                                  : std::numeric_limits<qint64>::max();
    return product;
}

} // namespace

ItemContents ItemContents::createNew(const Item &item, const ItemContentsCreateNewArgs &args)
{
    Data data;
    data.item = item;
    data.condition = args.condition;
    // A given id is used even when it is empty, which is how placeholder() gets a line that counts
    // as empty.
    data.id = args.id ? *args.id : entity_ids::isoTime();
    data.quantity = args.quantity;
    // Parts are built by recursion: 3 compounds with a part of default quantity 4 give a line of
    // 12, and a part of that part with 2 gives 24. Each id takes a fresh time from the id clock,
    // which keeps the parts of one item apart.
    for (const Item &child : item.items()) {
        data.compound << createNew(
            child, {.id = u"compound_"_s + item.id() + u'_' + entity_ids::isoTime(),
                    .quantity = saturatedProduct(args.quantity, child.defaultQuantity())});
    }
    // Without codes, each unit up to maxUnits becomes an internal placeholder; a larger quantity
    // is stored in full but gets no further uids.
    data.uids = buildUids({}, data.condition, item, data.id, data.quantity);
    data.updatedAt = DateTime::now();
    return ItemContents(std::make_shared<const Data>(std::move(data)));
}

ItemContents ItemContents::placeholder()
{
    static const ItemContents value = createNew(Item::placeholder(), {.id = QString()});
    return value;
}

ItemContents ItemContents::fromJson(const Json &record, const DateTime &time)
{
    using namespace json_read;
    Data data;
    data.id = optionalText(record, "_id");
    if (const Json *item = find(record, "item"))
        data.item = Item::fromDynamic(*item);
    // An absent item and a refused one both leave a placeholder with an empty id, so one check
    // covers both before the core item's id is tried.
    if (data.item.id().isEmpty()) {
        if (const Json *coreItem = find(record, "coreItem"))
            data.item = Item::fromCoreItemId(text(*coreItem));
    }
    data.quantity = optionalInteger(record, "quantity");
    // Refuses the record, where buildUids alone would silently stop at maxUnits.
    if (data.quantity > maxUnits)
        throw EntityMappingError("quantity beyond the units a line can hold");
    data.condition = mapStringToItemConditions(optionalName(record, "status"));
    data.balance = mapStringToItemBalances(optionalName(record, "balanceType"));
    data.children = readLines(record, "children");
    data.compound = readLines(record, "compoundItems");
    // Has to come after condition, item and id are set, because the uids are made from them.
    data.uids = buildUids(optionalTextList(record, "uniqueIds"), data.condition, data.item, data.id,
                          data.quantity);
    data.updatedAt = time;
    return ItemContents(std::make_shared<const Data>(std::move(data)));
}

// Without a time the line gets the moment it is read. A refused record gives the shared
// placeholder, which does not carry the time passed in.
ItemContents ItemContents::fromDynamic(const Json &value, const std::optional<DateTime> &time)
{
    return entity_reading::readRecord<std::exception>(
        value,
        [&time](const Json &record) { return fromJson(record, time ? *time : DateTime::now()); },
        &placeholder, entity_reading::withRecord(u"Failed to build ItemContents from "_s));
}

// toJson writes the name in upper case, and lower-casing it here lets it be read back. An unknown
// name counts as whole.
ItemConditions ItemContents::mapStringToItemConditions(const std::optional<QString> &text)
{
    if (!text)
        return ItemConditions::whole;
    return findEnumByName<ItemConditions>(text->toLower()).value_or(ItemConditions::whole);
}

ItemBalances ItemContents::mapStringToItemBalances(const std::optional<QString> &text)
{
    if (!text)
        return ItemBalances::balance;
    return findEnumByName<ItemBalances>(text->toLower()).value_or(ItemBalances::balance);
}

const Item &ItemContents::item() const
{
    return d->item;
}

ItemConditions ItemContents::condition() const
{
    return d->condition;
}

const QString &ItemContents::id() const
{
    return d->id;
}

ItemBalances ItemContents::balance() const
{
    return d->balance;
}

const QList<ItemContents> &ItemContents::children() const
{
    return d->children;
}

const QList<ItemContents> &ItemContents::compound() const
{
    return d->compound;
}

const QList<ItemUid> &ItemContents::uids() const
{
    return d->uids;
}

qint64 ItemContents::quantity() const
{
    return d->quantity;
}

const DateTime &ItemContents::updatedAt() const
{
    return d->updatedAt;
}

// Goes by the id alone: a line with units but an empty id counts as empty.
bool ItemContents::isEmpty() const
{
    return d->id.isEmpty();
}

bool ItemContents::isNotEmpty() const
{
    return !d->id.isEmpty();
}

QList<ItemUid> ItemContents::displayUids() const
{
    QList<ItemUid> uids;
    for (const ItemUid &uid : d->uids) {
        if (!uid.isInternal())
            uids << uid;
    }
    return uids;
}

QStringList ItemContents::displayCodes() const
{
    QStringList codes;
    for (const ItemUid &uid : d->uids) {
        if (!uid.isInternal())
            codes << uid.code();
    }
    return codes;
}

QList<ItemUid> ItemContents::getUidsByState() const
{
    QList<ItemUid> uids;
    for (const ItemUid &uid : d->uids) {
        if (uid.state() == UidStates::confirmed)
            uids << uid;
    }
    return uids;
}

// True when no unit is pending, which includes a line without units.
bool ItemContents::hasActiveUids() const
{
    return std::none_of(d->uids.cbegin(), d->uids.cend(),
                        [](const ItemUid &uid) { return uid.state() == UidStates::pending; });
}

// Looks at the direct children; neither deeper lines nor compound parts are searched.
bool ItemContents::isNestedId(const QString &id) const
{
    return std::any_of(d->children.cbegin(), d->children.cend(),
                       [&](const ItemContents &child) { return child.id() == id; });
}

qsizetype ItemContents::getQuantity(const ItemContentsGetQuantityArgs &args) const
{
    // An empty withStates means any state. With 2 confirmed real codes and 3 pending internal
    // units, excluding internal ones gives 2, and asking for pending ones without that gives 3.
    return std::count_if(d->uids.cbegin(), d->uids.cend(), [&](const ItemUid &uid) {
        return !(args.excludeInternal && uid.isInternal())
            && (args.withStates.isEmpty() || args.withStates.contains(uid.state()));
    });
}

QString ItemContents::toString() const
{
    if (isEmpty())
        return u"Empty"_s;
    return u"item: "_s + d->item.getName(QString()) + u", coreItem: "_s
        + d->item.coreItem().name() + u", quantity: "_s
        + QString::number(getQuantity({.excludeInternal = false})) + u", status: "_s
        + enumNameView(d->condition);
}

Json ItemContents::toJson() const
{
    Json children = Json::array();
    for (const ItemContents &child : d->children)
        children.push_back(child.toJson());
    Json json = Json::object();
    json["item"] = d->item.toJson();
    json["children"] = std::move(children);
    // fromJson falls back on this id when the item beside it can not be read.
    json["coreItem"] = json_write::text(d->item.coreItem().id());
    // Counts internal units as well, while uniqueIds below lists real codes alone: 2 codes and 3
    // placeholders give a quantity of 5 and two ids, from which buildUids makes the 3 again.
    json["quantity"] = qint64(d->uids.size());
    json["status"] = json_write::text(enumName(d->condition).toUpper());
    json["balanceType"] = json_write::text(enumName(d->balance).toUpper());
    json["uniqueIds"] = json_write::textList(displayCodes());
    return json;
}

ItemContents ItemContents::withChanges(const ItemContentsChanges &changes) const
{
    // Works on a copy, so other holders of the same Data keep what they had.
    Data data = *d;
    if (changes.balance)
        data.balance = *changes.balance;
    if (changes.children)
        data.children = *changes.children;
    data.compound = changes.compound ? *changes.compound : recalculateCompoundQuantities();
    if (changes.condition)
        data.condition = *changes.condition;
    if (changes.uids)
        data.uids = *changes.uids;
    data.updatedAt = DateTime::now();
    return ItemContents(std::make_shared<const Data>(std::move(data)));
}

QList<ItemContents> ItemContents::recalculateCompoundQuantities() const
{
    QList<ItemContents> lines;
    lines.reserve(d->compound.size());
    for (const ItemContents &line : d->compound)
        lines << line.withChanges();
    return lines;
}

ItemContents ItemContents::withChangedQuantity(qint64 count,
                                               const ItemContentsQuantityArgs &args) const
{
    QList<ItemUid> uids = d->uids;
    const qint64 initial = uids.size();
    const qint64 target = std::min(count, maxUnits);
    // The id clock keeps the codes of units added in one go apart.
    ItemUid::appendNew(uids, target - initial,
                       {.condition = ItemConditions::whole,
                        .isInternal = args.isInternalCount,
                        .parentId = d->id,
                        .state = UidStates::pending});
    // Drops one unit per step: 2 real codes and 3 pending placeholders brought to 2 lose the
    // placeholders, while 4 real codes and 1 placeholder stop at 4. The search starts anew each
    // time because erase invalidates iterators.
    for (qint64 step = initial; step > count; --step) {
        const auto removable = std::find_if(uids.begin(), uids.end(), [](const ItemUid &uid) {
            return uid.isInternal() && uid.state() != UidStates::confirmed;
        });
        // Real codes and confirmed units are never dropped to reach the count.
        if (removable == uids.end())
            break;
        uids.erase(removable);
    }
    return withChanges({.uids = uids});
}

ItemContents ItemContents::withPersistedChild(const ItemContents &child,
                                              const ItemContentsPersistArgs &args) const
{
    QList<ItemContents> children = d->children;
    const auto existing =
        std::find_if(children.begin(), children.end(),
                     [&](const ItemContents &line) { return line.id() == child.id(); });
    if (existing == children.end()) {
        children << child;
    } else {
        // Taken before the removal, which invalidates the iterator. Inserting at the same position
        // keeps the order: b replaced in a, b, c stays second.
        const qsizetype position = existing - children.begin();
        children.removeAt(position);
        if (!args.isDelete)
            children.insert(position, child);
    }
    return withChanges({.children = children});
}
