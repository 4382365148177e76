#pragma once

#include <qor_entities/json_fwd.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Company;
class Location;
class Transporter;

/// A location of a related company that takes part in the relation, with the reference data
/// the partner knows it by.
class LocationRelation
{
public:
    /// A text gives createRelation of it; a record gives fromJson of it; anything else gives
    /// createRelation of the empty text.
    [[nodiscard]] static LocationRelation fromDynamic(const Json &value);
    /// Raises EntityMappingError on a malformed record.
    [[nodiscard]] static LocationRelation fromJson(const Json &record);
    /// An entry known only by its id.
    [[nodiscard]] static LocationRelation createRelation(const QString &id);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &location() const;
    [[nodiscard]] bool autoAcceptInboundShipments() const;
    [[nodiscard]] const QString &refName() const;
    [[nodiscard]] const QStringList &refNumber() const;
    [[nodiscard]] bool autoAcceptInboundShipmentsBack() const;

    [[nodiscard]] Json toJson() const;
    /// {"location": id}: the server names the location to relate by the entry's id.
    [[nodiscard]] Json toJsonCreate() const;

    [[nodiscard]] bool isSameObject(const LocationRelation &other) const { return d == other.d; }

private:
    struct Data;
    explicit LocationRelation(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};

/// A partner company that the user's location deals with: the company with its locations,
/// the related locations that take part and the default transporter. Relations made on this
/// device are local until they are published.
class Relation
{
public:
    /// A text is taken as a relation id; a record gives fromJson of it; anything else gives the
    /// placeholder. A malformed record raises EntityMappingError.
    [[nodiscard]] static Relation fromDynamic(const Json &value);
    [[nodiscard]] static Relation fromJson(const Json &record);
    /// Empty id, placeholder company and transporter, no related locations, local. Every call
    /// gives the same object.
    [[nodiscard]] static Relation placeholder();
    /// A local relation with a new id.
    [[nodiscard]] static Relation createNew(const Company &company, const Transporter &transporter);
    /// A local relation to a new company of that name holding one new location of that name.
    [[nodiscard]] static Relation fromWhatever(
        const QString &companyName, const QString &locationName);
    [[nodiscard]] static Relation withChanges(const Relation &relation, const Company &company);
    /// A copy whose company and one of its locations carry the typed address; the e-mail goes
    /// to the location only. Absent values keep what the company and location have.
    [[nodiscard]] static Relation withChangedDetails(const Relation &relation,
        const std::optional<QString> &city, const std::optional<QString> &email,
        const std::optional<QString> &country, const std::optional<QString> &name,
        const std::optional<QString> &postcode, const std::optional<QString> &streetAddress);
    /// The first location of the relation's company with that street address (when one is
    /// given) or that name (when one is given); else a new location with both.
    [[nodiscard]] static Location findLocationByInputValue(
        const QString &streetAddress, const QString &name, const Relation &relation);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const Company &company() const;
    [[nodiscard]] const Transporter &defaultTransport() const;
    [[nodiscard]] const QList<LocationRelation> &relatedLocations() const;
    [[nodiscard]] bool isLocal() const;

    /// The company's location with that id, or the placeholder location.
    [[nodiscard]] Location getRelationLocation(const QString &locationId) const;
    [[nodiscard]] bool containsLocation(const QString &locationId) const;
    [[nodiscard]] bool isNew() const;
    /// The id (in its own case) and the company's search string.
    [[nodiscard]] const QString &searchString() const;

    /// The body that updates an unregistered relation.
    [[nodiscard]] Json toJson() const;
    /// The body that publishes a relation made on this device.
    [[nodiscard]] Json toPostData() const;
    /// For logs.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isSameObject(const Relation &other) const { return d == other.d; }

private:
    struct Data;
    explicit Relation(std::shared_ptr<const Data> data);
    static Relation make(std::shared_ptr<Data> data);
    std::shared_ptr<const Data> d;
};
