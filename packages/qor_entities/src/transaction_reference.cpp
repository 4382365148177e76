/*
 * Holds the id and the qord of a referenced record, read through the shared record reader with an
 * empty placeholder as the fallback. Reading and writing are not symmetric: the id comes from
 * "_id" but goes out as "id", and qord is not written.
 */
#include "qor_entities/transaction_reference.h"

#include <qor_entities/json.h>

#include "entity_reading_p.h"

using namespace Qt::StringLiterals;

struct TransactionReference::Data
{
    QString id;
    QString qord;
};

TransactionReference::TransactionReference(const QString &id, const QString &qord)
    : d(std::make_shared<const Data>(Data {id, qord}))
{
}

TransactionReference TransactionReference::fromDynamic(const Json &value)
{
    // The missing closing quote is the line's long-standing form.
    return entity_reading::readRecord(value, &fromJson, &placeholder,
        entity_reading::withRecord(u"Unable build EntityReference from: \""_s));
}

TransactionReference TransactionReference::fromJson(const Json &record)
{
    return TransactionReference(
        json_read::requiredText(record, "_id"), json_read::optionalText(record, "qord"));
}

// One shared object with two null texts, so isNotEmpty is false for it.
TransactionReference TransactionReference::placeholder()
{
    static const TransactionReference reference {QString(), QString()};
    return reference;
}

const QString &TransactionReference::id() const
{
    return d->id;
}
const QString &TransactionReference::qord() const
{
    return d->qord;
}
// The id alone decides; a reference with just a qord counts as empty.
bool TransactionReference::isNotEmpty() const
{
    return !d->id.isEmpty();
}

Json TransactionReference::toJson() const
{
    Json record = Json::object();
    record["id"] = json_write::text(d->id);
    return record;
}
