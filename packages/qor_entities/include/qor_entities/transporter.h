#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>

class BaseAddress;
class Company;
class Location;

struct TransporterToJsonArgs
{
    /// Kept for the callers that pass it; the record is the same either way.
    bool getAllData = false;
};

/// The carrier of a transaction, with the transporter's note.
class Transporter
{
public:
    Transporter(const Company &company, const Location &location, const QString &note = {});

    /// A record gives fromJson of it, logging and falling back to the placeholder on a bad
    /// record; anything else gives the placeholder.
    [[nodiscard]] static Transporter fromDynamic(const Json &value);
    /// A record without "company" gives the placeholder. Raises EntityMappingError on a
    /// malformed record.
    [[nodiscard]] static Transporter fromJson(const Json &record);
    [[nodiscard]] static Transporter fromBaseAddress(const BaseAddress &address);
    /// The placeholder company and location, no note. Every call gives the same object.
    [[nodiscard]] static Transporter placeholder();

    [[nodiscard]] const Company &company() const;
    [[nodiscard]] const Location &location() const;
    [[nodiscard]] const QString &note() const;

    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isNotEmpty() const;

    /// {"company": id, "location": id, "note"}.
    [[nodiscard]] Json toJson(const TransporterToJsonArgs &args = {}) const;
    /// For logs.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isSameObject(const Transporter &other) const { return d == other.d; }

private:
    struct Data;
    std::shared_ptr<const Data> d;
};
