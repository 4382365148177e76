/*
 * Reads the signed-in user's profile: language, default location, id and the locations with the
 * role held at each. Much of the input is read just to check its kind and then dropped, namely the
 * role's members and permissions, the company and the personal texts. LocationRole and Role go
 * through the shared record reader with a placeholder as fallback, whereas UserProfile::fromJson
 * lets its own errors reach the caller.
 */
#include "qor_entities/user_profile.h"

#include <qor_entities/json.h>

#include "qor_entities/camel_case.h"
#include "qor_entities/company.h"

#include "entity_reading_p.h"
#include "role_permissions_p.h"

using namespace Qt::StringLiterals;

// --- Permission ---

bool Permission::doesExist(const QString &name)
{
    return findEnumByName<PermissionTypes>(name).has_value();
}

// Callers check the name with doesExist first, as readRolePermissions does, because the enum
// lookup here has no fallback of its own.
Permission Permission::fromJson(const QString &name, bool value)
{
    return Permission(enumFromName<PermissionTypes>(name), value);
}

// --- Role ---

Role Role::fromDynamic(const Json &value)
{
    // The same text as the location entry's: support staff search for this one.
    return entity_reading::readRecord(value, &fromJson, &placeholder,
        entity_reading::withRecord(u"Failed to map LocationRole: "_s));
}

// Gives the known permissions of a role in the order of the object's members. A value that is not
// an object gives an empty list.
QList<Permission> readRolePermissions(const Json &permissions)
{
    QList<Permission> result;
    if (!permissions.is_object())
        return result;
    for (const auto &[key, value] : permissions.items()) {
        const QString name = toCamelCase(QString::fromStdString(key));
        // Unknown names are skipped before the value's kind is looked at, so a permission this
        // program does not know cannot fail the role, whatever it holds.
        if (!Permission::doesExist(name))
            continue;
        // For a known permission a number or a text is an error, not a truth value: 1 raises just
        // as "true" does.
        if (!value.is_boolean())
            throw EntityMappingError(
                "permission " + key + " must be a bool, not " + std::string(value.type_name()));
        result << Permission::fromJson(name, value.get<bool>());
    }
    return result;
}

// Reads the members for their checks alone. The Role returned carries none of them, but a member
// of the wrong kind still raises and so makes fromDynamic fall back.
Role Role::fromJson(const Json &record)
{
    (void)readRolePermissions(json_read::member(record, "permissions"));
    const Json &templates = json_read::member(record, "defaultShipmentTemplate");
    // The keys of the templates are free and just the values are checked; anything but an object
    // is passed over.
    if (templates.is_object()) {
        for (const auto &[key, value] : templates.items())
            (void)json_read::text(value);
    }
    for (const char *key : {"_id", "_company", "name", "description"})
        (void)json_read::optionalText(record, key);
    (void)json_read::optionalBool(record, "immutable");
    return Role();
}

// --- LocationRole ---

struct LocationRole::Data
{
    Location location;
};

LocationRole::LocationRole(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

LocationRole LocationRole::fromDynamic(const Json &value)
{
    return entity_reading::readRecord(value, &fromJson, &placeholder,
        entity_reading::withRecord(u"Failed to map LocationRole: "_s));
}

// Only the location is kept. The role is read through its own fromDynamic, which has its own
// placeholder and log line.
LocationRole LocationRole::fromJson(const Json &record)
{
    using json_read::member;
    (void)Role::fromDynamic(member(record, "locationRole"));
    auto data = std::make_shared<Data>(Data {Location::fromDynamic(member(record, "location"))});
    (void)json_read::optionalInteger(record, "unreadNotifications");
    return LocationRole(std::move(data));
}

LocationRole LocationRole::placeholder()
{
    static const LocationRole role(std::make_shared<const Data>(Data {Location::placeholder()}));
    return role;
}

const Location &LocationRole::location() const
{
    return d->location;
}

// --- UserProfile ---

struct UserProfile::Data
{
    QString language;
    QString defaultLocation;
    QList<LocationRole> locations;
    QString id;
};

UserProfile::UserProfile(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

UserProfile UserProfile::fromJson(const Json &record)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    // Elements go through LocationRole::fromDynamic, so one that fails to map is replaced by that
    // type's placeholder and the rest of the profile is still read.
    data->locations = entity_reading::listOf(record, "locations", &LocationRole::fromDynamic);
    (void)Company::fromDynamic(member(record, "company"));
    data->id = optionalText(record, "_id");
    // The "en" default belongs to records that give no language; the placeholder profile has a
    // null language instead.
    data->language = optionalText(record, "language", u"en"_s);
    data->defaultLocation = optionalText(record, "defaultLocation");
    for (const char *key : {"firstName", "lastName", "email", "mfa"})
        (void)optionalText(record, key);
    (void)optionalBool(record, "isCompanyAdmin");
    return UserProfile(std::move(data));
}

UserProfile UserProfile::placeholder()
{
    static const UserProfile profile(std::make_shared<const Data>());
    return profile;
}

const QString &UserProfile::language() const
{
    return d->language;
}
const QString &UserProfile::defaultLocation() const
{
    return d->defaultLocation;
}
const QList<LocationRole> &UserProfile::locations() const
{
    return d->locations;
}
const QString &UserProfile::id() const
{
    return d->id;
}
// A profile without an id is empty, even when it has locations or a language.
bool UserProfile::isEmpty() const
{
    return d->id.isEmpty();
}
bool UserProfile::isNotEmpty() const
{
    return !isEmpty();
}

Json UserProfile::toJson() const
{
    return Json::object();
}
