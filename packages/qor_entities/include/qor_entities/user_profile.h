#pragma once

#include <qor_entities/entity_enums.h>
#include <qor_entities/json_fwd.h>
#include <qor_entities/location.h>

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <memory>

/// One right of a role, granted or not.
class Permission
{
public:
    Permission(PermissionTypes type, bool value)
        : _type(type)
        , _value(value)
    { }

    /// True when a PermissionTypes value has exactly this name.
    [[nodiscard]] static bool doesExist(const QString &name);
    /// The permission of the type with this name; test the name with doesExist first, an
    /// unknown one gives the `placeholder` type.
    [[nodiscard]] static Permission fromJson(const QString &name, bool value);

    [[nodiscard]] PermissionTypes type() const { return _type; }
    [[nodiscard]] bool value() const { return _value; }

    friend bool operator==(const Permission &a, const Permission &b)
    {
        return a._type == b._type && a._value == b._value;
    }
    friend size_t qHash(const Permission &permission, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, int(permission._type), permission._value);
    }

private:
    PermissionTypes _type;
    bool _value;
};

/// The user's role at a location. The application decides nothing by it, so a role is read and
/// checked but keeps nothing.
class Role
{
public:
    /// A record gives fromJson of it; a bad record is logged and, like any other value, gives
    /// the empty role.
    [[nodiscard]] static Role fromDynamic(const Json &value);
    /// Raises EntityMappingError on a permission that is not a bool, a non-text template value
    /// or a non-text field.
    [[nodiscard]] static Role fromJson(const Json &record);
    [[nodiscard]] static Role placeholder() { return Role(); }
};

/// A location the user may work at.
class LocationRole
{
public:
    /// A record gives fromJson of it; a bad record is logged and, like any other value, gives
    /// the placeholder.
    [[nodiscard]] static LocationRole fromDynamic(const Json &value);
    /// Raises EntityMappingError on a non-whole "unreadNotifications".
    [[nodiscard]] static LocationRole fromJson(const Json &record);
    /// An entry on the placeholder location. Every call gives the same object.
    [[nodiscard]] static LocationRole placeholder();

    [[nodiscard]] const Location &location() const;

    [[nodiscard]] bool isSameObject(const LocationRole &other) const { return d == other.d; }

private:
    struct Data;
    explicit LocationRole(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

/// The signed-in user as the service's profile call describes it.
class UserProfile
{
public:
    /// Catches nothing: a "locations" that is not a list or a field of the wrong kind raises
    /// EntityMappingError. A location entry that cannot be read becomes a placeholder entry.
    [[nodiscard]] static UserProfile fromJson(const Json &record);
    /// Empty id, language and default location, no locations. Every call gives the same
    /// object.
    [[nodiscard]] static UserProfile placeholder();

    [[nodiscard]] const QString &language() const;
    [[nodiscard]] const QString &defaultLocation() const;
    [[nodiscard]] const QList<LocationRole> &locations() const;
    [[nodiscard]] const QString &id() const;

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isNotEmpty() const;

    /// The profile is never sent back, so its record is empty.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const UserProfile &other) const { return d == other.d; }

private:
    struct Data;
    explicit UserProfile(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
