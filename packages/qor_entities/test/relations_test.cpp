/*
 * Follows relations from JSON through lookup and change to the body that is posted. A relation
 * ties a company, a default transporter and a list of related locations together, and the tests
 * check which of these a change replaces and which it shares with the original. Changes return a
 * new relation and leave the old one as it was. Faults in the relation's own members raise, while
 * a bad company or transporter is logged and replaced by its placeholder. Locations made here have
 * ids starting with new_location_, which is how tests tell them from those in the record.
 */
#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/relation.h>
#include <qor_entities/transporter.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "record_cases.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using entities_test::RecordCase;

namespace {

// A registered relation whose company has the locations Depot (Main 1) and Hub (Dock 2).
Relation twoLocationRelation()
{
    // The company has two locations but relatedLocations names just one, so a test can tell the
    // two lists apart by size.
    return Relation::fromJson(Json::parse(R"({
        "_id": "R1",
        "relatedCompany": {"_id": "C1", "name": "Acme", "city": "Utrecht", "locations": [
            {"_id": "L1", "name": "Depot", "streetAddress": "Main 1", "phone": "+31"},
            {"_id": "L2", "name": "Hub", "streetAddress": "Dock 2"}]},
        "defaultTransport": {"company": "T1", "note": "n"},
        "relatedLocations": ["L1"]})"));
}

// Keeps the order of the company's list, so comparing the result checks number, names and order at
// once.
QStringList locationNames(const Company &company)
{
    QStringList names;
    for (const Location &location : company.locations())
        names << location.name();
    return names;
}

} // namespace

TEST(RelationReader, ReadsARecord)
{
    LogCapture capture;
    // The related locations come in both forms: a plain text, which becomes the entry's id, and a
    // record with an id of its own, E2, next to the location it is for, L2.
    const Relation relation = Relation::fromDynamic(Json::parse(R"({
        "_id": "R1", "relatedCompany": "C1",
        "defaultTransport": {"company": {"_id": "T1"}, "location": "TL", "note": "call"},
        "relatedLocations": ["L1", {"_id": "E2", "location": "L2", "cc": []}]})"));
    EXPECT_EQ(relation.id(), u"R1"_s);
    EXPECT_FALSE(relation.isLocal());
    EXPECT_FALSE(relation.isNew());
    EXPECT_EQ(relation.company().id(), u"C1"_s);
    EXPECT_EQ(relation.defaultTransport().note(), u"call"_s);
    ASSERT_EQ(relation.relatedLocations().size(), 2);
    EXPECT_EQ(relation.relatedLocations()[0].id(), u"L1"_s);
    EXPECT_EQ(relation.relatedLocations()[1].location(), u"L2"_s);
    // Each related location is written as its entry id under the key "location", which is why the
    // second one reads E2 and not L2. The relation's own id and its transporter are left out.
    EXPECT_EQ(relation.toJson().dump(),
        R"({"relatedCompany":"C1","relatedLocations":[{"location":"L1"},{"location":"E2"}]})");
    // A company named only by id has an empty country, while one read from a record without a
    // country gets NL. The location TL uses its id as its name, hence "TL - TL".
    EXPECT_EQ(relation.toString(),
        u"Relation{company: Company{id: C1, name: , gln: , kvk: , vat: , streetAddress: , "
        "postcode: , city: , country: , qorb: }, defaultTransport: Transporter{company: "
        "T1 - , location: TL - TL}"_s);
    EXPECT_EQ(capture.count(), 0);
}

TEST(RelationReader, FromDynamicOfOtherValues)
{
    // A text gives a relation with that id and placeholders for the rest. It counts as known to
    // the service, so it is not local.
    const Relation byId = Relation::fromDynamic(Json("r1"));
    EXPECT_EQ(byId.id(), u"r1"_s);
    EXPECT_TRUE(byId.company().isSameObject(Company::placeholder()));
    EXPECT_TRUE(byId.defaultTransport().isSameObject(Transporter::placeholder()));
    EXPECT_TRUE(byId.relatedLocations().isEmpty());
    EXPECT_FALSE(byId.isLocal());

    // The shared placeholder is local, in contrast to a relation read from an empty record.
    const Relation placeholder = Relation::fromDynamic(Json());
    EXPECT_TRUE(placeholder.isSameObject(Relation::placeholder()));
    EXPECT_TRUE(placeholder.isLocal());
    EXPECT_EQ(placeholder.id(), QString());
    EXPECT_TRUE(Relation::fromDynamic(Json(3)).isSameObject(Relation::placeholder()));

    // isLocal reflects where the relation came from, not whether it has an id: this one has none
    // and is still not local.
    const Relation empty = Relation::fromJson(Json::object());
    EXPECT_FALSE(empty.isLocal());
    EXPECT_TRUE(empty.company().isSameObject(Company::placeholder()));
    EXPECT_TRUE(empty.defaultTransport().isSameObject(Transporter::placeholder()));
}

using RelationBadRecord = entities_test::RecordTable;

// The exception is the only report. Nothing may be logged as well, or the caller's handling would
// lead to the fault being reported twice.
TEST_P(RelationBadRecord, RaisesToTheCaller)
{
    LogCapture capture;
    EXPECT_THROW((void)Relation::fromDynamic(Json::parse(GetParam().record)), EntityMappingError);
    EXPECT_EQ(capture.count(), 0);
}

// A fault deep inside one related location fails the whole relation. In the last row the cc entry
// names an item but has no items list; an entry without either of them reads fine in
// ReadsAndWritesBothForms.
INSTANTIATE_TEST_SUITE_P(Records, RelationBadRecord,
    ::testing::Values(RecordCase {"numeric_id", R"({"_id": 5})"},
        RecordCase {"object_locations", R"({"relatedLocations": {}})"},
        RecordCase {"numeric_location_id", R"({"relatedLocations": [{"_id": 1}]})"},
        RecordCase {"numeric_ref_numbers", R"({"relatedLocations": [{"refNumber": [1]}]})"},
        RecordCase {
            "numeric_auto_accept", R"({"relatedLocations": [{"autoAcceptInboundShipments": 1}]})"},
        RecordCase {"text_cc", R"({"relatedLocations": [{"cc": "x"}]})"},
        RecordCase {"cc_without_auto", R"({"relatedLocations": [{"cc": [{"item": "I1"}]}]})"}),
    qor_test::CaseName());

TEST(RelationReader, BadCompanyAndTransporterFallBackAndLog)
{
    LogCapture capture;
    // Both nested records are bad, in different members. Each is replaced by its placeholder and
    // logs one message, so two are expected, and the relation keeps its id R1.
    const Relation relation = Relation::fromDynamic(Json::parse(
        R"({"_id": "R1", "relatedCompany": {"name": 1}, "defaultTransport": {"company": "T", "note": 1}})"));
    EXPECT_EQ(relation.id(), u"R1"_s);
    EXPECT_TRUE(relation.company().isSameObject(Company::placeholder()));
    EXPECT_TRUE(relation.defaultTransport().isSameObject(Transporter::placeholder()));
    EXPECT_EQ(capture.count(), 2);
}

TEST(LocationRelationReader, AMissingOrNullCcReadsAsNone)
{
    // One related location without carbon copies must not fail a whole page of relations.
    const Relation relation = Relation::fromJson(Json::parse(R"({"relatedLocations": [
        {"_id": "E1", "location": "L1"}, {"_id": "E2", "location": "L2", "cc": null}]})"));
    // Stops the test here if the list is too short, because the indexed reads below need two
    // entries.
    ASSERT_EQ(relation.relatedLocations().size(), 2);
    EXPECT_EQ(relation.relatedLocations()[0].location(), u"L1"_s);
    EXPECT_EQ(relation.relatedLocations()[1].location(), u"L2"_s);
}

TEST(LocationRelationReader, ReadsAndWritesBothForms)
{
    // The cc list is read but does not appear in the written form.
    const LocationRelation entry = LocationRelation::fromDynamic(Json::parse(R"({
        "_id": "E1", "location": "L1", "autoAcceptInboundShipments": true, "refName": "North",
        "refNumber": ["7", "8"], "autoAcceptInboundShipmentsBack": true,
        "cc": [{"_id": "cc1", "company": "C1"}]})"));
    EXPECT_EQ(entry.refNumber(), (QStringList {u"7"_s, u"8"_s}));
    EXPECT_EQ(entry.toJson().dump(),
        R"({"_id":"E1","location":"L1","autoAcceptInboundShipments":true,)"
        R"("refName":"North","refNumber":["7","8"],"autoAcceptInboundShipmentsBack":true})");
    // The form for creating a relation has a single key, and its value is the entry's id E1, not
    // the location L1.
    EXPECT_EQ(entry.toJsonCreate().dump(), R"({"location":"E1"})");

    // A bare text becomes the entry's id and leaves the location empty.
    const LocationRelation bare = LocationRelation::fromDynamic(Json("L9"));
    EXPECT_EQ(bare.id(), u"L9"_s);
    EXPECT_EQ(bare.toJson().dump(),
        R"({"_id":"L9","location":"","autoAcceptInboundShipments":false,"refName":"",)"
        R"("refNumber":[],"autoAcceptInboundShipmentsBack":false})");
    // A number gives an entry with an empty id instead of raising.
    EXPECT_EQ(LocationRelation::fromDynamic(Json(4)).id(), QString());
    EXPECT_EQ(
        LocationRelation::createRelation(u"X"_s).toJsonCreate().dump(), R"({"location":"X"})");
}

TEST(RelationFactories, FromWhateverIsALocalRelationReadyToPublish)
{
    // Makes the relation, its company and the company's single location in one step; the
    // transporter is left as the placeholder.
    const Relation relation = Relation::fromWhatever(u"Acme"_s, u"Depot"_s);
    EXPECT_TRUE(relation.isLocal());
    EXPECT_TRUE(relation.isNew());
    // The prefix is followed by a date and time whose fraction has either three or six digits, so
    // both lengths pass.
    static const QRegularExpression idForm(
        u"^new_relation_\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}(\\d{3})?$"_s);
    EXPECT_TRUE(idForm.match(relation.id()).hasMatch()) << relation.id().toStdString();
    EXPECT_EQ(relation.company().name(), u"Acme"_s);
    EXPECT_TRUE(relation.company().id().startsWith(u"new_company_"_s));
    EXPECT_EQ(locationNames(relation.company()), QStringList {u"Depot"_s});
    EXPECT_TRUE(relation.defaultTransport().isSameObject(Transporter::placeholder()));
    // The body carries the names but none of the local ids. The country is null while the text
    // members that were not given are absent altogether.
    EXPECT_EQ(relation.toPostData().dump(),
        R"({"locations":[{"related":{"refNumber":[]},"notified":false,"country":null,)"
        R"("name":"Depot"}],"country":null,"name":"Acme"})");
    // Even relations made from the same names in quick succession need ids of their own.
    EXPECT_NE(Relation::fromWhatever(u"Acme"_s, u"Depot"_s).id(), relation.id());
}

TEST(RelationFactories, CreateNewAndWithChanges)
{
    const Company company = Company::fromId(u"C1"_s, {.name = u"Acme"_s});
    const Transporter transporter(Company::fromId(u"T1"_s), Location::placeholder(), u"n"_s);
    // The given company and transporter are held as the same objects, not rebuilt.
    const Relation relation = Relation::createNew(company, transporter);
    EXPECT_TRUE(relation.company().isSameObject(company));
    EXPECT_TRUE(relation.defaultTransport().isSameObject(transporter));
    EXPECT_TRUE(relation.isLocal());
    EXPECT_TRUE(relation.relatedLocations().isEmpty());

    const Relation registered = twoLocationRelation();
    // Only the company is replaced. The related locations stay although the new company has no
    // locations at all, and so do the id and the transporter.
    const Relation changed = Relation::withChanges(registered, company);
    EXPECT_TRUE(changed.company().isSameObject(company));
    EXPECT_EQ(changed.id(), u"R1"_s);
    EXPECT_EQ(changed.relatedLocations().size(), 1);
    EXPECT_TRUE(changed.defaultTransport().isSameObject(registered.defaultTransport()));
    EXPECT_FALSE(changed.isLocal());
    EXPECT_EQ(changed.searchString(), u"R1 acme"_s);
}

TEST(RelationSearch, IdKeepsItsCase)
{
    // Designated initializers have to follow the order in which the members are declared, so
    // locations comes before name.
    const Company company = Company::createNew({.locations
        = QList<Location> {Location::createNew({.address = u"Main 1"_s, .name = u"Depot"_s})},
        .name = u"Acme"_s});
    const Relation relation = Relation::withChanges(Relation::fromDynamic(Json("r1")), company);
    // The search text is the id, the company name, then the name and street of each location. All
    // but the id are turned to lower case, so R1 stays R1 below, and the company's city Utrecht is
    // not part of it.
    EXPECT_EQ(relation.searchString(), u"r1 acme depot main 1"_s);
    EXPECT_EQ(twoLocationRelation().searchString(), u"R1 acme depot main 1 hub dock 2"_s);
}

TEST(RelationLocations, GetAndContains)
{
    const Relation relation = twoLocationRelation();
    // The lookup goes through the company's locations: L2 is found although relatedLocations lists
    // only L1.
    EXPECT_EQ(relation.getRelationLocation(u"L2"_s).name(), u"Hub"_s);
    // An unknown id gives the shared placeholder, so callers can test for it by identity.
    EXPECT_TRUE(relation.getRelationLocation(u"L9"_s).isSameObject(Location::placeholder()));
    EXPECT_TRUE(relation.containsLocation(u"L1"_s));
    EXPECT_FALSE(relation.containsLocation(u"L9"_s));
    // An empty id must not count as a match.
    EXPECT_FALSE(relation.containsLocation(QString()));
}

// The street and the name are the input. An empty foundId stands for the case where no location
// matches and a new one is made.
struct FindCase
{
    const char *label;
    QString streetAddress;
    QString name;
    QString foundId; // empty: a new location
};

class RelationFindLocation : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(RelationFindLocation, StreetOrNameElseNew)
{
    const FindCase &c = GetParam();
    const Location found
        = Relation::findLocationByInputValue(c.streetAddress, c.name, twoLocationRelation());
    // A match is checked by its id alone; what follows applies to a newly made location, which
    // must hold the typed texts exactly.
    if (!c.foundId.isEmpty()) {
        EXPECT_EQ(found.id(), c.foundId);
        return;
    }
    EXPECT_TRUE(found.id().startsWith(u"new_location_"_s));
    EXPECT_EQ(found.name(), c.name);
    EXPECT_EQ(found.streetAddress(), c.streetAddress);
}

// The search walks the locations in order and accepts either match. In "street_before_name" the
// street belongs to L2 and the name to L1, and L1 wins because it comes first. Case counts, so
// "dock 2" does not find "Dock 2", and two empty inputs match nothing.
INSTANTIATE_TEST_SUITE_P(Inputs, RelationFindLocation,
    ::testing::Values(FindCase {"street", u"Dock 2"_s, {}, u"L2"_s},
        FindCase {"name", {}, u"Hub"_s, u"L2"_s},
        // The first location matching either wins.
        FindCase {"street_before_name", u"Dock 2"_s, u"Depot"_s, u"L1"_s},
        FindCase {"name_when_street_unknown", u"Nowhere 3"_s, u"Hub"_s, u"L2"_s},
        FindCase {"street_case_differs", u"dock 2"_s, {}, {}},
        FindCase {"neither_known", u"Nowhere 3"_s, u"Shed"_s, {}},
        FindCase {"empty", {}, {}, {}}),
    qor_test::NameBy<&FindCase::label>());

TEST(RelationChangedDetails, SingleLocationIsChangedWhateverTheStreet)
{
    const Relation relation = Relation::fromWhatever(u"Acme"_s, u"Depot"_s);
    // Noted before the change, to prove later that the location was edited in place and not
    // swapped for a new one.
    const QString locationId = relation.company().locations().first().id();
    // The optional arguments are, in order, city, email, country, name, postcode and street. They
    // are easy to mix up, as they are all texts.
    const Relation changed = Relation::withChangedDetails(
        relation, u"Gent"_s, u"x@y.z"_s, u"BE"_s, u"Acme BV"_s, u"9000"_s, u"Elsewhere 4"_s);
    EXPECT_EQ(changed.id(), relation.id());
    EXPECT_TRUE(changed.isLocal());
    const Company &company = changed.company();
    EXPECT_EQ(company.id(), relation.company().id());
    EXPECT_EQ(company.name(), u"Acme BV"_s);
    EXPECT_EQ(company.city(), u"Gent"_s);
    EXPECT_EQ(company.country(), u"BE"_s);
    EXPECT_EQ(company.postcode(), u"9000"_s);
    EXPECT_EQ(company.streetAddress(), u"Elsewhere 4"_s);
    // With one location there is nothing to choose, so it takes the new details even though its
    // street was never "Elsewhere 4". Adding a second location would be the failure here.
    ASSERT_EQ(company.locations().size(), 1);
    const Location &location = company.locations().first();
    EXPECT_EQ(location.id(), locationId);
    // The typed name goes to the location as well as to the company, replacing "Depot".
    EXPECT_EQ(location.name(), u"Acme BV"_s);
    EXPECT_EQ(location.email(), u"x@y.z"_s);
    EXPECT_EQ(location.streetAddress(), u"Elsewhere 4"_s);
    // The typed address goes with the names, after them, under the keys of a location record.
    EXPECT_EQ(changed.toPostData().dump(),
        R"({"locations":[{"related":{"refNumber":[]},"notified":false,"country":null,)"
        R"("name":"Acme BV","streetAddress":"Elsewhere 4","postcode":"9000","city":"Gent",)"
        R"("email":"x@y.z"}],"country":null,"name":"Acme BV"})");
    // What the body says is what a location read from the service holds.
    const Location sent = Location::fromJson(changed.toPostData()["locations"][0]);
    EXPECT_EQ(sent.streetAddress(), u"Elsewhere 4"_s);
    EXPECT_EQ(sent.postcode(), u"9000"_s);
    EXPECT_EQ(sent.city(), u"Gent"_s);
    EXPECT_EQ(sent.email(), u"x@y.z"_s);
}

TEST(RelationChangedDetails, SeveralLocationsReplaceTheMatchOrAppend)
{
    const Relation relation = twoLocationRelation();
    // The street decides which location is meant: "Dock 2" is Hub, so Hub changes in its place in
    // the list and Depot is left alone. The city is also set on the company, replacing Utrecht.
    const Relation matched = Relation::withChangedDetails(
        relation, u"Gent"_s, std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"Dock 2"_s);
    EXPECT_EQ(locationNames(matched.company()), (QStringList {u"Depot"_s, u"Hub"_s}));
    EXPECT_EQ(matched.company().locations()[1].city(), u"Gent"_s);
    EXPECT_EQ(matched.company().locations()[0].city(), QString());
    // Absent values keep what the company had.
    EXPECT_EQ(matched.company().name(), u"Acme"_s);
    EXPECT_EQ(matched.company().city(), u"Gent"_s);
    // The related locations are still the one from the record; editing the company's locations
    // does not touch that list.
    EXPECT_EQ(matched.relatedLocations().size(), 1);
    EXPECT_TRUE(matched.defaultTransport().isSameObject(relation.defaultTransport()));
    EXPECT_FALSE(matched.isLocal());

    // No location has the street "Field 5", so a third one is added at the end with a new local
    // id. The name "Shed" also becomes the company's name.
    const Relation appended = Relation::withChangedDetails(
        relation, std::nullopt, std::nullopt, std::nullopt, u"Shed"_s, std::nullopt, u"Field 5"_s);
    EXPECT_EQ(locationNames(appended.company()), (QStringList {u"Depot"_s, u"Hub"_s, u"Shed"_s}));
    EXPECT_TRUE(appended.company().locations()[2].id().startsWith(u"new_location_"_s));
    EXPECT_EQ(appended.company().locations()[2].streetAddress(), u"Field 5"_s);
    EXPECT_EQ(appended.company().name(), u"Shed"_s);
    // The relation it came from is untouched.
    EXPECT_EQ(relation.company().locations().size(), 2);
}

TEST(RelationChangedDetails, CompanyWithoutLocationsGetsOne)
{
    const Relation relation = Relation::fromDynamic(Json("r1"));
    // There is no location to match or edit, so one is made from the typed name and street.
    const Relation changed = Relation::withChangedDetails(
        relation, std::nullopt, std::nullopt, std::nullopt, u"Depot"_s, std::nullopt, u"Main 1"_s);
    EXPECT_EQ(locationNames(changed.company()), QStringList {u"Depot"_s});
    // The original still has an empty list, which shows that the new location went only into the
    // changed copy.
    EXPECT_EQ(relation.toPostData().dump(), R"({"locations":[],"country":null,"name":""})");
}

// The relations of a location mostly name the same carrier: equal carrier records are one
// transporter, and a different one is its own.
TEST(RelationPage, EqualCarriersAreOneTransporter)
{
    // Fixes the id and the company so that the carrier text is the only thing that varies between
    // relations.
    const auto relationWith = [](const char *transport) {
        Json record = Json::parse(R"({"_id": "R", "relatedCompany": "C"})");
        record["defaultTransport"] = Json::parse(transport);
        return Relation::fromJson(record);
    };
    const char *const depot = R"({"company": "T1", "location": "Depot", "note": ""})";
    const Relation first = relationWith(depot);
    // The text is parsed a second time, so the two relations share no JSON. One common transporter
    // can then only come from the reader.
    const Relation second = relationWith(depot);
    EXPECT_TRUE(first.defaultTransport().isSameObject(second.defaultTransport()));
    EXPECT_EQ(first.defaultTransport().company().id(), u"T1"_s);
    EXPECT_EQ(first.defaultTransport().location().name(), u"Depot"_s);

    // The first three records differ from the shared one in a single member: note, location or
    // company. The last leaves the location out. None of them may be given the shared transporter.
    for (const char *other : {R"({"company": "T1", "location": "Depot", "note": "fragile"})",
             R"({"company": "T1", "location": "Hub", "note": ""})",
             R"({"company": "T2", "location": "Depot", "note": ""})",
             R"({"company": "T1", "note": ""})"}) {
        SCOPED_TRACE(other);
        const Transporter transporter = relationWith(other).defaultTransport();
        EXPECT_FALSE(transporter.isSameObject(first.defaultTransport()));
        const Json written = Json::parse(other);
        EXPECT_EQ(transporter.company().id().toStdString(), written["company"]);
        // The last record has no location, so the expected id falls back to an empty text.
        EXPECT_EQ(transporter.location().id().toStdString(), written.value("location", ""));
        EXPECT_EQ(transporter.note().toStdString(), written["note"]);
    }
}

// A partner named by id holds no other texts; its changed copy holds the typed ones, and the
// original is as it was.
TEST(CompanyTexts, ById)
{
    const Company partner = Company::fromDynamic(Json("C7"));
    EXPECT_EQ(partner.id(), u"C7"_s);
    EXPECT_TRUE(partner.country().isEmpty());
    EXPECT_TRUE(partner.city().isEmpty());
    // Only the city is given; the id and the still empty country come from the partner.
    const Company changed = Company::withChanges(partner, {}, {.city = u"Delft"_s});
    EXPECT_EQ(changed.city(), u"Delft"_s);
    EXPECT_TRUE(changed.country().isEmpty());
    EXPECT_TRUE(partner.city().isEmpty());
    // An empty text counts as a given value and clears "Delft". The copy then writes the same JSON
    // as the untouched partner.
    EXPECT_EQ(Company::withChanges(changed, {}, {.city = u""_s}).toJson(), partner.toJson());
}
