/*
 * Builds immutable items around a core item and answers questions about their names and code
 * ranges. The tolerant reader picks one of two strict ones by the presence of "_id" and turns
 * their exceptions into the placeholder. A full record is read recursively, as its core item can
 * list child items that go through the tolerant reader again. Data is filled once, frozen by make
 * and shared by copies.
 */
#include "qor_entities/item.h"

#include "entity_reading_p.h"
#include "shared_texts_p.h"

using namespace Qt::StringLiterals;

struct ItemQuantity::Data
{
    QString id;
    QString status;
    qint64 value = 0;
};

ItemQuantity::ItemQuantity(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

ItemQuantity ItemQuantity::fromJson(const Json &record)
{
    return ItemQuantity(std::make_shared<const Data>(
        Data{json_read::optionalText(record, "_id"), json_read::optionalText(record, "status"),
             json_read::optionalInteger(record, "value")}));
}

const QString &ItemQuantity::id() const
{
    return d->id;
}

const QString &ItemQuantity::status() const
{
    return d->status;
}

qint64 ItemQuantity::value() const
{
    return d->value;
}

namespace {

// The unique ids and the child items of an item: most items have neither, and hold no room for
// them.
struct ItemParts
{
    QStringList uniqueIds;
    QList<Item> items;
};

// The getters return references, so an item without parts needs an empty pair that outlives the
// call.
const ItemParts &noParts()
{
    static const ItemParts none;
    return none;
}

} // namespace

// The unique_ptr makes Data move-only, so a built item can not be copied and altered the way an
// ItemContents line is.
struct Item::Data
{
    QString id;
    CoreItem coreItem = CoreItem::placeholder();
    QString name;
    QString number;
    QString qord;
    QString value;
    // For a child item, its units in one unit of the compound; ItemContents::createNew multiplies
    // the line's quantity by it.
    qint64 defaultQuantity = 1;
    QList<ItemPreference> preferences;
    std::unique_ptr<const ItemParts> parts;
    LazyText searchString;

    [[nodiscard]] const ItemParts &partsOrNone() const { return parts ? *parts : noParts(); }
    void setParts(QStringList uniqueIds, QList<Item> items)
    {
        if (!uniqueIds.isEmpty() || !items.isEmpty())
            parts = std::make_unique<const ItemParts>(
                ItemParts {std::move(uniqueIds), std::move(items)});
    }
};

Item::Item(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Item Item::make(Data data)
{
    return Item(std::make_shared<const Data>(std::move(data)));
}

Item Item::createNew(const CoreItem &coreItem, const ItemCreateNewArgs &args)
{
    Data data;
    data.id = args.id;
    data.coreItem = coreItem;
    data.name = args.name;
    data.defaultQuantity = args.defaultQuantity;
    return make(std::move(data));
}

Item Item::placeholder()
{
    static const Item value =
        createNew(CoreItem::placeholder(), {.defaultQuantity = 0, .id = QString()});
    return value;
}

Item Item::fromCoreItemId(const QString &coreItemId)
{
    Data data;
    // A JSON text takes the string branch of CoreItem::fromDynamic, so the item gets the given id
    // and a "Missing for" name.
    data.coreItem = CoreItem::fromDynamic(json_write::text(coreItemId));
    data.id = data.coreItem.id();
    data.name = data.coreItem.name();
    data.value = u"0.0"_s;
    return make(std::move(data));
}

Item Item::fromJson(const Json &record, const ItemReadArgs &args)
{
    using namespace json_read;
    Data data;
    data.id = requiredText(record, "_id");
    const Json *coreItem = find(record, "coreItem");
    if (!coreItem)
        throw EntityMappingError("coreItem is missing");
    data.coreItem = CoreItem::fromDynamic(*coreItem);
    data.name = optionalText(record, "name");
    data.number = optionalText(record, "number");
    data.qord = optionalText(record, "qord");
    const Json *value = find(record, "value");
    data.value = value ? shared_texts::textForm(*value) : u"0"_s;
    data.defaultQuantity = args.defaultQuantity;
    QStringList uniqueIds = optionalTextList(record, "uniqueIds");
    // The three lists end up in one, in this order, and getName stops at the first match: a
    // translation in itemPreferences wins over one for the same language in displayNames.
    for (const char *key : {"itemPreferences", "rfidPreferences", "displayNames"}) {
        data.preferences << entity_reading::listOf(record, key, &ItemPreference::fromDynamic);
    }
    // Per-status quantities are checked but not kept: the lines count their own units.
    if (const Json *quantities = optionalArray(record, "quantity")) {
        for (const Json &quantity : *quantities)
            (void)ItemQuantity::fromJson(quantity);
    }
    QList<Item> items;
    // A core item given as a bare id has no room for children, and an "items" member that is not a
    // list is skipped without raising.
    if (coreItem->is_object()) {
        const Json *children = find(*coreItem, "items");
        if (children && children->is_array()) {
            // A compound whose parts can not all be read is not read at all: a made-up part or
            // quantity would put the wrong goods on every line built from it.
            for (const Json &child : *children) {
                if (!child.is_object())
                    throw EntityMappingError("a child item entry must be a record");
                const qint64 quantity = integer(member(child, "quantity"));
                items << fromDynamic(member(child, "item"), {.defaultQuantity = quantity});
            }
        }
    }
    data.setParts(std::move(uniqueIds), std::move(items));
    return make(std::move(data));
}

// Serves records without an id of their own: id, name, qord and value all come from the nested
// core item, and nothing else is taken from the outer record.
Item Item::fromCoreItemJson(const Json &record)
{
    const Json *coreItem = json_read::find(record, "coreItem");
    if (!coreItem || !coreItem->is_object())
        throw EntityMappingError("coreItem must be a record");
    Data data;
    data.coreItem = CoreItem::fromDynamic(*coreItem);
    data.id = data.coreItem.id();
    data.name = data.coreItem.name();
    data.qord = json_read::optionalText(*coreItem, "qord");
    data.value = json_read::textForm(Json(data.coreItem.value()));
    return make(std::move(data));
}

Item Item::fromDynamic(const Json &value, const ItemReadArgs &args)
{
    const auto read = [&args](const Json &record) {
        return json_read::has(record, "_id") ? fromJson(record, args) : fromCoreItemJson(record);
    };
    return entity_reading::readRecord<std::exception>(
        value, read, &placeholder, entity_reading::withRecord(u"Can not parse item data: \""_s));
}

const QString &Item::id() const
{
    return d->id;
}

const CoreItem &Item::coreItem() const
{
    return d->coreItem;
}

const QString &Item::name() const
{
    return d->name;
}

const QString &Item::number() const
{
    return d->number;
}

const QString &Item::qord() const
{
    return d->qord;
}

const QString &Item::value() const
{
    return d->value;
}

qint64 Item::defaultQuantity() const
{
    return d->defaultQuantity;
}

const QStringList &Item::uniqueIds() const
{
    return d->partsOrNone().uniqueIds;
}

const QList<ItemPreference> &Item::preferences() const
{
    return d->preferences;
}

const QList<Item> &Item::items() const
{
    return d->partsOrNone().items;
}

// Judged by the core item's id, while toString goes by the item's own.
bool Item::isNotEmpty() const
{
    return !d->coreItem.id().isEmpty();
}

// The first name preference in the language wins, then the item's own name, then the core item's.
// toString passes an empty language, which matches just a preference without one.
QString Item::getName(const QString &language) const
{
    for (const ItemPreference &preference : d->preferences) {
        if (const auto name = preference.asName(); name && name->language() == language)
            return name->translation();
    }
    return d->name.isEmpty() ? d->coreItem.name() : d->name;
}

bool Item::inRange(const QString &code) const
{
    for (const ItemPreference &preference : d->preferences) {
        const auto range = preference.asRange();
        if (!range)
            continue;
        // A failed check moves on to the next range, so a code has to fit one range, not all of
        // them.
        if (range->isNumericalRange() && range->isInNumericalRange(code))
            return true;
        if (range->isAlphaNumericalRange() && range->isInAlphanumericalRange(code))
            return true;
    }
    return false;
}

const QString &Item::searchString() const
{
    // Made when first searched, as the core item's.
    return d->searchString.get([this] {
        return (d->name + u' ' + d->number + u' ' + d->coreItem.searchString()).toLower();
    });
}

QString Item::toString() const
{
    return d->id.isEmpty() ? u"Empty"_s : getName(QString());
}

// Preferences, default quantity and child items are not written, so an item read back from this
// has no children and no ranges.
Json Item::toJson() const
{
    Json json = Json::object();
    json["_id"] = json_write::text(d->id);
    json["coreItem"] = d->coreItem.toJson();
    json["uniqueIds"] = json_write::textList(d->partsOrNone().uniqueIds);
    json["name"] = json_write::text(d->name);
    json["number"] = json_write::text(d->number);
    json["qord"] = json_write::text(d->qord);
    json["value"] = json_write::text(d->value);
    return json;
}
