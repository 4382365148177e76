#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>

/// One user of a location with the role the user has there.
class UserRole
{
public:
    UserRole(const QString &id, const QString &userId, const QString &role);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &userId() const;
    [[nodiscard]] const QString &role() const;

    /// {"_id", "user", "role"}.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const UserRole &other) const { return d == other.d; }

private:
    struct Data;
    std::shared_ptr<const Data> d;
};
