#include "qor_entities/company.h"

#include "entities_log_p.h"
#include "entity_ids_p.h"

using namespace Qt::StringLiterals;

struct Company::Data
{
    QString id;
    QString name;
    QString gln;
    QString kvk;
    QString vat;
    QString streetAddress;
    QString postcode;
    QString city;
    QString country;
    QString qord;
    QList<Location> locations;
    QString createdAt;
    QString expiredAt;
    QString status;
    bool useUniqueIds = false;
    bool useItemStatuses = false;
    bool autoRelation = false;
    bool includeDisabledItems = false;
    bool includeDisabledLocations = false;
    QString searchString;
};

Company::Company(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Company Company::make(std::shared_ptr<Data> data)
{
    // Views filter on the search string per keystroke, so it is made once here.
    QString search = data->name;
    for (const Location &location : std::as_const(data->locations))
        search += u' ' + location.searchString();
    data->searchString = search.toLower();
    return Company(std::move(data));
}

Company Company::fromDynamic(const Json &value)
{
    if (value.is_string())
        return fromId(json_read::text(value));
    if (!value.is_object())
        return placeholder();
    try {
        return fromJson(value);
    } catch (const EntityMappingError &) {
        logMappingError(
            u"Unable to parse company data: \""_s + json_read::textForm(value) + u"\"."_s);
        return placeholder();
    }
}

Company Company::fromJson(const Json &record)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    data->id = has(record, "_id") ? optionalText(record, "_id") : optionalText(record, "id");
    data->name = optionalText(record, "name");
    data->gln = optionalText(record, "gln");
    data->kvk = optionalText(record, "kvk");
    data->vat = optionalText(record, "vat");
    data->streetAddress = optionalText(record, "streetAddress");
    data->postcode = optionalText(record, "postcode");
    data->city = optionalText(record, "city");
    data->country = optionalText(record, "country", u"NL"_s);
    data->qord = optionalText(record, "qord");
    data->createdAt = optionalText(record, "createdAt");
    data->expiredAt = optionalText(record, "expiredAt");
    data->status = optionalText(record, "status");
    data->useUniqueIds = optionalBool(record, "useUniqueIds");
    data->useItemStatuses = optionalBool(record, "useItemStatuses");
    data->autoRelation = optionalBool(record, "autoRelation");
    data->includeDisabledItems = optionalBool(record, "includeDisabledItems");
    data->includeDisabledLocations = optionalBool(record, "includeDisabledLocations");
    if (const Json *locations = optionalArray(record, "locations")) {
        data->locations.reserve(qsizetype(locations->size()));
        for (const Json &location : *locations)
            data->locations << Location::fromDynamic(location);
    }
    return make(std::move(data));
}

Company Company::fromId(const QString &id, const CompanyFromIdArgs &args)
{
    auto data = std::make_shared<Data>();
    data->id = id;
    data->name = args.name;
    return make(std::move(data));
}

Company Company::placeholder()
{
    static const Company company = make(std::make_shared<Data>());
    return company;
}

Company Company::createNew(const CompanyCreateNewArgs &args)
{
    auto data = std::make_shared<Data>();
    data->id = u"new_company_"_s + entity_ids::isoTime();
    data->name = args.name;
    data->locations = args.locations ? *args.locations
                                     : QList<Location> {Location::createNew({.name = args.name})};
    return make(std::move(data));
}

Company Company::withChanges(
    const Company &company, const QList<Location> &locations, const CompanyChangesArgs &changes)
{
    auto data = std::make_shared<Data>(*company.d);
    data->locations = locations;
    if (changes.city)
        data->city = *changes.city;
    if (changes.country)
        data->country = *changes.country;
    if (changes.name)
        data->name = *changes.name;
    if (changes.postcode)
        data->postcode = *changes.postcode;
    if (changes.streetAddress)
        data->streetAddress = *changes.streetAddress;
    return make(std::move(data));
}

Company Company::fromDetails(const Json &details, const Location &location)
{
    using json_read::textOrNone;
    return withChanges(createNew(), {location},
        {.city = textOrNone(details, "city"),
            .country = textOrNone(details, "country"),
            .name = textOrNone(details, "name"),
            .postcode = textOrNone(details, "postcode"),
            .streetAddress = textOrNone(details, "streetAddress")});
}

const QString &Company::id() const
{
    return d->id;
}
const QString &Company::name() const
{
    return d->name;
}
const QString &Company::gln() const
{
    return d->gln;
}
const QString &Company::kvk() const
{
    return d->kvk;
}
const QString &Company::vat() const
{
    return d->vat;
}
const QString &Company::streetAddress() const
{
    return d->streetAddress;
}
const QString &Company::postcode() const
{
    return d->postcode;
}
const QString &Company::city() const
{
    return d->city;
}
const QString &Company::country() const
{
    return d->country;
}
const QString &Company::qord() const
{
    return d->qord;
}
const QList<Location> &Company::locations() const
{
    return d->locations;
}
const QString &Company::createdAt() const
{
    return d->createdAt;
}
const QString &Company::expiredAt() const
{
    return d->expiredAt;
}
const QString &Company::status() const
{
    return d->status;
}
bool Company::useUniqueIds() const
{
    return d->useUniqueIds;
}
bool Company::useItemStatuses() const
{
    return d->useItemStatuses;
}
bool Company::autoRelation() const
{
    return d->autoRelation;
}
bool Company::includeDisabledItems() const
{
    return d->includeDisabledItems;
}
bool Company::includeDisabledLocations() const
{
    return d->includeDisabledLocations;
}
const QString &Company::searchString() const
{
    return d->searchString;
}

Json Company::toJson() const
{
    using json_write::text;
    Json record = Json::object();
    record["gln"] = text(d->gln);
    record["status"] = text(d->status);
    record["_id"] = text(d->id);
    record["country"] = text(d->country);
    record["name"] = text(d->name);
    record["kvk"] = text(d->kvk);
    record["vat"] = text(d->vat);
    record["streetAddress"] = text(d->streetAddress);
    record["postcode"] = text(d->postcode);
    record["city"] = text(d->city);
    record["expiredAt"] = text(d->expiredAt);
    record["qord"] = text(d->qord);
    record["createdAt"] = text(d->createdAt);
    return record;
}

QString Company::toString() const
{
    // The "qorb" label stays as it is: searches through the logs rely on it.
    return u"Company{id: "_s + d->id + u", name: "_s + d->name + u", gln: "_s + d->gln
        + u", kvk: "_s + d->kvk + u", vat: "_s + d->vat + u", streetAddress: "_s + d->streetAddress
        + u", postcode: "_s + d->postcode + u", city: "_s + d->city + u", country: "_s + d->country
        + u", qorb: "_s + d->qord + u'}';
}
