/*
 * Holds a role given to a user and writes it for the service; it is built from three texts and has
 * no reader here.
 */
#include "qor_entities/user_role.h"

#include <qor_entities/json.h>

struct UserRole::Data
{
    QString id;
    QString userId;
    QString role;
};

UserRole::UserRole(const QString &id, const QString &userId, const QString &role)
    : d(std::make_shared<const Data>(Data {id, userId, role}))
{
}

const QString &UserRole::id() const
{
    return d->id;
}
const QString &UserRole::userId() const
{
    return d->userId;
}
const QString &UserRole::role() const
{
    return d->role;
}

Json UserRole::toJson() const
{
    Json record = Json::object();
    record["_id"] = json_write::text(d->id);
    // The user's id goes out under "user", not "userId".
    record["user"] = json_write::text(d->userId);
    record["role"] = json_write::text(d->role);
    return record;
}
