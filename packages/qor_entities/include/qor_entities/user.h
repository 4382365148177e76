#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>

/// The user who made a history entry.
class User
{
public:
    /// A record gives fromJson of it; anything else gives the empty user.
    [[nodiscard]] static User fromDynamic(const Json &value);
    /// Raises EntityMappingError on a non-text field.
    [[nodiscard]] static User fromJson(const Json &record);
    /// All texts empty. Every call gives the same object.
    [[nodiscard]] static User placeholder();

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &firstName() const;
    [[nodiscard]] const QString &lastName() const;

    /// {"_id", "firstName", "lastName"}.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const User &other) const { return d == other.d; }

private:
    struct Data;
    explicit User(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
