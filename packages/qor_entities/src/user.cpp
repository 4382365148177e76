/*
 * Holds the id and the two names of a user. Objects are read member by member and other JSON
 * values give the shared placeholder; toJson writes the same three keys that fromJson reads.
 */
#include "qor_entities/user.h"

#include <qor_entities/json.h>

struct User::Data
{
    QString id;
    QString firstName;
    QString lastName;
};

User::User(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

// There is no fallback for an object that fails to read: an error raised in fromJson passes on to
// the caller.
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

// Built once from a default Data, so its three texts are null strings and its copies share one
// object.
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
