/*
 * Reduces a location in a log entry to its name and id. A bare text is wrapped as a record and
 * read directly, while other values go through entity_reading::readRecord with fromJson and
 * placeholder. fromJson first reads the wider record just to have its kinds checked, then builds
 * the data.
 */
#include "qor_entities/log_location.h"

#include "qor_entities/company.h"

#include "entity_reading_p.h"
#include "log_support_p.h"

using namespace Qt::StringLiterals;

struct LogLocation::Data
{
    QString name;
    QString id;
};

LogLocation::LogLocation(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

LogLocation LogLocation::fromDynamic(const Json &value)
{
    if (value.is_string())
        return fromJson(log_support::withName(value));
    return entity_reading::readRecord(value, &fromJson, &placeholder,
        entity_reading::withRecord(u"Failed to map LogLocation: "_s));
}

LogLocation LogLocation::fromJson(const Json &record)
{
    // Only the name and id are kept, but a record with fields of the wrong kind is not one the
    // history view should trust.
    (void)json_read::optionalBool(record, "autoRelation");
    // The results are dropped on purpose: the calls matter for what they raise. Removing a key
    // here loosens which records are accepted.
    for (const char *key : {"city", "country", "gln", "name", "number", "postcode", "qord",
             "streetAddress", "visibility"})
        (void)json_read::optionalText(record, key);
    (void)json_read::optionalBool(record, "_deleted");
    (void)json_read::optionalText(record, "_id");
    (void)Company::fromDynamic(json_read::member(record, "company"));

    auto data = std::make_shared<Data>();
    data->name = json_read::optionalText(record, "name");
    // Read with optionalText, not textForm as in LogCompany, so a missing id does not turn into
    // the text "null".
    data->id = json_read::optionalText(record, "_id");
    return LogLocation(std::move(data));
}

LogLocation LogLocation::placeholder()
{
    static const LogLocation location(std::make_shared<const Data>());
    return location;
}

const QString &LogLocation::name() const
{
    return d->name;
}
const QString &LogLocation::id() const
{
    return d->id;
}
