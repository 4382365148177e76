#pragma once

#include <qor_entities/json.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Company;
class TransactionCC;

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

/// The relation settings of a location as its partner sees it: the reference name and numbers
/// the partner knows it by, automatic acceptance, the right to instruct shipping and carbon copies.
class LocationSettings
{
public:
    /// A record gives fromJson of it (logging and falling back to the placeholder on a bad
    /// record); anything else gives the placeholder.
    [[nodiscard]] static LocationSettings fromDynamic(const Json &value);
    /// Raises EntityMappingError on a malformed record.
    [[nodiscard]] static LocationSettings fromJson(const Json &record);
    /// No reference data, every flag false, no carbon copies. Every call gives the same object.
    [[nodiscard]] static LocationSettings placeholder();

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &refName() const;
    [[nodiscard]] const QStringList &refNumber() const;
    [[nodiscard]] bool autoAcceptInboundShipments() const;
    [[nodiscard]] bool autoAcceptInboundShipmentsBack() const;
    [[nodiscard]] bool autoAcceptOutboundShipments() const;
    [[nodiscard]] bool autoAcceptOutboundShipmentsBack() const;
    [[nodiscard]] bool canInstructToShip() const;
    [[nodiscard]] bool canInstructToShipBack() const;
    [[nodiscard]] const QList<TransactionCC> &cc() const;

    /// Everything but the id.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const LocationSettings &other) const { return d == other.d; }

private:
    struct Data;
    explicit LocationSettings(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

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
