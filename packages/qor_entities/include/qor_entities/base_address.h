#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>

class Company;
class Location;

/// A party of a transaction: a company and one of its locations (sender, receiver and the
/// alternative departure and arrival addresses).
class BaseAddress
{
public:
    BaseAddress(const Company &company, const Location &location);

    /// A record with "company" gives fromJson of it; a record without it is taken as typed
    /// address fields (fromDetails); a text is taken as both the company and the location id;
    /// anything else gives the placeholder.
    [[nodiscard]] static BaseAddress fromDynamic(const Json &value);
    [[nodiscard]] static BaseAddress fromJson(const Json &record);
    /// A new company with one new location, both carrying the typed address fields.
    [[nodiscard]] static BaseAddress fromDetails(const Json &details);
    /// The placeholder company and location. Every call gives the same object.
    [[nodiscard]] static BaseAddress placeholder();

    [[nodiscard]] const Company &company() const;
    [[nodiscard]] const Location &location() const;

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isNotEmpty() const;
    /// Set, and neither part made on this device (those cannot be uploaded).
    [[nodiscard]] bool isValid() const;
    [[nodiscard]] bool hasLocationName() const;
    /// "Company" or, when the location has another name, "Company: Location".
    [[nodiscard]] QString companyLocationName() const;

    [[nodiscard]] Json toJson() const;
    /// The record the server expects for an alternative departure or arrival: a reference to
    /// the company and location when the server knows both, else the address itself.
    [[nodiscard]] Json toAltAddress() const;
    /// "Company - Location", or "Empty".
    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isSameObject(const BaseAddress &other) const { return d == other.d; }

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

/// A company and a location known by their ids only.
class BaseAddressIds
{
public:
    BaseAddressIds(const QString &company, const QString &location);

    /// A record gives fromJson of it; anything else gives the placeholder.
    [[nodiscard]] static BaseAddressIds fromDynamic(const Json &value);
    /// Each of "company" and "location" may be a record or a bare id; any other value gives an
    /// empty id.
    [[nodiscard]] static BaseAddressIds fromJson(const Json &record);
    /// Both ids empty. Every call gives the same object.
    [[nodiscard]] static BaseAddressIds placeholder();

    [[nodiscard]] const QString &company() const;
    [[nodiscard]] const QString &location() const;

    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const BaseAddressIds &other) const { return d == other.d; }

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

/// The contractual party of a transaction: a company and the id of one of its locations.
class TransactionContract
{
public:
    TransactionContract(const Company &company, const QString &location);

    /// A record gives fromJson of it; anything else gives the placeholder.
    [[nodiscard]] static TransactionContract fromDynamic(const Json &value);
    [[nodiscard]] static TransactionContract fromJson(const Json &record);
    /// The placeholder company and an empty location id. Every call gives the same object.
    [[nodiscard]] static TransactionContract placeholder();

    [[nodiscard]] const Company &company() const;
    [[nodiscard]] const QString &location() const;

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isNotEmpty() const;

    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const TransactionContract &other) const { return d == other.d; }

private:
    struct Data;
    std::shared_ptr<const Data> d;
};
