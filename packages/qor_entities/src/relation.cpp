/*
 * Models the link between the user's company and a partner: a Relation holds the partner company,
 * a default transporter and a list of LocationRelation entries. Values come in through
 * fromDynamic, which also accepts a bare id, or are made on this device by createNew and
 * fromWhatever. Objects are not edited in place; withChanges copies the data and swaps the
 * company, and withChangedDetails builds on it. toJson and toPostData write two different
 * requests, neither of which is the record that fromJson reads.
 */
#include "qor_entities/relation.h"

#include "qor_entities/company.h"
#include "qor_entities/location.h"
#include "qor_entities/transaction_cc.h"
#include "qor_entities/transporter.h"

#include "entity_ids_p.h"
#include "entity_reading_p.h"
#include "shared_texts_p.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using json_read::member;

// ---------------------------------------------------------------------------------------------
// LocationRelation

struct LocationRelation::Data
{
    QString id;
    QString location;
    QString refName;
    QStringList refNumber;
    bool autoAcceptInboundShipments = false;
    bool autoAcceptInboundShipmentsBack = false;
};

LocationRelation::LocationRelation(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

// A bare text is taken as the id, and any kind other than text or object gives an entry with an
// empty id. Errors raised while reading an object are not caught here, so they reach the caller.
LocationRelation LocationRelation::fromDynamic(const Json &value)
{
    if (value.is_string())
        return createRelation(json_read::text(value));
    if (value.is_object())
        return fromJson(value);
    return createRelation(QString());
}

LocationRelation LocationRelation::fromJson(const Json &record)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    data->id = optionalText(record, "_id");
    data->location = optionalText(record, "location");
    // The carbon copies are not kept, but a bad one fails the entry. Entries without any are
    // common and read as having none.
    if (const Json *cc = optionalArray(record, "cc")) {
        for (const Json &entry : *cc)
            (void)TransactionCC::fromDynamic(entry);
    }
    data->autoAcceptInboundShipments = optionalBool(record, "autoAcceptInboundShipments");
    data->refName = optionalText(record, "refName");
    data->refNumber = optionalTextList(record, "refNumber");
    data->autoAcceptInboundShipmentsBack = optionalBool(record, "autoAcceptInboundShipmentsBack");
    return LocationRelation(std::move(data));
}

// Sets the id alone. toJsonCreate later writes this same id under "location".
LocationRelation LocationRelation::createRelation(const QString &id)
{
    auto data = std::make_shared<Data>();
    data->id = id;
    return LocationRelation(std::move(data));
}

const QString &LocationRelation::id() const
{
    return d->id;
}
const QString &LocationRelation::location() const
{
    return d->location;
}
bool LocationRelation::autoAcceptInboundShipments() const
{
    return d->autoAcceptInboundShipments;
}
const QString &LocationRelation::refName() const
{
    return d->refName;
}
const QStringList &LocationRelation::refNumber() const
{
    return d->refNumber;
}
bool LocationRelation::autoAcceptInboundShipmentsBack() const
{
    return d->autoAcceptInboundShipmentsBack;
}

Json LocationRelation::toJson() const
{
    Json record = Json::object();
    record["_id"] = json_write::text(d->id);
    record["location"] = json_write::text(d->location);
    record["autoAcceptInboundShipments"] = d->autoAcceptInboundShipments;
    record["refName"] = json_write::text(d->refName);
    record["refNumber"] = json_write::textList(d->refNumber);
    record["autoAcceptInboundShipmentsBack"] = d->autoAcceptInboundShipmentsBack;
    return record;
}

// The short form that Relation::toJson sends. It takes the id, not the location field:
// createRelation("L1") gives {"location": "L1"}.
Json LocationRelation::toJsonCreate() const
{
    Json record = Json::object();
    record["location"] = json_write::text(d->id);
    return record;
}

// ---------------------------------------------------------------------------------------------
// Relation

struct Relation::Data
{
    QString id;
    // These defaults stay in place for a relation read from a bare id, so company() and
    // defaultTransport() can be called on it without a check.
    Company company = Company::placeholder();
    Transporter defaultTransport = Transporter::placeholder();
    QList<LocationRelation> relatedLocations;
    bool isLocal = false;
    LazyText searchString;
};

Relation::Relation(std::shared_ptr<const Data> data)
    : d(std::move(data))
{
}

Relation Relation::make(std::shared_ptr<Data> data)
{
    return Relation(std::move(data));
}

// A bare id gives a relation with isLocal false, whereas a value that is neither text nor object
// gives the placeholder, which has isLocal true and an empty id.
Relation Relation::fromDynamic(const Json &value)
{
    if (value.is_string()) {
        auto data = std::make_shared<Data>();
        data->id = json_read::text(value);
        return make(std::move(data));
    }
    if (value.is_object())
        return fromJson(value);
    return placeholder();
}

Relation Relation::fromJson(const Json &record)
{
    using namespace json_read;
    auto data = std::make_shared<Data>();
    data->id = optionalText(record, "_id");
    data->company = Company::fromDynamic(member(record, "relatedCompany"));
    data->defaultTransport = Transporter::fromDynamic(member(record, "defaultTransport"));
    data->relatedLocations
        = entity_reading::listOf(record, "relatedLocations", &LocationRelation::fromDynamic);
    return make(std::move(data));
}

Relation Relation::placeholder()
{
    // The lambda is there so that isLocal can be set before the data becomes const. It runs once,
    // and later calls share its result.
    static const Relation relation = [] {
        auto data = std::make_shared<Data>();
        data->isLocal = true;
        return make(std::move(data));
    }();
    return relation;
}

Relation Relation::createNew(const Company &company, const Transporter &transporter)
{
    auto data = std::make_shared<Data>();
    // isNew() recognises a relation by this prefix, so the two texts have to change together.
    data->id = u"new_relation_"_s + entity_ids::dateTimeText();
    data->company = company;
    data->defaultTransport = transporter;
    data->isLocal = true;
    return make(std::move(data));
}

// Makes a company with a single location that is given nothing but its name, then a new local
// relation around it.
Relation Relation::fromWhatever(const QString &companyName, const QString &locationName)
{
    const Company company = Company::createNew(
        {.locations = QList<Location> {Location::createNew({.name = locationName})},
            .name = companyName});
    return createNew(company, Transporter::placeholder());
}

Relation Relation::withChanges(const Relation &relation, const Company &company)
{
    // Copying the Data keeps the id, transporter, related locations and isLocal. The copy of the
    // LazyText starts empty, so the search string is made again from the new company rather than
    // carried over from the old one.
    auto data = std::make_shared<Data>(*relation.d);
    data->company = company;
    return make(std::move(data));
}

// Applies the edited details in three steps: pick the location meant, change it, then put it back
// into the list and hand that list to the company. The relation passed in is left as it was.
Relation Relation::withChangedDetails(const Relation &relation, const std::optional<QString> &city,
    const std::optional<QString> &email, const std::optional<QString> &country,
    const std::optional<QString> &name, const std::optional<QString> &postcode,
    const std::optional<QString> &streetAddress)
{
    // A copy of the list, since it is modified below.
    QList<Location> locations = relation.company().locations();
    // With a single location there is nothing to choose; a company without any gets a new one.
    const Location target = locations.size() == 1
        ? locations.first()
        : findLocationByInputValue(
            streetAddress.value_or(QString()), name.value_or(QString()), relation);
    const Location changed = Location::withChanges(
        target, city, country, name, postcode, streetAddress, {.email = email});
    // The changed location replaces the one with the same id and keeps its place: with ids A and
    // B, changing B leaves two entries. One whose id is not in the list, such as the first
    // location of a company without any, is appended.
    const auto sameId = std::find_if(locations.begin(), locations.end(),
        [&changed](const Location &location) { return location.id() == changed.id(); });
    if (sameId != locations.end())
        *sameId = changed;
    else
        locations << changed;
    // The company receives the same city, country, name, postcode and street as the location. The
    // email goes to the location alone.
    const Company company = Company::withChanges(relation.company(), locations,
        {.city = city,
            .country = country,
            .name = name,
            .postcode = postcode,
            .streetAddress = streetAddress});
    return withChanges(relation, company);
}

// The first location in list order that matches on either street or name wins, by exact
// comparison. An empty input is skipped, as it would otherwise match a location whose own field is
// blank. Without a match a new location is made from the two texts, so the caller gets something
// to change in either case.
Location Relation::findLocationByInputValue(
    const QString &streetAddress, const QString &name, const Relation &relation)
{
    for (const Location &location : relation.company().locations()) {
        if ((!streetAddress.isEmpty() && location.streetAddress() == streetAddress)
            || (!name.isEmpty() && location.name() == name))
            return location;
    }
    return Location::createNew({.address = streetAddress, .name = name});
}

const QString &Relation::id() const
{
    return d->id;
}
const Company &Relation::company() const
{
    return d->company;
}
const Transporter &Relation::defaultTransport() const
{
    return d->defaultTransport;
}
const QList<LocationRelation> &Relation::relatedLocations() const
{
    return d->relatedLocations;
}
bool Relation::isLocal() const
{
    return d->isLocal;
}

// An unknown id gives the placeholder, not an error. containsLocation asks isNotEmpty() of this
// result, so it relies on the placeholder counting as empty.
Location Relation::getRelationLocation(const QString &locationId) const
{
    for (const Location &location : d->company.locations()) {
        if (location.id() == locationId)
            return location;
    }
    return Location::placeholder();
}

bool Relation::containsLocation(const QString &locationId) const
{
    return getRelationLocation(locationId).isNotEmpty();
}

bool Relation::isNew() const
{
    // Looks for the marker anywhere in the id, not just at its start.
    return d->id.contains(u"new_relation_"_s);
}
// For the id "R1" and the company search text "acme" this gives "R1 acme". The lambda spells out
// QString as its return type because LazyText::get does not compile with any other, and joining
// with + may yield a string builder.
const QString &Relation::searchString() const
{
    // Views filter on the search string per keystroke, so it is kept once made; it is made when
    // first asked for, since most relations of a page are never searched.
    return d->searchString.get(
        [this]() -> QString { return d->id + u' ' + d->company.searchString(); });
}

// Refers to the company and locations by id only. The relation's own id and its default
// transporter are not written.
Json Relation::toJson() const
{
    Json record = Json::object();
    record["relatedCompany"] = json_write::text(d->company.id());
    Json related = Json::array();
    for (const LocationRelation &entry : d->relatedLocations)
        related.push_back(entry.toJsonCreate());
    record["relatedLocations"] = std::move(related);
    return record;
}

// Describes the partner in full instead of by id, for a company the service is to create.
Json Relation::toPostData() const
{
    // The service publishes the company with its first location; a company without locations
    // is sent with none rather than failing.
    Json locations = Json::array();
    if (!d->company.locations().isEmpty()) {
        Json related = Json::object();
        related["refNumber"] = Json::array();
        Json location = Json::object();
        location["related"] = std::move(related);
        location["notified"] = false;
        location["country"] = nullptr;
        const Location &first = d->company.locations().first();
        location["name"] = json_write::text(first.name());
        // The address typed with the name, under the keys the service's own locations carry
        // it, so the partner is created with it rather than with a name alone.
        const std::pair<const char *, const QString &> address[]
            = {{"streetAddress", first.streetAddress()}, {"postcode", first.postcode()},
                {"city", first.city()}, {"email", first.email()}};
        // An empty text leaves its key out: with just a street typed, "streetAddress" is added and
        // the postcode, city and email keys are absent.
        for (const auto &[key, text] : address) {
            if (!text.isEmpty())
                location[key] = json_write::text(text);
        }
        locations.push_back(std::move(location));
    }
    Json record = Json::object();
    record["locations"] = std::move(locations);
    record["country"] = nullptr;
    record["name"] = json_write::text(d->company.name());
    return record;
}

QString Relation::toString() const
{
    return u"Relation{company: "_s + d->company.toString() + u", defaultTransport: "_s
        + d->defaultTransport.toString();
}
