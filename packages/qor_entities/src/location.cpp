/*
 * Holds a business location as shared immutable data and converts it from and to JSON. fromDynamic
 * takes either a plain name or a record, and for a record passes fromJson and placeholder to the
 * shared reader. The factories fill a fresh Data and then wrap it, so a change means copying the
 * data into a new Location, as withChanges does. The search text is derived from the name, street
 * and related settings on demand.
 */
#include "qor_entities/location.h"

#include "qor_entities/company.h"

#include "entity_ids_p.h"
#include "entity_reading_p.h"
#include "shared_texts_p.h"

using namespace Qt::StringLiterals;

// The defaults for country and visibility reach locations from placeholder and createNew; fromJson
// overwrites both fields and has to name the same defaults again.
struct Location::Data
{
    QString id;
    QString name;
    QString number;
    QString gln;
    QString streetAddress;
    QString postcode;
    QString city;
    QString country = u"NL"_s;
    QString phone;
    QString email;
    QString qord;
    QString visibility = u"PUBLIC"_s;
    bool autoRelation = false;
    QList<UserRole> users;
    std::optional<Company> company;
    std::optional<LocationSettings> related;
    LazyText searchString;
};

namespace {

// Views filter on the search string per keystroke, so it is made once, when first asked for.
QString locationSearchString(const QString &name, const QString &streetAddress,
    const std::optional<LocationSettings> &related)
{
    // Name "Depot", street "Main 1", reference name "West" and numbers 12 and 34 give "depot main
    // 1 west 12 34". The result is lower case, so a search term must be lowered before it is
    // compared.
    QString search = name + u' ' + streetAddress;
    if (related) {
        if (!related->refName().isEmpty())
            search += u' ' + related->refName();
        if (!related->refNumber().isEmpty())
            search += u' ' + related->refNumber().join(u' ');
    }
    return search.toLower();
}

} // namespace

Location::Location(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Location Location::fromDynamic(const Json &value)
{
    // A plain text has no fields to map, so it is handled before the record reader. "Depot"
    // becomes the id, the name and the name of a newly created company.
    if (value.is_string()) {
        // A name typed by the user: it stands for the id too until the server knows it.
        const QString text = json_read::text(value);
        auto data = std::make_shared<Data>();
        data->id = text;
        data->name = text;
        data->company = Company::createNew({.name = text});
        return Location(std::move(data));
    }
    return entity_reading::readRecord(
        value, &fromJson, &placeholder, entity_reading::withRecord(u"Failed to map Location: "_s));
}

Location Location::fromJson(const Json &record)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    // The company is read even when the key is missing, in which case Company::fromDynamic
    // receives a null value. The related settings below are left unset instead, and the search
    // text then skips them.
    data->company = Company::fromDynamic(json_read::member(record, "company"));
    if (const Json *related = find(record, "related"))
        data->related = LocationSettings::fromDynamic(*related);
    data->id = optionalText(record, "_id");
    data->name = optionalText(record, "name");
    data->number = optionalText(record, "number");
    data->gln = optionalText(record, "gln");
    data->streetAddress = optionalText(record, "streetAddress");
    data->postcode = optionalText(record, "postcode");
    data->city = shared_texts::optionalText(record, "city");
    data->phone = optionalText(record, "phone");
    data->email = optionalText(record, "email");
    // The fallback is needed although Data has the same default, because this assignment replaces
    // that default even when the record has no country. The same holds for visibility.
    data->country = shared_texts::optionalText(record, "country", u"NL"_s);
    data->qord = optionalText(record, "qord");
    data->visibility = shared_texts::optionalText(record, "visibility", u"PUBLIC"_s);
    (void)optionalBool(record, "_deleted");
    data->autoRelation = optionalBool(record, "autoRelation");
    return Location(std::move(data));
}

Location Location::placeholder()
{
    // Built once and then copied, so placeholders share one Data. Its id is empty, which makes
    // isNotEmpty false, though country and visibility still have their defaults.
    static const Location location = [] {
        auto data = std::make_shared<Data>();
        return Location(std::move(data));
    }();
    return location;
}

Location Location::createNew(const LocationCreateNewArgs &args)
{
    auto data = std::make_shared<Data>();
    // The prefix marks an id made here, and the time tells such ids apart.
    data->id = u"new_location_"_s + entity_ids::isoTime();
    data->name = args.name;
    data->streetAddress = args.address;
    return Location(std::move(data));
}

Location Location::withChanges(const Location &location, const std::optional<QString> &city,
    const std::optional<QString> &country, const std::optional<QString> &name,
    const std::optional<QString> &postcode, const std::optional<QString> &streetAddress,
    const LocationChangesArgs &args)
{
    // Works on a copy, because other Location values may share the original data. Fields without
    // an argument, the id among them, keep the values of the original.
    auto data = std::make_shared<Data>(*location.d);
    // An unset argument keeps the old value, but an empty text that is set does replace it, so a
    // field can be cleared.
    if (city)
        data->city = *city;
    if (country)
        data->country = *country;
    if (name)
        data->name = *name;
    if (postcode)
        data->postcode = *postcode;
    if (streetAddress)
        data->streetAddress = *streetAddress;
    if (args.email)
        data->email = *args.email;
    // Whatever the original had, the changed location is public and has no users; code that needs
    // either one kept must not go through here.
    data->visibility = u"PUBLIC"_s;
    data->users.clear();
    return Location(std::move(data));
}

Location Location::fromDetails(const Json &details)
{
    using json_read::textOrNone;
    // Starts from a new location, so the result has a new id, and details without a country keep
    // "NL". The email is not taken from the details.
    return withChanges(createNew(), textOrNone(details, "city"), textOrNone(details, "country"),
        textOrNone(details, "name"), textOrNone(details, "postcode"),
        textOrNone(details, "streetAddress"));
}

const QString &Location::id() const
{
    return d->id;
}
const QString &Location::name() const
{
    return d->name;
}
const QString &Location::number() const
{
    return d->number;
}
const QString &Location::gln() const
{
    return d->gln;
}
const QString &Location::streetAddress() const
{
    return d->streetAddress;
}
const QString &Location::postcode() const
{
    return d->postcode;
}
const QString &Location::city() const
{
    return d->city;
}
const QString &Location::country() const
{
    return d->country;
}
const QString &Location::phone() const
{
    return d->phone;
}
const QString &Location::email() const
{
    return d->email;
}
const QString &Location::qord() const
{
    return d->qord;
}
const QString &Location::visibility() const
{
    return d->visibility;
}
bool Location::autoRelation() const
{
    return d->autoRelation;
}
const QList<UserRole> &Location::users() const
{
    return d->users;
}
const std::optional<Company> &Location::company() const
{
    return d->company;
}
const std::optional<LocationSettings> &Location::related() const
{
    return d->related;
}
// Looks at the id alone: a location with a name but no id counts as empty.
bool Location::isNotEmpty() const
{
    return !d->id.isEmpty();
}
const QString &Location::searchString() const
{
    // Made when first searched: most locations of a page are never searched.
    return d->searchString.get(
        [this] { return locationSearchString(d->name, d->streetAddress, d->related); });
}

Json Location::toJson() const
{
    using json_write::text;
    // Empty texts are written as well, so the receiver sees each of these keys. The company, the
    // related settings and qord are not written, so a location read back from this record lacks
    // them.
    Json record = Json::object();
    record["autoRelation"] = d->autoRelation;
    record["visibility"] = text(d->visibility);
    record["_id"] = text(d->id);
    record["gln"] = text(d->gln);
    record["number"] = text(d->number);
    record["country"] = text(d->country);
    record["name"] = text(d->name);
    record["email"] = text(d->email);
    record["streetAddress"] = text(d->streetAddress);
    record["city"] = text(d->city);
    record["postcode"] = text(d->postcode);
    record["phone"] = text(d->phone);
    // Created as an array so that a location without users gives [] and not null.
    Json users = Json::array();
    for (const UserRole &user : d->users)
        users.push_back(user.toJson());
    record["users"] = std::move(users);
    return record;
}

QString Location::toString() const
{
    return u"Location{id: "_s + d->id + u", name: "_s + d->name + u'}';
}
