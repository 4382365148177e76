#pragma once

#include <qor_entities/json_fwd.h>
#include <qor_entities/location_settings.h>
#include <qor_entities/user_role.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Company;

struct LocationCreateNewArgs
{
    QString address = {};
    QString name = {};
};

struct LocationChangesArgs
{
    std::optional<QString> email = {};
};

/// A place of a company that sends and receives goods. A location read from the service holds
/// its company; one made on this device (and the placeholder) holds none.
class Location
{
public:
    /// A text is taken as the id and name of a location typed by the user, owned by a new
    /// company of that name; a record gives fromJson of it, logging and falling back to the
    /// placeholder on a bad record; anything else gives the placeholder.
    [[nodiscard]] static Location fromDynamic(const Json &value);
    /// Raises EntityMappingError on a malformed record.
    [[nodiscard]] static Location fromJson(const Json &record);
    /// Empty id and texts, country "NL", visibility "PUBLIC", no company, no relation settings.
    /// Every call gives the same object.
    [[nodiscard]] static Location placeholder();
    /// The placeholder with a new local id, the name and the address as street address.
    [[nodiscard]] static Location createNew(const LocationCreateNewArgs &args = {});
    /// A copy with each given value replacing its field. The copy is always public and has no
    /// users.
    [[nodiscard]] static Location withChanges(const Location &location,
        const std::optional<QString> &city, const std::optional<QString> &country,
        const std::optional<QString> &name, const std::optional<QString> &postcode,
        const std::optional<QString> &streetAddress, const LocationChangesArgs &args = {});
    /// A new location carrying the "city", "country", "name", "postcode" and "streetAddress"
    /// texts of `details`; a non-text there raises EntityMappingError.
    [[nodiscard]] static Location fromDetails(const Json &details);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &number() const;
    [[nodiscard]] const QString &gln() const;
    [[nodiscard]] const QString &streetAddress() const;
    [[nodiscard]] const QString &postcode() const;
    [[nodiscard]] const QString &city() const;
    [[nodiscard]] const QString &country() const;
    [[nodiscard]] const QString &phone() const;
    [[nodiscard]] const QString &email() const;
    [[nodiscard]] const QString &qord() const;
    [[nodiscard]] const QString &visibility() const;
    [[nodiscard]] bool autoRelation() const;
    [[nodiscard]] const QList<UserRole> &users() const;
    [[nodiscard]] const std::optional<Company> &company() const;
    [[nodiscard]] const std::optional<LocationSettings> &related() const;

    [[nodiscard]] bool isNotEmpty() const;
    /// Name, street address and the relation's reference texts, lower-cased.
    [[nodiscard]] const QString &searchString() const;

    /// The location without its qord, company and relation settings.
    [[nodiscard]] Json toJson() const;
    /// "Location{id: …, name: …}", for logs.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isSameObject(const Location &other) const { return d == other.d; }

private:
    struct Data;
    explicit Location(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
