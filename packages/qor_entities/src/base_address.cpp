/*
 * Pairs a company with a location in three shapes: both as full objects, both as bare ids, and a
 * full company with a location id. The fromDynamic methods choose a reader by the kind of value,
 * and the parsing of the parts is left to Company and Location. The objects are immutable and
 * their copies share data. The text of an id also matters: "new_" in it marks a party made on this
 * side, which changes the result of isValid and the form that toAltAddress gives.
 */
#include "qor_entities/base_address.h"

#include <qor_entities/json.h>

#include "qor_entities/company.h"
#include "qor_entities/location.h"

#include "entity_reading_p.h"

using namespace Qt::StringLiterals;
using json_read::member;

// ---------------------------------------------------------------------------------------------
// BaseAddress

struct BaseAddress::Data
{
    Company company;
    Location location;
};

BaseAddress::BaseAddress(const Company &company, const Location &location)
    : d(std::make_shared<const Data>(Data {company, location}))
{
}

BaseAddress BaseAddress::fromDynamic(const Json &value)
{
    // A record without "company" is read as one flat address, whose fields describe the company
    // and its location together.
    if (value.is_object())
        return value.contains("company") ? fromJson(value) : fromDetails(value);
    // A bare text stands for both parts: "abc" is read as {"company": "abc", "location": "abc"},
    // which gives a company with the id "abc".
    if (value.is_string()) {
        Json record = Json::object();
        record["company"] = value;
        record["location"] = value;
        return fromJson(record);
    }
    return placeholder();
}

BaseAddress BaseAddress::fromJson(const Json &record)
{
    return BaseAddress(Company::fromDynamic(member(record, "company")),
        Location::fromDynamic(member(record, "location")));
}

BaseAddress BaseAddress::fromDetails(const Json &details)
{
    // The location has to exist first, since the company is built around it. Company::fromDetails
    // makes it the sole entry of the list, so first() below has an element to return.
    const Company company = Company::fromDetails(details, Location::fromDetails(details));
    return BaseAddress(company, company.locations().first());
}

BaseAddress BaseAddress::placeholder()
{
    static const BaseAddress address(Company::placeholder(), Location::placeholder());
    return address;
}

const Company &BaseAddress::company() const
{
    return d->company;
}
const Location &BaseAddress::location() const
{
    return d->location;
}

bool BaseAddress::isEmpty() const
{
    // Both ids must be missing; an address with just a company id is not empty. Names play no
    // part.
    return d->company.id().isEmpty() && d->location.id().isEmpty();
}

bool BaseAddress::isNotEmpty() const
{
    return !isEmpty();
}

bool BaseAddress::isValid() const
{
    // One id is enough to pass isNotEmpty, so company "c1" with an empty location id counts as
    // valid. A "new_" anywhere in either id rules the address out.
    return isNotEmpty() && !d->company.id().contains(u"new_"_s)
        && !d->location.id().contains(u"new_"_s);
}

bool BaseAddress::hasLocationName() const
{
    return !d->location.name().isEmpty();
}

QString BaseAddress::companyLocationName() const
{
    // A location that repeats the company's name adds nothing: "Acme" with location "Acme" gives
    // "Acme", with location "Depot" it gives "Acme: Depot".
    const QString &locationName = d->location.name();
    if (locationName.isEmpty() || locationName == d->company.name())
        return d->company.name();
    return d->company.name() + u": "_s + locationName;
}

Json BaseAddress::toJson() const
{
    Json record = Json::object();
    record["company"] = d->company.toJson();
    record["location"] = d->location.toJson();
    return record;
}

Json BaseAddress::toAltAddress() const
{
    using json_write::text;
    Json record = Json::object();
    // The ids are sent only if neither is new. A known company with a new location therefore also
    // takes the branch with the written-out address. The company prefix must stay the one that
    // Company::createNew puts in its ids.
    if (!d->company.id().contains(u"new_company_"_s)
        && !d->location.id().contains(u"new_location_"_s)) {
        record["location"] = text(d->location.id());
        record["company"] = text(d->company.id());
        // Company::fromId leaves the country empty, so a company known by id alone needs this
        // default.
        record["country"] = text(d->company.country().isEmpty() ? u"NL"_s : d->company.country());
        record["contactPerson"] = "";
    } else {
        // The server does not know this party yet, so it gets the address itself.
        record["country"] = "NL";
        // The location's email goes out as the contact person, and the address fields come from
        // the location too, not from the company.
        record["contactPerson"] = text(d->location.email());
        record["city"] = text(d->location.city());
        record["postcode"] = text(d->location.postcode());
        record["streetAddress"] = text(d->location.streetAddress());
    }
    return record;
}

QString BaseAddress::toString() const
{
    // Decided by the ids, so an address with names but no ids is also logged as "Empty".
    if (isEmpty())
        return u"Empty"_s;
    return d->company.name() + u" - "_s + d->location.name();
}

// ---------------------------------------------------------------------------------------------
// BaseAddressIds

struct BaseAddressIds::Data
{
    QString company;
    QString location;
};

BaseAddressIds::BaseAddressIds(const QString &company, const QString &location)
    : d(std::make_shared<const Data>(Data {company, location}))
{
}

BaseAddressIds BaseAddressIds::fromDynamic(const Json &value)
{
    return entity_reading::readRecord(
        value, &fromJson, &placeholder, &entity_reading::transactionRecordText);
}

BaseAddressIds BaseAddressIds::fromJson(const Json &record)
{
    const Json &company = member(record, "company");
    const Json &location = member(record, "location");
    // Each part may come as a record or as its id text, independently of the other: {"company":
    // {"_id": "c1"}, "location": "l1"} gives "c1" and "l1". Any other kind leaves that id empty.
    QString companyId;
    if (company.is_object())
        companyId = Company::fromDynamic(company).id();
    else if (company.is_string())
        companyId = json_read::text(company);
    QString locationId;
    if (location.is_object())
        locationId = Location::fromDynamic(location).id();
    else if (location.is_string())
        locationId = json_read::text(location);
    return BaseAddressIds(companyId, locationId);
}

BaseAddressIds BaseAddressIds::placeholder()
{
    static const BaseAddressIds ids {QString(), QString()};
    return ids;
}

const QString &BaseAddressIds::company() const
{
    return d->company;
}
const QString &BaseAddressIds::location() const
{
    return d->location;
}

Json BaseAddressIds::toJson() const
{
    Json record = Json::object();
    record["company"] = json_write::text(d->company);
    record["location"] = json_write::text(d->location);
    return record;
}

// ---------------------------------------------------------------------------------------------
// TransactionContract

struct TransactionContract::Data
{
    Company company;
    // The id alone; fromJson reads the location and keeps nothing else of it.
    QString location;
};

TransactionContract::TransactionContract(const Company &company, const QString &location)
    : d(std::make_shared<const Data>(Data {company, location}))
{
}

TransactionContract TransactionContract::fromDynamic(const Json &value)
{
    return value.is_object() ? fromJson(value) : placeholder();
}

TransactionContract TransactionContract::fromJson(const Json &record)
{
    return TransactionContract(Company::fromDynamic(member(record, "company")),
        Location::fromDynamic(member(record, "location")).id());
}

TransactionContract TransactionContract::placeholder()
{
    static const TransactionContract contract(Company::placeholder(), QString());
    return contract;
}

const Company &TransactionContract::company() const
{
    return d->company;
}
const QString &TransactionContract::location() const
{
    return d->location;
}

bool TransactionContract::isEmpty() const
{
    return d->company.id().isEmpty() && d->location.isEmpty();
}

bool TransactionContract::isNotEmpty() const
{
    return !isEmpty();
}

Json TransactionContract::toJson() const
{
    Json record = Json::object();
    record["company"] = d->company.toJson();
    // Unlike the company, which is written as a record, the location is written as its id text.
    record["location"] = json_write::text(d->location);
    return record;
}
