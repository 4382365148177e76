#include "qor_entities/transaction_log.h"

#include "qor_entities/camel_case.h"
#include "qor_entities/company.h"

#include "entities_log_p.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

Json withName(const Json &text)
{
    Json record = Json::object();
    record["name"] = text;
    return record;
}

// A missing map reads as an empty one; anything else than a map is a mapping error.
Json objectOrEmpty(const Json &record, const char *key)
{
    const Json *value = json_read::find(record, key);
    if (!value)
        return Json::object();
    if (!value->is_object())
        throw EntityMappingError(
            std::string(key) + " must be a map, not " + std::string(value->type_name()));
    return *value;
}

DateTime readDate(const Json &record)
{
    const Json *value = json_read::find(record, "date");
    if (!value)
        throw EntityMappingError("date is missing");
    if (value->is_number_integer()) {
        // Microseconds are what DateTime counts; a millisecond count that would overflow them
        // is outside the dates it can hold.
        constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 1000;
        const bool tooLarge = value->is_number_unsigned()
            ? value->get<quint64>() > quint64(kLimit)
            : value->get<qint64>() > kLimit || value->get<qint64>() < -kLimit;
        if (tooLarge)
            throw EntityMappingError("date is out of range: " + value->dump());
        return DateTime::fromMicrosecondsSinceEpoch(value->get<qint64>() * 1000, false);
    }
    const QString text = json_read::text(*value);
    return DateTime::tryParse(text).value_or(DateTime::now());
}

} // namespace

TransactionLogCodes nameToTransactionLogCode(const QString &code)
{
    if (const auto found = findEnumByName<TransactionLogCodes>(toCamelCase(code.toLower())))
        return *found;
    logMappingError(u"=========================== NOT MAPPED: "_s + code + u" ==========="_s);
    return TransactionLogCodes::unMapped;
}

// --- LogCompany ---

struct LogCompany::Data
{
    QString name;
    QString id;
};

LogCompany::LogCompany(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

LogCompany LogCompany::fromDynamic(const Json &value)
{
    if (value.is_object())
        return fromJson(value);
    if (value.is_string())
        return fromJson(withName(value));
    return placeholder();
}

LogCompany LogCompany::fromJson(const Json &record)
{
    // The server's id is kept in its text form, so a company without one shows "null".
    auto data = std::make_shared<Data>();
    data->name = json_read::optionalText(record, "name");
    data->id = json_read::textForm(json_read::member(record, "_id"));
    return LogCompany(std::move(data));
}

LogCompany LogCompany::placeholder()
{
    static const LogCompany company(std::make_shared<const Data>());
    return company;
}

const QString &LogCompany::name() const
{
    return d->name;
}
const QString &LogCompany::id() const
{
    return d->id;
}

// --- LogLocation ---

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
        return fromJson(withName(value));
    if (!value.is_object())
        return placeholder();
    try {
        return fromJson(value);
    } catch (const EntityMappingError &) {
        logMappingError(u"Failed to map LogLocation: "_s + json_read::textForm(value));
        return placeholder();
    }
}

LogLocation LogLocation::fromJson(const Json &record)
{
    // Only the name and id are kept, but a record with fields of the wrong kind is not one the
    // history view should trust.
    (void)json_read::optionalBool(record, "autoRelation");
    for (const char *key : {"city", "country", "gln", "name", "number", "postcode", "qord",
             "streetAddress", "visibility"})
        (void)json_read::optionalText(record, key);
    (void)json_read::optionalBool(record, "_deleted");
    (void)json_read::optionalText(record, "_id");
    (void)Company::fromDynamic(json_read::member(record, "company"));

    auto data = std::make_shared<Data>();
    data->name = json_read::optionalText(record, "name");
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

// --- LogChanges ---

struct LogChanges::Data
{
    Json added = Json::object();
    Json deleted = Json::object();
    Json updated = Json::object();
};

LogChanges::LogChanges(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

LogChanges LogChanges::fromDynamic(const Json &value)
{
    if (value.is_object())
        return fromJson(value);
    return placeholder();
}

LogChanges LogChanges::fromJson(const Json &record)
{
    auto data = std::make_shared<Data>();
    data->added = objectOrEmpty(record, "added");
    data->deleted = objectOrEmpty(record, "deleted");
    data->updated = objectOrEmpty(record, "updated");
    return LogChanges(std::move(data));
}

LogChanges LogChanges::placeholder()
{
    static const LogChanges changes(std::make_shared<const Data>());
    return changes;
}

const Json &LogChanges::added() const
{
    return d->added;
}
const Json &LogChanges::deleted() const
{
    return d->deleted;
}
const Json &LogChanges::updated() const
{
    return d->updated;
}

qint64 LogChanges::countRecords() const
{
    qint64 count = 0;
    for (const Json *changes : {&d->added, &d->deleted, &d->updated}) {
        count += qint64(changes->size());
        // A list key stands for one record per element, not for one record. A value that is
        // not a list (the server's data is not ours to trust) counts as a plain key.
        for (const char *key : {"cc", "attachments", "linkedShipments", "content"}) {
            const auto it = changes->find(key);
            if (it != changes->end() && it->is_array())
                count += qint64(it->size()) - 1;
        }
    }
    // Content lines that gained unique ids are a change of their own.
    const auto content = d->updated.find("content");
    if (content != d->updated.end() && content->is_array()) {
        for (const Json &line : *content) {
            const Json *next = json_read::find(line, "new");
            const Json *ids = next ? json_read::find(*next, "uniqueIds") : nullptr;
            if (ids && ids->is_array() && !ids->empty())
                ++count;
        }
    }
    return count;
}

// --- User ---

struct User::Data
{
    QString id;
    QString firstName;
    QString lastName;
};

User::User(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

User User::fromDynamic(const Json &value)
{
    if (value.is_object())
        return fromJson(value);
    return placeholder();
}

User User::fromJson(const Json &record)
{
    auto data = std::make_shared<Data>();
    data->id = json_read::optionalText(record, "_id");
    data->firstName = json_read::optionalText(record, "firstName");
    data->lastName = json_read::optionalText(record, "lastName");
    return User(std::move(data));
}

User User::placeholder()
{
    static const User user(std::make_shared<const Data>());
    return user;
}

const QString &User::id() const
{
    return d->id;
}
const QString &User::firstName() const
{
    return d->firstName;
}
const QString &User::lastName() const
{
    return d->lastName;
}

Json User::toJson() const
{
    Json record = Json::object();
    record["_id"] = json_write::text(d->id);
    record["firstName"] = json_write::text(d->firstName);
    record["lastName"] = json_write::text(d->lastName);
    return record;
}

// --- TransactionLog ---

struct TransactionLog::Data
{
    LogCompany company = LogCompany::placeholder();
    DateTime date;
    QString code;
    TransactionLogCodes logCode = TransactionLogCodes::unMapped;
    QString reason;
    QString transporterNote;
    LogLocation location = LogLocation::placeholder();
    LogChanges changes = LogChanges::placeholder();
    User user = User::placeholder();
};

TransactionLog::TransactionLog(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

TransactionLog TransactionLog::fromDynamic(const Json &value)
{
    if (!value.is_object())
        return placeHolder();
    try {
        return fromJson(value);
    } catch (const EntityMappingError &error) {
        logMappingError(u"Transaction log: mapping failed: "_s + QString::fromUtf8(error.what()));
        return placeHolder();
    }
}

TransactionLog TransactionLog::fromJson(const Json &record)
{
    using json_read::member;
    using json_read::optionalText;
    auto data = std::make_shared<Data>();
    data->date = readDate(record);
    data->company = LogCompany::fromDynamic(member(record, "company"));
    data->code = optionalText(record, "code");
    data->logCode = nameToTransactionLogCode(data->code);
    data->reason = optionalText(record, "reason");
    data->transporterNote = optionalText(record, "transporterNote");
    data->location = LogLocation::fromDynamic(member(record, "location"));
    data->changes = LogChanges::fromDynamic(member(record, "changes"));
    data->user = User::fromDynamic(member(record, "user"));
    return TransactionLog(std::move(data));
}

TransactionLog TransactionLog::placeHolder()
{
    // Dated when asked for, so not one shared object: an entry that could not be read shows
    // the time it was read.
    auto data = std::make_shared<Data>();
    data->date = DateTime::now();
    return TransactionLog(std::move(data));
}

const LogCompany &TransactionLog::company() const
{
    return d->company;
}
const DateTime &TransactionLog::date() const
{
    return d->date;
}
const QString &TransactionLog::code() const
{
    return d->code;
}
TransactionLogCodes TransactionLog::logCode() const
{
    return d->logCode;
}
const QString &TransactionLog::reason() const
{
    return d->reason;
}
const QString &TransactionLog::transporterNote() const
{
    return d->transporterNote;
}
const LogLocation &TransactionLog::location() const
{
    return d->location;
}
const LogChanges &TransactionLog::changes() const
{
    return d->changes;
}
const User &TransactionLog::user() const
{
    return d->user;
}

bool TransactionLog::isEmpty() const
{
    return d->logCode == TransactionLogCodes::unMapped;
}
bool TransactionLog::isNotEmpty() const
{
    return !isEmpty();
}

QString TransactionLog::formattedDate() const
{
    const DateTime::Fields f = d->date.toLocal().fields();
    const auto two = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    return two(f.day) + u'-' + two(f.month) + u'-' + QString::number(f.year).rightJustified(4, u'0')
        + u' ' + two(f.hour) + u':' + two(f.minute);
}
