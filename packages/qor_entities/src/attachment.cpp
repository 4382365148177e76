/*
 * Reads attachment records and the coordinates inside them into immutable values and writes them
 * back as records. Both classes hold a shared pointer to const data, so a copy shares the data and
 * a change means building a new object. Reading an attachment passes its location on to
 * Geolocation::fromDynamic, and writing passes it to Geolocation::toJson. What a record leaves out
 * stays at a default, which is written back like a real value.
 */
#include "qor_entities/attachment.h"

#include <qor_entities/json.h>

#include "entity_reading_p.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Lies outside both coordinate ranges, so a pair with this value on either side fails isValid.
constexpr double noCoordinate = 999;

} // namespace

// ---------------------------------------------------------------------------------------------
// Geolocation

struct Geolocation::Data
{
    double longitude;
    double latitude;
};

Geolocation::Geolocation(double longitude, double latitude)
    : d(std::make_shared<const Data>(Data {longitude, latitude}))
{
}

Geolocation Geolocation::fromDynamic(const Json &value)
{
    return value.is_object() ? fromJson(value) : placeholder();
}

Geolocation Geolocation::fromJson(const Json &record)
{
    // A missing key and a value that is not a number both give 999. One bad half therefore makes
    // the pair invalid: longitude 4.9 without a latitude becomes 4.9/999.
    const auto coordinate = [&record](const char *key) {
        const Json *value = json_read::find(record, key);
        return value && value->is_number() ? value->get<double>() : noCoordinate;
    };
    return Geolocation(coordinate("longitude"), coordinate("latitude"));
}

Geolocation Geolocation::placeholder()
{
    static const Geolocation location(noCoordinate, noCoordinate);
    return location;
}

double Geolocation::longitude() const
{
    return d->longitude;
}
double Geolocation::latitude() const
{
    return d->latitude;
}

bool Geolocation::isValid() const
{
    // The ranges also keep out the 999/999 placeholder.
    return std::isfinite(d->longitude) && std::isfinite(d->latitude) && std::abs(d->latitude) <= 90
        && std::abs(d->longitude) <= 180;
}

Json Geolocation::toJson() const
{
    // An unset location goes out as 999/999, which fromJson reads back as the same pair.
    Json record = Json::object();
    record["longitude"] = d->longitude;
    record["latitude"] = d->latitude;
    return record;
}

// ---------------------------------------------------------------------------------------------
// Attachment

struct Attachment::Data
{
    QString name;
    QString url;
    QString id;
    // Kept when a record has no "uploadDate"; toJson then writes this date out.
    DateTime uploadDate = DateTime::local(0, 1, 1);
    Geolocation location = Geolocation::placeholder();
    QString ownerId;
    QString error;
};

Attachment::Attachment(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Attachment Attachment::fromDynamic(const Json &value)
{
    // Anything but a record takes the same path as a record without keys.
    return fromJson(value.is_object() ? value : Json::object());
}

Attachment Attachment::fromJson(const Json &record)
{
    using namespace json_read;
    // Filled while still mutable; the constructor takes it as const, and from then on copies can
    // share it.
    auto data = std::make_shared<Data>();
    data->name = optionalText(record, "name");
    data->url = optionalText(record, "url");
    data->id = optionalText(record, "_id");
    data->ownerId = optionalText(record, "ownerId");
    data->error = optionalText(record, "error");
    if (const Json *uploadDate = find(record, "uploadDate"))
        data->uploadDate = entity_reading::isoTime("uploadDate", json_read::text(*uploadDate));
    data->location = Geolocation::fromDynamic(json_read::member(record, "location"));
    return Attachment(std::move(data));
}

Attachment Attachment::createNew()
{
    return Attachment(std::make_shared<const Data>());
}

Attachment Attachment::withOwnerId(const Attachment &attachment, const QString &ownerId)
{
    // Copies the data first, because the original's data is const and other attachments may share
    // it.
    auto data = std::make_shared<Data>(*attachment.d);
    data->ownerId = ownerId;
    return Attachment(std::move(data));
}

const QString &Attachment::name() const
{
    return d->name;
}
const QString &Attachment::url() const
{
    return d->url;
}
const QString &Attachment::id() const
{
    return d->id;
}
const DateTime &Attachment::uploadDate() const
{
    return d->uploadDate;
}
const Geolocation &Attachment::location() const
{
    return d->location;
}
const QString &Attachment::ownerId() const
{
    return d->ownerId;
}
const QString &Attachment::error() const
{
    return d->error;
}
bool Attachment::isLocationValid() const
{
    return d->location.isValid();
}

Json Attachment::toJson() const
{
    using json_write::text;
    Json record = Json::object();
    record["name"] = text(d->name);
    record["url"] = text(d->url);
    record["_id"] = text(d->id);
    record["ownerId"] = text(d->ownerId);
    record["error"] = text(d->error);
    record["uploadDate"] = text(d->uploadDate.toIso8601String());
    record["location"] = d->location.toJson();
    return record;
}
