#pragma once

#include <qor_entities/json_fwd.h>

#include <qor_core_support/date_time.h>

#include <QString>

#include <memory>

/// A position in degrees; 999 in both coordinates stands for "no position".
class Geolocation
{
public:
    Geolocation(double longitude, double latitude);

    /// A record gives fromJson of it; anything else gives the placeholder.
    [[nodiscard]] static Geolocation fromDynamic(const Json &value);
    /// A coordinate that is absent or not a number reads as 999.
    [[nodiscard]] static Geolocation fromJson(const Json &record);
    /// 999/999. Every call gives the same object.
    [[nodiscard]] static Geolocation placeholder();

    [[nodiscard]] double longitude() const;
    [[nodiscard]] double latitude() const;

    /// A real position on the globe: finite, latitude within ±90 and longitude within ±180
    /// (so the placeholder is not one).
    [[nodiscard]] bool isValid() const;

    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const Geolocation &other) const { return d == other.d; }

private:
    struct Data;
    std::shared_ptr<const Data> d;
};

/// A file attached to a transaction, with where it was made.
class Attachment
{
public:
    /// A record gives fromJson of it; anything else reads as an empty record.
    [[nodiscard]] static Attachment fromDynamic(const Json &value);
    /// Raises EntityMappingError on a malformed record, an "uploadDate" that is not an ISO 8601
    /// date-time among them.
    [[nodiscard]] static Attachment fromJson(const Json &record);
    /// Empty texts, uploaded at midnight of 1 January of year 0, no position.
    [[nodiscard]] static Attachment createNew();
    [[nodiscard]] static Attachment withOwnerId(
        const Attachment &attachment, const QString &ownerId);

    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &url() const;
    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const DateTime &uploadDate() const;
    [[nodiscard]] const Geolocation &location() const;
    [[nodiscard]] const QString &ownerId() const;
    /// An upload error code; empty when none.
    [[nodiscard]] const QString &error() const;

    [[nodiscard]] bool isLocationValid() const;

    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const Attachment &other) const { return d == other.d; }

private:
    struct Data;
    explicit Attachment(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
