/*
 * Models a carbon copy entry, a company and location that receive a copy of a transaction, as a
 * handle on constant shared data. fromDynamic() and fromJson() build it from a record, createNew()
 * from a chosen party, and withUpdatedValues() copies an entry before changing it. toJson() writes
 * the fields back, with company and location reduced to their ids.
 */
#include "qor_entities/transaction_cc.h"

#include <qor_entities/json.h>

#include "entity_ids_p.h"

using namespace Qt::StringLiterals;

// Company and location start as placeholders, so isNotEmpty() and toJson() can ask for their ids
// even on an entry without data.
struct TransactionCC::Data
{
    QString id;
    Company company = Company::placeholder();
    Location location = Location::placeholder();
    QString item;
    QString direction;
    QStringList items;
    bool isAuto = false;
};

TransactionCC::TransactionCC(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

// Only a value that is no object becomes a placeholder. An object goes to fromJson(), whose
// EntityMappingError reaches the caller.
TransactionCC TransactionCC::fromDynamic(const Json &value)
{
    return value.is_object() ? fromJson(value) : placeholder();
}

namespace {

// An empty array passes, as it holds no element that is not text.
bool isTextList(const Json &value)
{
    if (!value.is_array())
        return false;
    for (const Json &element : value) {
        if (!element.is_string())
            return false;
    }
    return true;
}

} // namespace

// The presence of "item" decides how strict the reading of "items" is: required with it, optional
// without it.
TransactionCC TransactionCC::fromJson(const Json &record)
{
    using namespace json_read;
    using json_read::member;
    auto data = std::make_shared<Data>();
    data->id = optionalText(record, "_id");
    data->item = optionalText(record, "item");
    data->direction = optionalText(record, "direction");
    data->company = Company::fromDynamic(member(record, "company"));
    data->location = Location::fromDynamic(member(record, "location"));
    data->isAuto = optionalBool(record, "auto");
    if (has(record, "item")) {
        // An entry limited to an item must say which item ids it covers.
        if (!has(record, "items"))
            throw EntityMappingError("items is missing");
        data->items = optionalTextList(record, "items");
    } else if (const Json *items = find(record, "items"); items && isTextList(*items)) {
        // Entries that cover the whole transaction still name their items; dropping them here
        // would lose them on the next save. Such entries never needed the list, so a malformed
        // one is ignored rather than failing the transaction.
        data->items = optionalTextList(record, "items");
    }
    return TransactionCC(std::move(data));
}

TransactionCC TransactionCC::placeholder()
{
    // One shared entry serves all callers. That works because its data is constant and
    // withUpdatedValues() edits a copy.
    static const TransactionCC entry(std::make_shared<const Data>());
    return entry;
}

TransactionCC TransactionCC::createNew(const Company &company, const Location &location)
{
    auto data = std::make_shared<Data>();
    // The made-up id also lets the entry pass isNotEmpty(), provided company and location have
    // ids.
    data->id = u"new-"_s + entity_ids::dateTimeText();
    data->company = company;
    data->location = location;
    data->isAuto = true;
    return TransactionCC(std::move(data));
}

// Replaces only what the arguments hold; id, item, direction and the automatic flag carry over. An
// empty list of item ids that is given does clear the items.
TransactionCC TransactionCC::withUpdatedValues(
    const TransactionCC &entry, const TransactionCCUpdateArgs &args)
{
    auto data = std::make_shared<Data>(*entry.d);
    if (args.company)
        data->company = *args.company;
    if (args.itemIds)
        data->items = *args.itemIds;
    if (args.location)
        data->location = *args.location;
    return TransactionCC(std::move(data));
}

const QString &TransactionCC::id() const
{
    return d->id;
}
const Company &TransactionCC::company() const
{
    return d->company;
}
const Location &TransactionCC::location() const
{
    return d->location;
}
const QString &TransactionCC::item() const
{
    return d->item;
}
const QString &TransactionCC::direction() const
{
    return d->direction;
}
const QStringList &TransactionCC::items() const
{
    return d->items;
}
bool TransactionCC::auto_() const
{
    return d->isAuto;
}

// All three ids are needed: an entry with a company but no location counts as empty.
bool TransactionCC::isNotEmpty() const
{
    return !d->id.isEmpty() && !d->company.id().isEmpty() && !d->location.id().isEmpty();
}

bool TransactionCC::isEmpty() const
{
    return !isNotEmpty();
}

// The entry's own id is not written. "items" goes out even when empty, because fromJson() refuses
// a record that has "item" without it.
Json TransactionCC::toJson(const TransactionCCToJsonArgs &args) const
{
    Q_UNUSED(args);
    using json_write::text;
    Json record = Json::object();
    record["company"] = text(d->company.id());
    record["location"] = text(d->location.id());
    record["item"] = text(d->item);
    record["direction"] = text(d->direction);
    record["auto"] = d->isAuto;
    record["items"] = json_write::textList(d->items);
    return record;
}

QString TransactionCC::toString() const
{
    return u"CCShipment{company: "_s + d->company.toString() + u", location: "_s
        + d->location.toString() + u'}';
}
