#pragma once

#include <qor_entities/json_fwd.h>
#include <qor_entities/location.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct CompanyFromIdArgs
{
    QString name = {};
};

struct CompanyCreateNewArgs
{
    /// Without a list the company gets one new location of its own name.
    std::optional<QList<Location>> locations = {};
    QString name = {};
};

struct CompanyChangesArgs
{
    std::optional<QString> city = {};
    std::optional<QString> country = {};
    std::optional<QString> name = {};
    std::optional<QString> postcode = {};
    std::optional<QString> streetAddress = {};
};

/// A party of the service with its locations.
class Company
{
public:
    /// A text is taken as a company id; a record gives fromJson of it, logging and falling back
    /// to the placeholder on a bad record; anything else gives the placeholder.
    [[nodiscard]] static Company fromDynamic(const Json &value);
    /// Raises EntityMappingError on a malformed record.
    [[nodiscard]] static Company fromJson(const Json &record);
    /// A company known only by its id (and perhaps its name); every other text is empty.
    [[nodiscard]] static Company fromId(const QString &id, const CompanyFromIdArgs &args = {});
    /// Empty texts (the country too), flags false, no locations. Every call gives the same
    /// object.
    [[nodiscard]] static Company placeholder();
    /// A company made on this device, with a new local id.
    [[nodiscard]] static Company createNew(const CompanyCreateNewArgs &args = {});
    [[nodiscard]] static Company withChanges(const Company &company,
        const QList<Location> &locations, const CompanyChangesArgs &changes = {});
    /// A new company holding only `location` and carrying the "streetAddress", "postcode",
    /// "city", "country" and "name" texts of `details`; a non-text there raises
    /// EntityMappingError.
    [[nodiscard]] static Company fromDetails(const Json &details, const Location &location);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &gln() const;
    [[nodiscard]] const QString &kvk() const;
    [[nodiscard]] const QString &vat() const;
    [[nodiscard]] const QString &streetAddress() const;
    [[nodiscard]] const QString &postcode() const;
    [[nodiscard]] const QString &city() const;
    [[nodiscard]] const QString &country() const;
    [[nodiscard]] const QString &qord() const;
    [[nodiscard]] const QList<Location> &locations() const;
    [[nodiscard]] const QString &createdAt() const;
    [[nodiscard]] const QString &expiredAt() const;
    [[nodiscard]] const QString &status() const;
    [[nodiscard]] bool useUniqueIds() const;
    [[nodiscard]] bool useItemStatuses() const;
    [[nodiscard]] bool autoRelation() const;
    [[nodiscard]] bool includeDisabledItems() const;
    [[nodiscard]] bool includeDisabledLocations() const;

    /// The name followed by the search string of every location, lower-cased.
    [[nodiscard]] const QString &searchString() const;

    /// The company without its locations and flags.
    [[nodiscard]] Json toJson() const;
    /// For logs.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isSameObject(const Company &other) const { return d == other.d; }

private:
    struct Data;
    explicit Company(std::shared_ptr<const Data> data);
    static Company make(std::shared_ptr<Data> data);
    std::shared_ptr<const Data> d;
};
