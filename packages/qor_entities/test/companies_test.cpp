/*
 * Checks how companies, locations, location settings and user roles are read from JSON, built by
 * factories and written back. The readers share one pattern: a record with a member of the wrong
 * kind gives the type's shared placeholder and one log line, while a nested record that fails is
 * replaced on its own. A LogCapture is set up before the read it watches, and isSameObject tells a
 * shared object from one that merely looks equal. Bad records and search texts run as tables of
 * named cases.
 */
#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/transaction_cc.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "record_cases.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using entities_test::RecordCase;

namespace {

// Holds both "_id" and "id" to show which one wins, and a country other than the reader's default
// "NL". The locations mix the two accepted forms, a bare text and an object.
const char *const fullCompany = R"({
    "_id": "C1", "id": "ignored", "name": "Acme", "gln": "871", "kvk": "K1", "vat": "V1",
    "streetAddress": "Main 1", "postcode": "1000AA", "city": "Utrecht", "country": "BE",
    "qord": "Q1", "createdAt": "2024-01-01", "expiredAt": "2025-01-01", "status": "active",
    "useUniqueIds": true, "useItemStatuses": true, "autoRelation": true,
    "includeDisabledItems": true, "includeDisabledLocations": true,
    "locations": ["Depot", {"_id": "L2", "name": "Hub", "streetAddress": "Dock 2"}]})";

// Country and visibility differ from the defaults "NL" and "PUBLIC", so a reader that skipped them
// would be noticed. refNumber mixes a text and a number on purpose.
const char *const fullLocation = R"({
    "_id": "L1", "name": "Depot", "number": "7", "gln": "872", "streetAddress": "Main 1",
    "postcode": "1000AA", "city": "Utrecht", "country": "DE", "phone": "+31", "email": "a@b.c",
    "qord": "Q9", "visibility": "PRIVATE", "_deleted": false, "autoRelation": true,
    "company": {"_id": "C1", "name": "Acme"},
    "related": {"_id": "S1", "refName": "North", "refNumber": ["7", 8]}})";

// True for the prefix followed by nothing but an ISO time with three or six decimals, such as
// "new_company_2024-01-01T10:00:00.123" or the same ending in ".123456".
bool isIsoId(const QString &id, const QString &prefix)
{
    static const QRegularExpression time(
        u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3}(\\d{3})?$"_s);
    return id.startsWith(prefix) && time.match(id.mid(prefix.size())).hasMatch();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Company

TEST(CompanyReader, ReadsEveryFieldAndWritesTheServerKeysInOrder)
{
    const Company company = Company::fromJson(Json::parse(fullCompany));
    EXPECT_EQ(company.id(), u"C1"_s);
    EXPECT_EQ(company.country(), u"BE"_s);
    EXPECT_EQ(company.kvk(), u"K1"_s);
    EXPECT_TRUE(company.useUniqueIds());
    EXPECT_TRUE(company.useItemStatuses());
    EXPECT_TRUE(company.autoRelation());
    EXPECT_TRUE(company.includeDisabledItems());
    EXPECT_TRUE(company.includeDisabledLocations());
    // An ASSERT, since the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(company.locations().size(), 2);
    // A location given as a bare text takes that text as its id.
    EXPECT_EQ(company.locations()[0].id(), u"Depot"_s);
    EXPECT_EQ(company.locations()[1].name(), u"Hub"_s);
    // Compared as text, so the order of the keys counts as well as their values. The flags and the
    // locations are read but not written.
    EXPECT_EQ(company.toJson().dump(),
        R"({"gln":"871","status":"active","_id":"C1","country":"BE","name":"Acme",)"
        R"("kvk":"K1","vat":"V1","streetAddress":"Main 1","postcode":"1000AA",)"
        R"("city":"Utrecht","expiredAt":"2025-01-01","qord":"Q1","createdAt":"2024-01-01"})");
    EXPECT_EQ(company.toString(),
        u"Company{id: C1, name: Acme, gln: 871, kvk: K1, vat: V1, streetAddress: Main 1, "
        "postcode: 1000AA, city: Utrecht, country: BE, qorb: Q1}"_s);
}

TEST(CompanyReader, IdFallbackAndDefaults)
{
    // A null "_id" counts as missing, so "id" is used.
    const Company byId = Company::fromJson(Json::parse(R"({"id": "C2", "_id": null})"));
    EXPECT_EQ(byId.id(), u"C2"_s);
    // "NL" comes from the record reader, for a record that names no country.
    EXPECT_EQ(byId.country(), u"NL"_s);
    EXPECT_FALSE(byId.useUniqueIds());
    EXPECT_TRUE(byId.locations().isEmpty());

    // Companies not read from a record have no country.
    EXPECT_EQ(Company::placeholder().country(), QString());
    EXPECT_EQ(Company::fromId(u"C3"_s).country(), QString());
    EXPECT_EQ(Company::createNew().country(), QString());

    const Company named = Company::fromId(u"C3"_s, {.name = u"Acme"_s});
    EXPECT_EQ(named.id(), u"C3"_s);
    EXPECT_EQ(named.name(), u"Acme"_s);
    EXPECT_TRUE(named.locations().isEmpty());
    // Unset fields are written as empty texts; no key is left out.
    EXPECT_EQ(Company::placeholder().toJson().dump(),
        R"({"gln":"","status":"","_id":"","country":"","name":"","kvk":"","vat":"",)"
        R"("streetAddress":"","postcode":"","city":"","expiredAt":"","qord":"","createdAt":""})");
}

// A text is a company id. Null, a number and a list give the placeholder quietly, unlike an object
// that fails to read, which is logged.
TEST(CompanyReader, FromDynamicKinds)
{
    LogCapture capture;
    const Company fromText = Company::fromDynamic(Json("C9"));
    EXPECT_EQ(fromText.id(), u"C9"_s);
    EXPECT_EQ(fromText.name(), QString());
    // Identity is checked, not equal content: the reader has to hand out the one shared
    // placeholder.
    EXPECT_TRUE(Company::fromDynamic(Json()).isSameObject(Company::placeholder()));
    EXPECT_TRUE(Company::fromDynamic(Json(12)).isSameObject(Company::placeholder()));
    EXPECT_TRUE(Company::fromDynamic(Json::array()).isSameObject(Company::placeholder()));
    EXPECT_EQ(capture.count(), 0);
}

using CompanyBadRecord = entities_test::RecordTable;

TEST_P(CompanyBadRecord, GivesThePlaceholderAndLogsOnce)
{
    LogCapture capture;
    const Json record = Json::parse(GetParam().record);
    // fromDynamic must not let the mapping error out; the caller sees only the placeholder.
    EXPECT_TRUE(Company::fromDynamic(record).isSameObject(Company::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(
        u"Unable to parse company data: \""_s + json_read::textForm(record) + u"\"."_s))
        << capture.messages().join(u'|').toStdString();
}

// Each record has a single member of the wrong kind, so the case name tells which check failed.
// "object_locations" shows that one location without a list around it is refused.
INSTANTIATE_TEST_SUITE_P(Records, CompanyBadRecord,
    ::testing::Values(RecordCase {"numeric_name", R"({"_id": "C1", "name": 5})"},
        RecordCase {"numeric_id", R"({"_id": 7})"},
        RecordCase {"text_flag", R"({"useUniqueIds": "yes"})"},
        RecordCase {"bool_country", R"({"country": false})"},
        RecordCase {"object_locations", R"({"locations": {"_id": "L1"}})"}),
    qor_test::CaseName());

TEST(CompanyReader, BadLocationBecomesThePlaceholderLocation)
{
    LogCapture capture;
    // The first location is good and the second has a number as phone, so just the second may be
    // replaced.
    const Company company = Company::fromDynamic(
        Json::parse(R"({"_id": "C1", "locations": [{"_id": "L1"}, {"_id": "L2", "phone": 3}]})"));
    EXPECT_EQ(company.id(), u"C1"_s);
    ASSERT_EQ(company.locations().size(), 2);
    EXPECT_EQ(company.locations()[0].id(), u"L1"_s);
    // The list keeps its length and order: the failed entry leaves a placeholder in its place
    // instead of being removed.
    EXPECT_TRUE(company.locations()[1].isSameObject(Location::placeholder()));
    // The one message comes from the location; the company that holds it logs nothing of its own.
    EXPECT_TRUE(capture.loggedOnce(uR"(Failed to map Location: {"_id":"L2","phone":3})"_s));
}

TEST(CompanyFactories, CreateNewWithAndWithoutLocations)
{
    // Without a list of locations, the factory makes one with the company's name.
    const Company acme = Company::createNew({.name = u"Acme"_s});
    EXPECT_TRUE(isIsoId(acme.id(), u"new_company_"_s)) << acme.id().toStdString();
    EXPECT_EQ(acme.name(), u"Acme"_s);
    ASSERT_EQ(acme.locations().size(), 1);
    EXPECT_EQ(acme.locations().first().name(), u"Acme"_s);
    EXPECT_TRUE(isIsoId(acme.locations().first().id(), u"new_location_"_s));
    // The location made along with the company does not point back to it.
    EXPECT_FALSE(acme.locations().first().company().has_value());

    const Location depot = Location::createNew({.name = u"Depot"_s});
    // A given list is taken as it is, with the same location object and no extra one made.
    const Company given = Company::createNew({.locations = QList<Location> {depot}});
    ASSERT_EQ(given.locations().size(), 1);
    EXPECT_TRUE(given.locations().first().isSameObject(depot));
    // An empty list differs from no list: it gives a company without locations, where leaving it
    // out gives one.
    EXPECT_TRUE(Company::createNew({.locations = QList<Location> {}}).locations().isEmpty());

    // Ids made in one go still differ.
    EXPECT_NE(Company::createNew().id(), Company::createNew().id());
}

TEST(CompanyFactories, WithChangesReplacesOnlyTheGivenFields)
{
    const Company company = Company::fromJson(Json::parse(fullCompany));
    const Location hub = Location::createNew({.address = u"Dock 9"_s, .name = u"Hub"_s});
    // The list of locations is replaced as a whole, while of the texts just the city and the name
    // are given.
    const Company changed
        = Company::withChanges(company, {hub}, {.city = u"Gent"_s, .name = u"Acme BV"_s});
    EXPECT_EQ(changed.id(), u"C1"_s);
    EXPECT_EQ(changed.city(), u"Gent"_s);
    EXPECT_EQ(changed.name(), u"Acme BV"_s);
    // From here on the values are those of the original record, the flag included.
    EXPECT_EQ(changed.streetAddress(), u"Main 1"_s);
    EXPECT_EQ(changed.country(), u"BE"_s);
    EXPECT_EQ(changed.qord(), u"Q1"_s);
    EXPECT_TRUE(changed.useUniqueIds());
    ASSERT_EQ(changed.locations().size(), 1);
    // Built from the new values: name "Acme BV", then the location's name "Hub" and street "Dock
    // 9", in lower case. No word of the old name or locations may remain.
    EXPECT_EQ(changed.searchString(), u"acme bv hub dock 9"_s);
    // The original is untouched.
    EXPECT_EQ(company.city(), u"Utrecht"_s);
    EXPECT_EQ(company.locations().size(), 2);
}

TEST(CompanyFactories, FromDetailsTakesTheAddressTexts)
{
    const Json details = Json::parse(
        R"({"name": "Acme", "streetAddress": "Main 1", "postcode": "1000AA", "city": "Gent"})");
    const Location location = Location::fromDetails(details);
    // The location is passed in beside the details, and the company holds that very object.
    const Company company = Company::fromDetails(details, location);
    EXPECT_TRUE(company.id().startsWith(u"new_company_"_s));
    EXPECT_EQ(company.name(), u"Acme"_s);
    EXPECT_EQ(company.streetAddress(), u"Main 1"_s);
    EXPECT_EQ(company.postcode(), u"1000AA"_s);
    EXPECT_EQ(company.city(), u"Gent"_s);
    // From the same details the company gets no country, while the location gets the default "NL".
    EXPECT_EQ(company.country(), QString());
    ASSERT_EQ(company.locations().size(), 1);
    EXPECT_TRUE(company.locations().first().isSameObject(location));

    EXPECT_EQ(location.name(), u"Acme"_s);
    EXPECT_EQ(location.city(), u"Gent"_s);
    EXPECT_EQ(location.country(), u"NL"_s);

    // Unlike fromDynamic, fromDetails has no placeholder to fall back on, so a city of the wrong
    // kind raises to the caller.
    EXPECT_THROW(
        (void)Company::fromDetails(Json::parse(R"({"city": 5})"), location), EntityMappingError);
}

TEST(CompanySearch, NameAndEveryLocationLowerCased)
{
    const Company company = Company::fromJson(Json::parse(fullCompany));
    // The double space is right: the location "Depot" has no street, so it adds "depot " with its
    // trailing space, and the separator before "hub dock 2" adds another.
    EXPECT_EQ(company.searchString(), u"acme depot  hub dock 2"_s);
    // Without locations there is no trailing space after the name.
    EXPECT_EQ(Company::fromId(u"X"_s, {.name = u"ACME"_s}).searchString(), u"acme"_s);
}

// ---------------------------------------------------------------------------------------------
// Location

TEST(LocationReader, ReadsEveryFieldAndWritesTheServerKeysInOrder)
{
    const Location location = Location::fromJson(Json::parse(fullLocation));
    EXPECT_EQ(location.qord(), u"Q9"_s);
    EXPECT_EQ(location.visibility(), u"PRIVATE"_s);
    EXPECT_TRUE(location.autoRelation());
    EXPECT_TRUE(location.isNotEmpty());
    ASSERT_TRUE(location.company().has_value());
    EXPECT_EQ(location.company()->id(), u"C1"_s);
    ASSERT_TRUE(location.related().has_value());
    EXPECT_EQ(location.related()->refName(), u"North"_s);
    // Name, street, reference name and reference numbers, in that order; the number 8 from the
    // record is searchable as the text "8".
    EXPECT_EQ(location.searchString(), u"depot main 1 north 7 8"_s);
    // qord, company and related were read but are not written, while "users" is written even when
    // empty.
    EXPECT_EQ(location.toJson().dump(),
        R"({"autoRelation":true,"visibility":"PRIVATE","_id":"L1","gln":"872",)"
        R"("number":"7","country":"DE","name":"Depot","email":"a@b.c",)"
        R"("streetAddress":"Main 1","city":"Utrecht","postcode":"1000AA","phone":"+31",)"
        R"("users":[]})");
    EXPECT_EQ(location.toString(), u"Location{id: L1, name: Depot}"_s);
}

// An empty record and the placeholder share the defaults for country and visibility but differ in
// the company.
TEST(LocationReader, DefaultsOfAnEmptyRecordAndThePlaceholder)
{
    const Location location = Location::fromJson(Json::object());
    EXPECT_EQ(location.country(), u"NL"_s);
    EXPECT_EQ(location.visibility(), u"PUBLIC"_s);
    // A record without a company has the placeholder company, not an absent one; the placeholder
    // location below has none at all.
    ASSERT_TRUE(location.company().has_value());
    EXPECT_TRUE(location.company()->isSameObject(Company::placeholder()));
    EXPECT_FALSE(location.related().has_value());
    EXPECT_FALSE(location.isNotEmpty());

    const Location placeholder = Location::placeholder();
    EXPECT_TRUE(placeholder.isSameObject(Location::placeholder()));
    EXPECT_FALSE(placeholder.company().has_value());
    EXPECT_FALSE(placeholder.related().has_value());
    EXPECT_TRUE(placeholder.users().isEmpty());
    EXPECT_EQ(placeholder.toJson().dump(),
        R"({"autoRelation":false,"visibility":"PUBLIC","_id":"","gln":"","number":"",)"
        R"("country":"NL","name":"","email":"","streetAddress":"","city":"","postcode":"",)"
        R"("phone":"","users":[]})");
}

// A typed name serves as both id and name, and a company of that name is made to go with it.
TEST(LocationReader, FromDynamicOfATypedName)
{
    LogCapture capture;
    const Location location = Location::fromDynamic(Json("Depot North"));
    EXPECT_EQ(location.id(), u"Depot North"_s);
    EXPECT_EQ(location.name(), u"Depot North"_s);
    EXPECT_EQ(location.country(), u"NL"_s);
    EXPECT_EQ(location.visibility(), u"PUBLIC"_s);
    EXPECT_FALSE(location.related().has_value());
    // The company must be present before it is dereferenced below.
    ASSERT_TRUE(location.company().has_value());
    const Company &company = *location.company();
    EXPECT_TRUE(company.id().startsWith(u"new_company_"_s));
    EXPECT_EQ(company.name(), u"Depot North"_s);
    // The new company has a location of its own with a "new_location_" id, which is not the
    // location read here, whose id is "Depot North".
    ASSERT_EQ(company.locations().size(), 1);
    EXPECT_EQ(company.locations().first().name(), u"Depot North"_s);
    EXPECT_TRUE(company.locations().first().id().startsWith(u"new_location_"_s));

    EXPECT_TRUE(Location::fromDynamic(Json()).isSameObject(Location::placeholder()));
    EXPECT_TRUE(Location::fromDynamic(Json(true)).isSameObject(Location::placeholder()));
    // Neither the typed name nor the null and the bool may leave a log line.
    EXPECT_EQ(capture.count(), 0);
}

using LocationBadRecord = entities_test::RecordTable;

// The same contract as for companies, but the message ends with the record and puts no quotes
// around it.
TEST_P(LocationBadRecord, GivesThePlaceholderAndLogsOnce)
{
    LogCapture capture;
    const Json record = Json::parse(GetParam().record);
    EXPECT_TRUE(Location::fromDynamic(record).isSameObject(Location::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(u"Failed to map Location: "_s + json_read::textForm(record)))
        << capture.messages().join(u'|').toStdString();
}

// The kinds are not converted: the text "no" is not a bool for "_deleted", and neither is the
// number 1 for "autoRelation".
INSTANTIATE_TEST_SUITE_P(Records, LocationBadRecord,
    ::testing::Values(RecordCase {"numeric_id", R"({"_id": 5})"},
        RecordCase {"list_name", R"({"name": ["x"]})"},
        RecordCase {"text_deleted", R"({"_deleted": "no"})"},
        RecordCase {"numeric_auto_relation", R"({"autoRelation": 1})"},
        RecordCase {"numeric_country", R"({"visibility": null, "country": 3})"}),
    qor_test::CaseName());

// Both nested records are bad at once, to show that each falls back on its own while the location
// keeps its id.
TEST(LocationReader, BadCompanyOrRelatedDoesNotFailTheLocation)
{
    LogCapture capture;
    const Location location = Location::fromDynamic(
        Json::parse(R"({"_id": "L1", "company": {"name": 1}, "related": {"refName": 2}})"));
    EXPECT_EQ(location.id(), u"L1"_s);
    EXPECT_TRUE(location.company()->isSameObject(Company::placeholder()));
    // A related record that fails is present as a placeholder, unlike a missing one, which leaves
    // related without a value.
    ASSERT_TRUE(location.related().has_value());
    EXPECT_TRUE(location.related()->isSameObject(LocationSettings::placeholder()));
    // One message for each nested record and none for the location. The checks below rely on the
    // company being read before the related settings.
    ASSERT_EQ(capture.count(), 2);
    EXPECT_TRUE(
        capture.messages()[0].contains(uR"(Unable to parse company data: "{"name":1}".)"_s));
    EXPECT_TRUE(capture.messages()[1].contains(uR"(Can not map Related: {"refName":2})"_s));
}

TEST(LocationFactories, CreateNewAndFromDetails)
{
    // The name and the address are all that is given, so the country is the default and no company
    // is attached.
    const Location location = Location::createNew({.address = u"Main 1"_s, .name = u"Depot"_s});
    EXPECT_TRUE(isIsoId(location.id(), u"new_location_"_s)) << location.id().toStdString();
    EXPECT_EQ(location.name(), u"Depot"_s);
    EXPECT_EQ(location.streetAddress(), u"Main 1"_s);
    EXPECT_EQ(location.country(), u"NL"_s);
    EXPECT_FALSE(location.company().has_value());
    EXPECT_EQ(location.searchString(), u"depot main 1"_s);

    const Location details = Location::fromDetails(
        Json::parse(R"({"city": "Gent", "country": "BE", "postcode": "9000", "email": "x@y"})"));
    EXPECT_TRUE(details.id().startsWith(u"new_location_"_s));
    EXPECT_EQ(details.city(), u"Gent"_s);
    EXPECT_EQ(details.country(), u"BE"_s);
    EXPECT_EQ(details.postcode(), u"9000"_s);
    EXPECT_EQ(details.name(), QString());
    // Only the address fields are taken.
    EXPECT_EQ(details.email(), QString());
    // A name of the wrong kind raises here too, with no placeholder in between.
    EXPECT_THROW((void)Location::fromDetails(Json::parse(R"({"name": 5})")), EntityMappingError);
}

TEST(LocationFactories, WithChangesMakesTheLocationPublicAndKeepsTheRest)
{
    const Location location = Location::fromJson(Json::parse(fullLocation));
    // The absent values stand for "keep": country, postcode and street stay as they were, and just
    // the city, the name and the email change.
    const Location changed = Location::withChanges(location, u"Gent"_s, std::nullopt, u"Hub"_s,
        std::nullopt, std::nullopt, {.email = u"new@b.c"_s});
    EXPECT_EQ(changed.city(), u"Gent"_s);
    EXPECT_EQ(changed.name(), u"Hub"_s);
    EXPECT_EQ(changed.email(), u"new@b.c"_s);
    EXPECT_EQ(changed.country(), u"DE"_s);
    EXPECT_EQ(changed.postcode(), u"1000AA"_s);
    EXPECT_EQ(changed.streetAddress(), u"Main 1"_s);
    // The original is "PRIVATE" and no visibility was given, so the change itself made it public.
    EXPECT_EQ(changed.visibility(), u"PUBLIC"_s);
    EXPECT_EQ(changed.id(), u"L1"_s);
    EXPECT_EQ(changed.number(), u"7"_s);
    EXPECT_EQ(changed.gln(), u"872"_s);
    EXPECT_EQ(changed.qord(), u"Q9"_s);
    EXPECT_EQ(changed.phone(), u"+31"_s);
    EXPECT_TRUE(changed.autoRelation());
    // Company and related settings are carried over as the same objects, not read or built again.
    EXPECT_TRUE(changed.company()->isSameObject(*location.company()));
    EXPECT_TRUE(changed.related()->isSameObject(*location.related()));
    // Begins with the new name "Hub", so the search text follows the change; the street and the
    // references are the old ones.
    EXPECT_EQ(changed.searchString(), u"hub main 1 north 7 8"_s);

    // Leaves out the trailing options as well: the email must stay, not be cleared.
    const Location noEmail = Location::withChanges(
        location, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(noEmail.email(), u"a@b.c"_s);
}

using SearchCase = entities_test::RecordExpecting<QString>;

// A fixture of its own, since these cases carry an expected text besides the record, which the
// tables of bad records do not.
class LocationSearch : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(LocationSearch, NameStreetAndReferences)
{
    EXPECT_EQ(
        Location::fromJson(Json::parse(GetParam().record)).searchString(), GetParam().expected);
}

// "hub " keeps the space before an empty street, and an empty related object adds nothing after
// it. With references the parts follow with single spaces, as in "hub main 1 7 8".
INSTANTIATE_TEST_SUITE_P(Records, LocationSearch,
    ::testing::Values(
        SearchCase {"ref_numbers",
            R"({"name": "Hub", "streetAddress": "Main 1", "related": {"refNumber": [7, 8]}})",
            u"hub main 1 7 8"_s},
        SearchCase {"ref_name",
            R"({"name": "Hub", "streetAddress": "Main 1", "related": {"refName": "RN"}})",
            u"hub main 1 rn"_s},
        SearchCase {"capitals_and_empty_related", R"({"name": "HUB", "related": {}})", u"hub "_s},
        SearchCase {"no_related",
            R"({"name": "Hub", "streetAddress": "Main 1"})", u"hub main 1"_s}),
    qor_test::CaseName());

// ---------------------------------------------------------------------------------------------
// LocationSettings and UserRole

TEST(LocationSettingsReader, ReadsEveryFieldAndWritesWithoutTheId)
{
    LogCapture capture;
    // The flags alternate between the plain and the "Back" members, so a mix-up of a pair shows in
    // the written text.
    const LocationSettings settings = LocationSettings::fromDynamic(Json::parse(R"({
        "_id": "S1", "refName": "North", "refNumber": [12, "A"],
        "autoAcceptInboundShipments": true, "autoAcceptInboundShipmentsBack": false,
        "autoAcceptOutboundShipments": false, "autoAcceptOutboundShipmentsBack": true,
        "canInstructToShip": true, "canInstructToShipBack": false,
        "cc": [{"_id": "cc1", "company": "C1", "location": {"_id": "L1"}, "auto": true}],
        "defaultTransporter": {"company": "T1"}})"));
    EXPECT_EQ(settings.id(), u"S1"_s);
    // The number 12 becomes the text "12", so the list holds texts alone.
    EXPECT_EQ(settings.refNumber(), (QStringList {u"12"_s, u"A"_s}));
    ASSERT_EQ(settings.cc().size(), 1);
    EXPECT_EQ(settings.cc().first().id(), u"cc1"_s);
    // Neither the settings' id nor the carbon copy's "cc1" is written, and the default transporter
    // is left out too. In the carbon copy the location object shrinks to its id "L1".
    EXPECT_EQ(settings.toJson().dump(),
        R"({"refName":"North","refNumber":["12","A"],"autoAcceptInboundShipments":true,)"
        R"("autoAcceptOutboundShipments":false,"autoAcceptInboundShipmentsBack":false,)"
        R"("autoAcceptOutboundShipmentsBack":true,"canInstructToShip":true,)"
        R"("canInstructToShipBack":false,"cc":[{"company":"C1","location":"L1","item":"",)"
        R"("direction":"","auto":true,"items":[]}]})");
    EXPECT_EQ(capture.count(), 0);

    // A single text is accepted in place of a list and gives a list of one.
    EXPECT_EQ(LocationSettings::fromJson(Json::parse(R"({"refNumber": "R1"})")).refNumber(),
        QStringList {u"R1"_s});
    EXPECT_EQ(LocationSettings::placeholder().toJson().dump(),
        R"({"refName":"","refNumber":[],"autoAcceptInboundShipments":false,)"
        R"("autoAcceptOutboundShipments":false,"autoAcceptInboundShipmentsBack":false,)"
        R"("autoAcceptOutboundShipmentsBack":false,"canInstructToShip":false,)"
        R"("canInstructToShipBack":false,"cc":[]})");
    // A bare text does not name settings by id, as it does for a company; it gives the
    // placeholder.
    EXPECT_TRUE(
        LocationSettings::fromDynamic(Json("S1")).isSameObject(LocationSettings::placeholder()));
}

using LocationSettingsBadRecord = entities_test::RecordTable;

// A bad carbon copy fails the settings as a whole, whereas a bad location inside a company is
// replaced alone.
TEST_P(LocationSettingsBadRecord, GivesThePlaceholderAndLogsOnce)
{
    LogCapture capture;
    const Json record = Json::parse(GetParam().record);
    EXPECT_TRUE(
        LocationSettings::fromDynamic(record).isSameObject(LocationSettings::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(u"Can not map Related: "_s + json_read::textForm(record)))
        << capture.messages().join(u'|').toStdString();
}

// A number is fine inside the refNumber list but not in place of it. "cc_without_auto" shows that
// a carbon copy must have its "auto" member, and "cc_text_auto" that it must be a bool.
INSTANTIATE_TEST_SUITE_P(Records, LocationSettingsBadRecord,
    ::testing::Values(RecordCase {"numeric_ref_number", R"({"refNumber": 5})"},
        RecordCase {"list_ref_name", R"({"refName": []})"},
        RecordCase {"text_flag", R"({"canInstructToShip": "true"})"},
        RecordCase {"object_cc", R"({"cc": {}})"},
        RecordCase {"cc_without_auto", R"({"cc": [{"item": "I1"}]})"},
        RecordCase {"cc_text_auto", R"({"cc": [{"auto": "yes"}]})"}),
    qor_test::CaseName());

TEST(LocationSettingsReader, BadDefaultTransporterIsLoggedAndDropped)
{
    LogCapture capture;
    // The number in "note" is the only fault. The transporter reader deals with it, so refName is
    // still read.
    const LocationSettings settings = LocationSettings::fromDynamic(
        Json::parse(R"({"refName": "North", "defaultTransporter": {"company": "T1", "note": 4}})"));
    EXPECT_EQ(settings.refName(), u"North"_s);
    EXPECT_TRUE(capture.loggedOnce(u"Failed to map Transporter: "_s));
}

TEST(UserRoleWriter, WritesTheServerKeys)
{
    // The three arguments are id, user id and role; distinct values show that none are swapped on
    // the way to their keys.
    EXPECT_EQ(UserRole(u"R1"_s, u"U1"_s, u"admin"_s).toJson().dump(),
        R"({"_id":"R1","user":"U1","role":"admin"})");
}
