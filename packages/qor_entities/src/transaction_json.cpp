/*
 * Translates transactions from JSON records and back. Reading enters at depth 0 through
 * fromDynamic() or fromJson() and ends in read(), which fills one Data and calls itself, by way of
 * readLinked() and readDynamic(), for linked shipments and the previous state with the depth
 * raised by one. The caller's resource travels along, since the type word alone does not settle
 * the type. Writing goes through toJson(), which leaves the shared groups of fields to the
 * shipment_parts helpers.
 */
#include "qor_entities/transaction.h"

#include <qor_entities/json.h>

#include "qor_entities/company.h"
#include "qor_entities/location.h"

#include "entities_log_p.h"
#include "entity_reading_p.h"
#include "transaction_p.h"

#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;
using json_read::member;

// ---------------------------------------------------------------------------------------------
// Words

namespace transaction_words {

// Several types share a word: inboundShipment and receiveRequest both give "INBOUND". The word
// therefore cannot be turned back into a type without the resource.
QString typeWord(TransactionTypes type)
{
    switch (type) {
    case TransactionTypes::placeholder:
    case TransactionTypes::inboundShipment:
    case TransactionTypes::receiveRequest:
        return u"INBOUND"_s;
    case TransactionTypes::outboundShipment:
    case TransactionTypes::shipRequest:
        return u"OUTBOUND"_s;
    case TransactionTypes::marketPlaceRequest:
    case TransactionTypes::marketPlaceOffer:
        return u"MARKETPLACE"_s;
    case TransactionTypes::pickUpRequest:
        return u"REQUEST"_s;
    }
    // Reached only by a value that is none of the enumerators. The switch has no default label, so
    // compilers can warn when a new type is not handled.
    return u"INBOUND"_s;
}

// Accepted, rejected and frozen all go out as "FROZEN", so the first two come back from
// statusFromWord() as frozen. Created is spelled "NEW" and drafted "DRAFT".
QString statusWord(TransactionStatuses status)
{
    switch (status) {
    case TransactionStatuses::active:
        return u"ACTIVE"_s;
    case TransactionStatuses::drafted:
        return u"DRAFT"_s;
    case TransactionStatuses::created:
        return u"NEW"_s;
    case TransactionStatuses::inTransit:
        return u"IN_TRANSIT"_s;
    case TransactionStatuses::completed:
        return u"COMPLETED"_s;
    case TransactionStatuses::disputed:
        return u"DISPUTED"_s;
    case TransactionStatuses::deleted:
        return u"DELETED"_s;
    case TransactionStatuses::accepted:
    case TransactionStatuses::rejected:
    case TransactionStatuses::frozen:
        return u"FROZEN"_s;
    }
    return u"FROZEN"_s;
}

// The word is compared without regard to case and only within its resource. An unknown or empty
// word does not fail but takes the last choice: outboundShipment, receiveRequest or
// marketPlaceRequest.
TransactionTypes typeFromWord(const QString &word, std::optional<ApiResources> resource)
{
    // Without a resource even a known word such as "INBOUND" is ambiguous, so the type stays
    // placeholder and isEmpty() will be true.
    if (!resource)
        return TransactionTypes::placeholder;
    const QString lower = word.toLower();
    switch (*resource) {
    case ApiResources::shipment:
        return lower == u"inbound"_s ? TransactionTypes::inboundShipment
                                     : TransactionTypes::outboundShipment;
    case ApiResources::request:
        // Under a request "inbound" means shipRequest, although typeWord() writes shipRequest as
        // "OUTBOUND". The two functions are not inverses for requests.
        if (lower == u"inbound"_s)
            return TransactionTypes::shipRequest;
        if (lower == u"request"_s)
            return TransactionTypes::pickUpRequest;
        return TransactionTypes::receiveRequest;
    case ApiResources::marketPlace:
        return lower == u"offer"_s ? TransactionTypes::marketPlaceOffer
                                   : TransactionTypes::marketPlaceRequest;
    }
    return TransactionTypes::placeholder;
}

TransactionStatuses statusFromWord(const QString &word)
{
    // The words must be in lower case, since the incoming word is lowered before the comparison.
    static const std::pair<QStringView, TransactionStatuses> words[] = {
        {u"accepted", TransactionStatuses::accepted},
        {u"active", TransactionStatuses::active},
        {u"completed", TransactionStatuses::completed},
        {u"deleted", TransactionStatuses::deleted},
        {u"disputed", TransactionStatuses::disputed},
        {u"new", TransactionStatuses::created},
        {u"in_transit", TransactionStatuses::inTransit},
        {u"rejected", TransactionStatuses::rejected},
        {u"draft", TransactionStatuses::drafted},
    };
    const QString lower = word.toLower();
    for (const auto &[text, status] : words) {
        if (lower == text)
            return status;
    }
    // Covers "frozen" itself as well as a missing or unknown word.
    return TransactionStatuses::frozen;
}

} // namespace transaction_words

QString Transaction::typeWord(TransactionTypes type)
{
    return transaction_words::typeWord(type);
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

/// The first value whose lower-cased name equals the lower-cased key, else `unknown`.
template<typename E>
E valueForKey(const std::string &key)
{
    const QString lower = QString::fromStdString(key).toLower();
    for (const E value : enumValues<E>()) {
        if (enumNameView(value).toString().toLower() == lower)
            return value;
    }
    // E must have an enumerator called unknown; a key that matches nothing is kept as that value,
    // not dropped.
    return E::unknown;
}

/// The keys of `record[key]` that hold true, as values of E; duplicates stay.
template<typename E>
QList<E> grantedValues(const Json &me, const char *key)
{
    QList<E> values;
    const Json &granted = member(me, key);
    // A member that is missing or no object grants nothing.
    if (!granted.is_object())
        return values;
    for (auto it = granted.begin(); it != granted.end(); ++it) {
        // Only a JSON true counts; false, 1 and "true" are passed over. The type is tested first
        // because get<bool>() throws on a value that is not boolean.
        if (it.value().is_boolean() && it.value().get<bool>())
            values << valueForKey<E>(it.key());
    }
    return values;
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

/// What `read` makes of each element of the member's list that it can read; one it refuses is
/// left out with a log line naming what it is (`what`) and the transaction (`id`).
template<typename Read>
auto listSkippingUnreadable(
    const Json &record, const char *key, Read read, const QString &what, const QString &id)
{
    // The element type follows from what read returns, without const or reference, so one template
    // serves carbon copies and attachments.
    QList<std::decay_t<decltype(read(std::declval<const Json &>()))>> values;
    if (const Json *list = json_read::optionalArray(record, key)) {
        for (const Json &entry : *list) {
            // The try is inside the loop so that a failure costs one element. Only mapping errors
            // are caught; other exceptions end the whole reading.
            try {
                values << read(entry);
            } catch (const EntityMappingError &error) {
                logMappingError(u"Skipped an unreadable "_s + what + u" of transaction "_s + id
                    + u": "_s + errorText(error));
            }
        }
    }
    return values;
}

} // namespace

Transaction Transaction::fromDynamic(const Json &value, std::optional<ApiResources> resource)
{
    return readDynamic(value, resource, 0);
}

Transaction Transaction::fromJson(const Json &record, std::optional<ApiResources> resource)
{
    return read(record, resource, 0);
}

// Nested previous states and linked records come back through here. The lambda carries resource
// and depth because the record reader is handed the record alone.
Transaction Transaction::readDynamic(
    const Json &value, std::optional<ApiResources> resource, int depth)
{
    return entity_reading::readRecord(
        value, [resource, depth](const Json &record) { return read(record, resource, depth); },
        &placeholder, &entity_reading::transactionRecordText);
}

Transaction Transaction::readLinked(
    const Json &value, std::optional<ApiResources> resource, int depth)
{
    // A link given by id alone must keep that id: a fresh local id would replace the real link
    // the next time the transaction is saved.
    if (value.is_string()) {
        const QString id = json_read::text(value);
        // The linked transaction has an id but the type placeholder, so isEmpty() is true for it
        // while saving can still write its id.
        return id.isEmpty() ? placeholder() : create(id, {}, TransactionTypes::placeholder);
    }
    // A record at the maximum depth is still read, but its links arrive here one level deeper and
    // are cut down to their id. The inner call gets a string and returns from the branch above, so
    // it cannot recurse further.
    if (depth > maxNestingDepth) {
        const Json *id = json_read::find(value, "_id");
        return id && id->is_string() ? readLinked(*id, resource, depth) : placeholder();
    }
    return readDynamic(value, resource, depth);
}

Transaction Transaction::read(const Json &record, std::optional<ApiResources> resource, int depth)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    // Id and update time are read first: the log lines below name the id, and the goods lines are
    // given the time.
    data->id = requiredText(record, "_id");
    data->updatedAt = entity_reading::isoTime("updatedAt", requiredText(record, "updatedAt"));

    data->name = optionalText(record, "name");
    data->date = optionalText(record, "date");
    data->cmrbol = optionalText(record, "cmrbol");
    shipment_parts::readTexts(record, *data);
    data->qord = optionalText(record, "qord");
    data->amount = optionalInteger(record, "amount");
    data->value = optionalNumber(record, "value");
    data->status = transaction_words::statusFromWord(optionalText(record, "status"));
    data->type = transaction_words::typeFromWord(optionalText(record, "type"), resource);

    data->createdBy = BaseAddressIds::fromDynamic(member(record, "createdBy"));
    // When a record has both members, "request" wins and "shipment" is not looked at.
    data->reference = TransactionReference::fromDynamic(
        has(record, "request") ? member(record, "request") : member(record, "shipment"));
    data->contractualParty = TransactionContract::fromDynamic(member(record, "contractualParty"));
    data->sender = BaseAddress::fromDynamic(member(record, "sender"));
    data->altDeparture = BaseAddress::fromDynamic(member(record, "altDeparture"));
    data->transporter = Transporter::fromDynamic(member(record, "transporter"));
    data->receiver = BaseAddress::fromDynamic(member(record, "receiver"));
    data->altArrival = BaseAddress::fromDynamic(member(record, "altArrival"));

    data->logs = entity_reading::listOf(record, "logs", &TransactionLog::fromDynamic);
    data->content = entity_reading::listOf(record, "content",
        [&data](const Json &line) { return ItemContents::fromDynamic(line, data->updatedAt); });
    // One bad carbon copy or attachment must not cost the user the whole shipment.
    data->cc = listSkippingUnreadable(
        record, "cc", &TransactionCC::fromDynamic, u"carbon copy"_s, data->id);
    data->attachments = listSkippingUnreadable(
        record, "attachments", &Attachment::fromDynamic, u"attachment"_s, data->id);

    const bool mayNest = depth < maxNestingDepth;
    bool droppedNested = false;
    if (const Json *linked = optionalArray(record, "linkedShipments")) {
        for (const Json &entry : *linked) {
            // Only a link given as an object loses something at the limit. A link that is a plain
            // id is kept whole and needs no log line.
            droppedNested = droppedNested || (!mayNest && entry.is_object());
            data->linkedShipments << readLinked(entry, resource, depth + 1);
        }
    }
    if (const Json *previous = find(record, "previousState")) {
        // Unlike a link, a previous state at the limit is left out entirely, without keeping its
        // id.
        if (mayNest)
            data->previousState = readDynamic(*previous, resource, depth + 1);
        else
            droppedNested = true;
    }
    // The flag gathers all losses of this record, so one line is logged however many nested
    // records were cut.
    if (droppedNested) {
        logMappingError(u"Transactions nested more than "_s + QString::number(maxNestingDepth)
            + u" levels deep were not read (id = "_s + data->id + u')');
    }

    const Json &me = member(record, "_me");
    // Without this object the permissions and roles stay as Data initialises them.
    if (me.is_object()) {
        data->permissions = grantedValues<TransactionPermissions>(me, "can");
        data->roles = grantedValues<TransactionRoles>(me, "is");
    }
    return Transaction(std::move(data));
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace shipment_parts {

// Works on Fields, the part of Data that the writing helpers below also take, so these texts can
// be read without a Transaction.
void readTexts(const Json &record, Fields &fields)
{
    using json_read::optionalText;
    fields.note = optionalText(record, "note");
    fields.number = optionalText(record, "number");
    fields.orderNumber = optionalText(record, "orderNumber");
    fields.purchaseReference = optionalText(record, "purchaseReference");
    fields.transportNumber = optionalText(record, "transportNumber");
    fields.transportStopNumber = optionalText(record, "transportStopNumber");
}

// Reduces a party to its company id and location id; its other details are not sent.
Json partyIds(const BaseAddress &address)
{
    return BaseAddressIds(address.company().id(), address.location().id()).toJson();
}

void writeLists(Json &record, const Fields &fields, const QList<Transaction> &linked)
{
    record["cc"]
        = json_write::list(fields.cc, [](const TransactionCC &entry) { return entry.toJson(); });
    // Linked shipments go out as bare ids, however much of them was loaded. This is why
    // readLinked() must keep the id of a link it cannot read in full.
    record["linkedShipments"] = json_write::list(
        linked, [](const Transaction &transaction) { return json_write::text(transaction.id()); });
    record["content"]
        = json_write::list(fields.content, [](const ItemContents &line) { return line.toJson(); });
    record["attachments"] = json_write::list(
        fields.attachments, [](const Attachment &attachment) { return attachment.toJson(); });
}

// The transport stop number is not in this list, because writeTransport() ties it to the transport
// number.
void writeTexts(Json &record, const Fields &fields, const QString &qord)
{
    json_write::nonEmptyTexts(record,
        {
            {"name", fields.name},
            {"qord", qord},
            {"note", fields.note},
            {"number", fields.number},
            {"cmrbol", fields.cmrbol},
            {"orderNumber", fields.orderNumber},
            {"transportNumber", fields.transportNumber},
            {"purchaseReference", fields.purchaseReference},
        });
}

void writeTransport(Json &record, const Fields &fields)
{
    // The server takes a stop number only together with the transport number.
    if (!fields.transportNumber.isEmpty())
        record["transportStopNumber"] = json_write::text(fields.transportStopNumber);
    // Transporter and alternative addresses are added only when filled in, so their keys are
    // absent otherwise.
    if (fields.transporter.isNotEmpty())
        record["transporter"] = fields.transporter.toJson();
    if (fields.altArrival.isNotEmpty())
        record["altArrival"] = fields.altArrival.toAltAddress();
    if (fields.altDeparture.isNotEmpty())
        record["altDeparture"] = fields.altDeparture.toAltAddress();
}

} // namespace shipment_parts

// The result is not a record that fromJson() could read: it has neither "_id" nor "updatedAt",
// which read() requires.
Json Transaction::toJson(std::optional<ApiResources> resource) const
{
    Q_UNUSED(resource);
    using json_write::text;
    Json record = Json::object();
    record["date"] = text(d->date);
    record["type"] = text(transaction_words::typeWord(d->type));
    // Flags are sent as the texts "true" and "false", not as JSON booleans. This one is always
    // present, while autoProcess is written only when set.
    record["hasChildren"] = d->hasChildren ? "true" : "false";
    shipment_parts::writeLists(record, *d, d->linkedShipments);
    record["status"] = text(transaction_words::statusWord(d->status));
    // Parties made on this device are unknown to the server and cannot be referred to.
    if (d->receiver.isValid())
        record["receiver"] = shipment_parts::partyIds(d->receiver);
    if (d->sender.isValid())
        record["sender"] = shipment_parts::partyIds(d->sender);
    if (d->autoProcess)
        record["autoProcess"] = "true";
    shipment_parts::writeTexts(record, *d, d->qord);
    shipment_parts::writeTransport(record, *d);
    // For these two types the last link becomes the return id: links a and b give b. The list is
    // tested first because last() needs at least one element.
    if (!d->linkedShipments.isEmpty()
        && (d->type == TransactionTypes::inboundShipment
            || d->type == TransactionTypes::receiveRequest)) {
        record["returnId"] = text(d->linkedShipments.last().id());
    }
    // The reference's external number tells whether it is a shipment or a request.
    if (!d->reference.id().isEmpty()) {
        // Comes after the linked shipments on purpose of order: a reference whose number contains
        // "SH" overwrites a return id set above. "SR" fills requestId instead, and both tests are
        // case-sensitive.
        if (d->reference.qord().contains(u"SH"_s))
            record["returnId"] = text(d->reference.id());
        if (d->reference.qord().contains(u"SR"_s))
            record["requestId"] = text(d->reference.id());
    }
    return record;
}
