/*
 * Keeps the name and id of a company in a log entry, which may be a record or a bare name; any
 * other kind of value gives the placeholder.
 */
#include "qor_entities/log_company.h"

#include "log_support_p.h"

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
    // Wrapping the name as a record sends it through the same reader, so its id also becomes
    // "null".
    if (value.is_string())
        return fromJson(log_support::withName(value));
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
    // Here the id is empty, not "null".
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
