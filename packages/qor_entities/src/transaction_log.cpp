/*
 * Turns one JSON log record of a transaction into a value that is not changed afterwards.
 * fromDynamic is the tolerant way in: it gives fromJson and placeHolder to the shared record
 * reader, so an entry that fails to map becomes a placeholder dated at that moment. fromJson fills
 * a fresh Data, leaves the nested company, location, changes and user to their own fromDynamic,
 * and hands the result over as shared const. A code without a matching enum name leaves the entry
 * unMapped, which is also what isEmpty looks at.
 */
#include "qor_entities/transaction_log.h"

#include <qor_entities/json.h>

#include "qor_entities/camel_case.h"
#include "qor_entities/company.h"

#include "entities_log_p.h"
#include "entity_reading_p.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// An integer is taken as milliseconds and anything else is read as a text. A missing date and a
// count out of range raise, while a text that does not parse falls back to the current time.
DateTime readLogDate(const Json &record)
{
    const Json *value = json_read::find(record, "date");
    if (!value)
        throw EntityMappingError("date is missing");
    if (value->is_number_integer()) {
        // Microseconds are what DateTime counts; a millisecond count that would overflow them
        // is outside the dates it can hold.
        constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 1000;
        // A count stored as unsigned is compared as unsigned, since a value above the signed
        // maximum would not survive the read as qint64. kLimit is 9223372036854775, so
        // 9223372036854776 is refused: times 1000 it would pass 9223372036854775807.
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

// The code is lower-cased before the camel-casing, so its letter case does not affect the lookup.
// A code without a match, the empty one of a record without a code included, is logged and gives
// unMapped instead of raising.
TransactionLogCodes nameToTransactionLogCode(const QString &code)
{
    if (const auto found = findEnumByName<TransactionLogCodes>(toCamelCase(code.toLower())))
        return *found;
    logMappingError(u"=========================== NOT MAPPED: "_s + code + u" ==========="_s);
    return TransactionLogCodes::unMapped;
}


// The defaults are what a placeholder shows. Data is filled while still private to fromJson or
// placeHolder and is const from then on.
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
    return entity_reading::readRecord(value, &fromJson, &placeHolder,
        entity_reading::withReason(u"Transaction log: mapping failed: "_s));
}

TransactionLog TransactionLog::fromJson(const Json &record)
{
    using json_read::member;
    using json_read::optionalText;
    auto data = std::make_shared<Data>();
    // Read first, so a record without a usable date raises before the nested records are read.
    data->date = readLogDate(record);
    data->company = LogCompany::fromDynamic(member(record, "company"));
    data->code = optionalText(record, "code");
    // The raw text stays in code beside the enum, so an unmapped code can still be shown.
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

// Only the log code counts: an entry with a date and a reason but an unknown code is still empty.
bool TransactionLog::isEmpty() const
{
    return d->logCode == TransactionLogCodes::unMapped;
}
bool TransactionLog::isNotEmpty() const
{
    return !isEmpty();
}

// Local time as day-month-year hour:minute with zeros filled in: 5 March 2024, 9:07 gives
// "05-03-2024 09:07".
QString TransactionLog::formattedDate() const
{
    const DateTime::Fields f = d->date.toLocal().fields();
    const auto two = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    return two(f.day) + u'-' + two(f.month) + u'-' + QString::number(f.year).rightJustified(4, u'0')
        + u' ' + two(f.hour) + u':' + two(f.minute);
}
