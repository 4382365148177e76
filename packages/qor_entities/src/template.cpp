/*
 * Holds a shipment template: the fields it shares with other shipment parts, plus linked
 * transactions, references and a creation time. Templates are read from service records, built
 * from an edited field map, or derived from a transaction that is being returned. The id carries
 * state: its form decides whether a template is a default, a customer's or a local copy, and
 * withEntityFieldMap uses that to choose the id of an edited one. Each factory fills a fresh Data
 * and then passes it on as const.
 */
#include "qor_entities/template.h"

#include <qor_entities/json.h>

#include "qor_entities/company.h"
#include "qor_entities/location.h"

#include "entity_ids_p.h"
#include "entity_reading_p.h"
#include "transaction_p.h"

using namespace Qt::StringLiterals;
using json_read::member;

// Deriving from Fields lets the shipment_parts helpers read and write a template's data directly.
struct Template::Data : shipment_parts::Fields
{
    // This list and the references are filled by fromReturnedTransaction alone; the other
    // factories leave them empty.
    QList<Transaction> linkedTransactions;
    QList<TransactionReference> references;
    DateTime createdAt;
};

namespace {

// An absent time comes back as nullopt, which leaves the choice of a substitute to the caller:
// fromJson uses the current time for createdAt and ignores updatedAt.
std::optional<DateTime> optionalIsoTime(const Json &record, const char *key)
{
    const std::optional<QString> text = json_read::textOrNone(record, key);
    if (!text)
        return std::nullopt;
    return entity_reading::isoTime(key, *text);
}

} // namespace

Template::Template(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

Template Template::fromDynamic(const Json &value)
{
    return entity_reading::readRecord(
        value, &fromJson, &placeholder, entity_reading::withReason(u"Can not map template: "_s));
}

Template Template::fromJson(const Json &record)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    data->cc = entity_reading::listOf(record, "cc", &TransactionCC::fromDynamic);
    data->attachments = entity_reading::listOf(record, "attachments", &Attachment::fromDynamic);
    data->content = entity_reading::listOf(
        record, "content", [](const Json &line) { return ItemContents::fromDynamic(line); });
    data->id = optionalText(record, "_id");
    data->cmrbol = optionalText(record, "cmrbol");
    data->name = optionalText(record, "name");
    shipment_parts::readTexts(record, *data);
    data->amount = optionalInteger(record, "amount");
    data->sender = BaseAddress::fromDynamic(member(record, "sender"));
    data->altDeparture = BaseAddress::fromDynamic(member(record, "altDeparture"));
    data->receiver = BaseAddress::fromDynamic(member(record, "receiver"));
    data->altArrival = BaseAddress::fromDynamic(member(record, "altArrival"));
    data->transporter = Transporter::fromDynamic(member(record, "transporter"));
    data->type
        = transaction_words::typeFromWord(optionalText(record, "type"), ApiResources::shipment);
    // A record without a creation time gets the moment of reading, so reading it twice gives two
    // different times.
    data->createdAt = optionalIsoTime(record, "createdAt").value_or(DateTime::now());
    // Checked so that a record the service garbled is refused as a whole, but not kept.
    (void)TransactionContract::fromDynamic(member(record, "contractualParty"));
    (void)optionalNumber(record, "value");
    (void)optionalIsoTime(record, "updatedAt");
    // Linked transactions exist only on templates made here (a return template); the service's
    // record cannot carry them.
    if (has(record, "linkedTransactions"))
        throw EntityMappingError("linkedTransactions can not be read from a template record");
    return Template(std::move(data));
}

// Made anew on each call, not kept in a static, because createdAt has to be the time of the call.
Template Template::placeholder()
{
    auto data = std::make_shared<Data>();
    data->createdAt = DateTime::now();
    return Template(std::move(data));
}

// Copies field by field into a fresh Data, so a field reaches the renamed template only if it is
// listed here. Keep that in mind when adding one.
Template Template::withChanges(const Template &source, const QString &name)
{
    auto data = std::make_shared<Data>();
    const Data &old = *source.d;
    data->id = old.id;
    data->type = old.type;
    data->sender = old.sender;
    data->receiver = old.receiver;
    data->altDeparture = old.altDeparture;
    data->altArrival = old.altArrival;
    data->transporter = old.transporter;
    data->content = old.content;
    data->attachments = old.attachments;
    data->cc = old.cc;
    data->createdAt = old.createdAt;
    // An empty name means no change, so a name cannot be cleared this way.
    data->name = name.isEmpty() ? old.name : name;
    return Template(std::move(data));
}

// The source supplies just the id, creation time, name and type. The other fields start from their
// defaults and can be filled only by the map, so the map should carry the whole edited form, not
// merely what differs.
Template Template::withEntityFieldMap(const Template &source, const TransactionFieldMap &changes)
{
    QString id = source.d->id;
    DateTime createdAt = source.d->createdAt;
    // Editing a shared template makes a local copy, so the original stays as it was until the
    // copy is saved.
    if (source.isDefaultTemplate()) {
        // A default's id is the name of a transaction type, so it is replaced outright; the type
        // itself is still passed on below.
        id = u"draft_"_s + entity_ids::isoTime();
        createdAt = DateTime::now();
    } else if (source.isCustomerTemplate()) {
        // The original id stays readable behind the prefix: "abc" becomes "edit_abc". Editing that
        // copy again finds a local template and keeps both id and time, so prefixes do not pile
        // up.
        id = u"edit_"_s + id;
        createdAt = DateTime::now();
    }
    return fromEntityFieldMap(createdAt, changes, id, source.d->name, source.d->type);
}

Template Template::fromEntityFieldMap(const DateTime &createdAt, const TransactionFieldMap &changes,
    const QString &id, const QString &name, TransactionTypes type)
{
    auto data = std::make_shared<Data>();
    // Generic in the field's type, so the same call serves numbers, texts, lists and addresses.
    // Each key has to be paired with a field of the matching type.
    const auto apply = [&changes](auto &field, TransactionFields key) {
        shipment_parts::applyFieldValue(field, changes, key);
    };
    using F = TransactionFields;
    apply(data->amount, F::amount);
    apply(data->attachments, F::attachments);
    apply(data->cc, F::cc);
    apply(data->cmrbol, F::cmrBol);
    apply(data->content, F::content);
    apply(data->note, F::note);
    apply(data->number, F::number);
    apply(data->orderNumber, F::orderNumber);
    apply(data->purchaseReference, F::purchaseReference);
    apply(data->transportNumber, F::transportNumber);
    apply(data->transportStopNumber, F::transportStopNumber);
    apply(data->receiver, F::receiver);
    apply(data->sender, F::sender);
    // Templates keep no value, but a wrong kind still marks a broken map.
    (void)fieldValue<double>(changes, F::value);
    data->id = id;
    data->name = name;
    data->type = type;
    data->createdAt = createdAt;
    return Template(std::move(data));
}

// Reverses the route for goods going back. A shipment from A to B with alternative departure C and
// alternative arrival D becomes one from B to A that departs at D and arrives at C. Transporter,
// content and carbon copies carry over unchanged.
Template Template::fromReturnedTransaction(const Transaction &transaction, TransactionTypes type)
{
    auto data = std::make_shared<Data>();
    data->id = u"new-returned-"_s + transaction.qord();
    data->name = u"Return of "_s + transaction.qord();
    data->sender = transaction.receiver();
    data->receiver = transaction.sender();
    data->altDeparture = transaction.altArrival();
    data->altArrival = transaction.altDeparture();
    data->transporter = transaction.transporter();
    data->content = transaction.content();
    data->cc = transaction.cc();
    // The reference holds only the transaction's id and qord, while the line below keeps the whole
    // transaction, which toJson needs for its lists.
    data->references = {TransactionReference(transaction.id(), transaction.qord())};
    data->linkedTransactions = {transaction};
    data->type = type;
    data->createdAt = DateTime::now();
    return Template(std::move(data));
}

const QString &Template::id() const
{
    return d->id;
}
qint64 Template::amount() const
{
    return d->amount;
}
const QList<Attachment> &Template::attachments() const
{
    return d->attachments;
}
const QList<TransactionCC> &Template::cc() const
{
    return d->cc;
}
const QString &Template::cmrbol() const
{
    return d->cmrbol;
}
const QList<ItemContents> &Template::content() const
{
    return d->content;
}
const QList<Transaction> &Template::linkedTransactions() const
{
    return d->linkedTransactions;
}
const QString &Template::name() const
{
    return d->name;
}
const QString &Template::note() const
{
    return d->note;
}
const QString &Template::number() const
{
    return d->number;
}
const QString &Template::orderNumber() const
{
    return d->orderNumber;
}
const QString &Template::purchaseReference() const
{
    return d->purchaseReference;
}
const BaseAddress &Template::receiver() const
{
    return d->receiver;
}
const QList<TransactionReference> &Template::references() const
{
    return d->references;
}
const BaseAddress &Template::sender() const
{
    return d->sender;
}
const BaseAddress &Template::altDeparture() const
{
    return d->altDeparture;
}
const Transporter &Template::transporter() const
{
    return d->transporter;
}
const BaseAddress &Template::altArrival() const
{
    return d->altArrival;
}
const QString &Template::transportNumber() const
{
    return d->transportNumber;
}
const QString &Template::transportStopNumber() const
{
    return d->transportStopNumber;
}
TransactionTypes Template::type() const
{
    return d->type;
}
const DateTime &Template::createdAt() const
{
    return d->createdAt;
}

// Matches the prefixes given by withEntityFieldMap, so a change to either text there has to be
// made here too.
bool Template::isLocalTemplate() const
{
    return d->id.contains(u"edit_"_s) || d->id.contains(u"draft_"_s);
}

// A non-empty id is exactly one of local, default or customer: the local marks are ruled out
// first, then the id is compared with the names of the transaction types, and what remains is a
// customer's. An empty id is none of the three.
bool Template::isDefaultTemplate() const
{
    return !d->id.isEmpty() && !isLocalTemplate()
        && findEnumByName<TransactionTypes>(d->id).has_value();
}

bool Template::isCustomerTemplate() const
{
    return !d->id.isEmpty() && !isDefaultTemplate() && !isLocalTemplate();
}

bool Template::isNotEmpty() const
{
    return !d->id.isEmpty();
}

Json Template::toJson() const
{
    using json_write::text;
    Json record = Json::object();
    record["type"] = text(transaction_words::typeWord(d->type));
    // The linked transactions are passed separately because they belong to this class's Data and
    // not to the shared Fields.
    shipment_parts::writeLists(record, *d, d->linkedTransactions);
    // Unlike a transaction, a template may name parties made on this device.
    if (d->receiver.isNotEmpty())
        record["receiver"] = shipment_parts::partyIds(d->receiver);
    // An empty party leaves its key out of the record altogether.
    if (d->sender.isNotEmpty())
        record["sender"] = shipment_parts::partyIds(d->sender);
    // A template has no external number of its own.
    shipment_parts::writeTexts(record, *d, QString());
    shipment_parts::writeTransport(record, *d);
    return record;
}
