/*
 * Reads addresses, transporters, references, carbon-copy entries, attachments and positions from
 * JSON and compares what they hold and write back. The readers differ in how they fail: some give
 * a shared placeholder silently, some log once and give it, and others raise EntityMappingError to
 * the caller. Tests tell these apart with isSameObject, which asks for the very same object rather
 * than equal values, and with a LogCapture that has to exist before the read it watches. Written
 * JSON is compared as text, so the order of the keys is part of what is checked.
 */
#include <qor_entities/attachment.h>
#include <qor_entities/base_address.h>
#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/transaction_cc.h>
#include <qor_entities/transaction_reference.h>
#include <qor_entities/transporter.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "record_cases.h"

#include <QRegularExpression>

#include <limits>

using namespace Qt::StringLiterals;
using entities_test::RecordCase;

namespace {

// The country is written into the record even when it is empty. That matters because an absent
// country reads as NL, as the TransactionContract test shows, while an empty one stays empty.
Company serverCompany(const char *country = "")
{
    Json record = Json::parse(R"({"_id": "C1", "name": "Acme"})");
    record["country"] = country;
    return Company::fromJson(record);
}

// The record has no country, and the location then writes NL. The email is there so that tests can
// see when it is used as the contact person.
Location serverLocation(const QString &name = u"Depot"_s)
{
    Json record = Json::parse(R"({"_id": "L1", "email": "a@b.c", "city": "Gent",
                                  "postcode": "9000", "streetAddress": "Main 1"})");
    record["name"] = name.toStdString();
    return Location::fromJson(record);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// BaseAddress

TEST(BaseAddressReader, FromDynamicKinds)
{
    // Created before the first read, so the single message expected at the end is the total for
    // all the reads in this test.
    LogCapture capture;
    // A bare text is taken as the id of both the company and the location. The location also uses
    // it as its name, while the company's name stays empty.
    const BaseAddress fromText = BaseAddress::fromDynamic(Json("L1"));
    EXPECT_EQ(fromText.company().id(), u"L1"_s);
    EXPECT_EQ(fromText.company().name(), QString());
    EXPECT_EQ(fromText.location().id(), u"L1"_s);
    EXPECT_EQ(fromText.location().name(), u"L1"_s);

    const BaseAddress fromRecord = BaseAddress::fromDynamic(
        Json::parse(R"({"company": {"_id": "C1", "name": "Acme"}, "location": {"_id": "L1"}})"));
    EXPECT_EQ(fromRecord.company().name(), u"Acme"_s);
    EXPECT_EQ(fromRecord.location().id(), u"L1"_s);
    EXPECT_TRUE(fromRecord.isValid());

    // With neither a company nor a location member, the record is read as an address someone
    // typed: it becomes a new company that owns one new location.
    const BaseAddress typed = BaseAddress::fromDynamic(
        Json::parse(R"({"streetAddress": "Main 1", "city": "Gent", "name": "Acme"})"));
    EXPECT_TRUE(typed.company().id().startsWith(u"new_company_"_s));
    EXPECT_EQ(typed.company().city(), u"Gent"_s);
    ASSERT_EQ(typed.company().locations().size(), 1);
    // The address must point at the location inside the company's own list, not at an equal copy
    // of it.
    EXPECT_TRUE(typed.location().isSameObject(typed.company().locations().first()));
    EXPECT_EQ(typed.location().streetAddress(), u"Main 1"_s);
    EXPECT_EQ(typed.location().city(), u"Gent"_s);
    EXPECT_TRUE(typed.isNotEmpty());
    // The address has ids, so it is not empty, but a company id starting with new_company_ keeps
    // it from being valid.
    EXPECT_FALSE(typed.isValid());

    // Null and a number both end at the shared placeholder, and neither adds a message to the
    // capture.
    EXPECT_TRUE(BaseAddress::fromDynamic(Json()).isSameObject(BaseAddress::placeholder()));
    EXPECT_TRUE(BaseAddress::fromDynamic(Json(3)).isSameObject(BaseAddress::placeholder()));
    // A bad company inside is the company reader's to log; the address still reads.
    const BaseAddress badCompany
        = BaseAddress::fromDynamic(Json::parse(R"({"company": {"_id": 1}, "location": "L1"})"));
    EXPECT_TRUE(badCompany.company().isSameObject(Company::placeholder()));
    EXPECT_EQ(badCompany.location().id(), u"L1"_s);
    // One message in total: the bad company logs it, and the earlier reads, the placeholder ones
    // included, log nothing.
    EXPECT_EQ(capture.count(), 1);
}

TEST(BaseAddressWriter, ToJsonAndBothAltAddressForms)
{
    // Both parts have ids that are not locally made, which is what selects the short alternative
    // form further down.
    const BaseAddress server(serverCompany(), serverLocation());
    EXPECT_EQ(server.toJson().dump(),
        R"({"company":{"gln":"","status":"","_id":"C1","country":"","name":"Acme","kvk":"",)"
        R"("vat":"","streetAddress":"","postcode":"","city":"","expiredAt":"","qord":"",)"
        R"("createdAt":""},"location":{"autoRelation":false,"visibility":"PUBLIC",)"
        R"("_id":"L1","gln":"","number":"","country":"NL","name":"Depot","email":"a@b.c",)"
        R"("streetAddress":"Main 1","city":"Gent","postcode":"9000","phone":"","users":[]}})");
    // The short form names both sides by id and leaves contactPerson empty, although the location
    // has an email. With the company's country empty, the result is NL.
    EXPECT_EQ(server.toAltAddress().dump(),
        R"({"location":"L1","company":"C1","country":"NL","contactPerson":""})");
    // A country on the company wins: BE is written although the location writes NL.
    EXPECT_EQ(BaseAddress(serverCompany("BE"), serverLocation()).toAltAddress().dump(),
        R"({"location":"L1","company":"C1","country":"BE","contactPerson":""})");

    // Only the city, the postcode and the email are given here. The street "Dock 2" comes from
    // createNew and has to survive the change, as the expected text shows.
    const Location local = Location::withChanges(Location::createNew({.address = u"Dock 2"_s}),
        u"Gent"_s, std::nullopt, std::nullopt, u"9000"_s, std::nullopt, {.email = u"x@y.z"_s});
    const QString localForm
        = uR"({"country":"NL","contactPerson":"x@y.z","city":"Gent","postcode":"9000","streetAddress":"Dock 2"})"_s;
    // A locally made location has no id the other side could know, so the address is spelled out
    // without ids and the email becomes the contact person.
    EXPECT_EQ(QString::fromStdString(BaseAddress(serverCompany(), local).toAltAddress().dump()),
        localForm);
    // A locally made company alone is enough for the address form.
    EXPECT_EQ(BaseAddress(Company::createNew(), serverLocation()).toAltAddress().dump(),
        R"({"country":"NL","contactPerson":"a@b.c","city":"Gent","postcode":"9000",)"
        R"("streetAddress":"Main 1"})");
}

// One row of input and expected results. The two ids and the two names build the address; the
// remaining members are what it should answer. Rows are filled by position, so adding or moving a
// member means changing each row.
struct AddressCase
{
    const char *name;
    QString companyId;
    QString companyName;
    QString locationId;
    QString locationName;
    bool isEmpty;
    bool isValid;
    QString companyLocationName;
    QString text;
};

class BaseAddressDerived : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(BaseAddressDerived, Values)
{
    // A reference is enough, because the parameter outlives the body of the test.
    const AddressCase &c = GetParam();
    Json location = Json::object();
    location["_id"] = c.locationId.toStdString();
    location["name"] = c.locationName.toStdString();
    // The location goes through its JSON reader with both keys present, so the rows without an id
    // or a name test empty texts, not absent members.
    const BaseAddress address(
        Company::fromId(c.companyId, {.name = c.companyName}), Location::fromJson(location));
    EXPECT_EQ(address.isEmpty(), c.isEmpty);
    // Checked separately from isEmpty so that the two answers cannot drift apart.
    EXPECT_EQ(address.isNotEmpty(), !c.isEmpty);
    EXPECT_EQ(address.isValid(), c.isValid);
    EXPECT_EQ(address.hasLocationName(), !c.locationName.isEmpty());
    EXPECT_EQ(address.companyLocationName(), c.companyLocationName);
    EXPECT_EQ(address.toString(), c.text);
}

// Emptiness depends on the ids alone: "no_ids" has both names and still prints as Empty. An
// address is valid when it is not empty and neither id starts with a new_ prefix, so a single
// server id is enough. companyLocationName writes equal names once, giving "Acme", while toString
// repeats them as "Acme - Acme".
INSTANTIATE_TEST_SUITE_P(Addresses, BaseAddressDerived,
    ::testing::Values(
        AddressCase {"same_names", u"C1"_s, u"Acme"_s, u"L1"_s, u"Acme"_s, false, true, u"Acme"_s,
            u"Acme - Acme"_s},
        AddressCase {"company_and_location",
            u"C1"_s, u"Acme"_s, u"L1"_s, u"Depot"_s, false, true, u"Acme: Depot"_s,
            u"Acme - Depot"_s},
        AddressCase {"company_only",
            u"C1"_s, u"Acme"_s, {}, {}, false, true, u"Acme"_s, u"Acme - "_s},
        AddressCase {"location_only",
            {}, {}, u"L1"_s, u"Depot"_s, false, true, u": Depot"_s, u" - Depot"_s},
        AddressCase {"new_company",
            u"new_company_1"_s, u"Acme"_s, u"L1"_s, {}, false, false, u"Acme"_s, u"Acme - "_s},
        AddressCase {"new_location",
            u"C1"_s, u"Acme"_s, u"new_location_1"_s, {}, false, false, u"Acme"_s, u"Acme - "_s},
        AddressCase {"no_ids",
            {}, u"Acme"_s, {}, u"Depot"_s, true, false, u"Acme: Depot"_s, u"Empty"_s}),
    qor_test::CaseName());

// ---------------------------------------------------------------------------------------------
// BaseAddressIds and TransactionContract

TEST(BaseAddressIdsReader, RecordsTextsAndOtherValues)
{
    LogCapture capture;
    // Each member may be a plain id or a record, and a record is reduced to its id. The name
    // "Depot" is dropped, so writing gives back two plain ids.
    const BaseAddressIds ids = BaseAddressIds::fromDynamic(
        Json::parse(R"({"company": "C1", "location": {"_id": "L1", "name": "Depot"}})"));
    EXPECT_EQ(ids.company(), u"C1"_s);
    EXPECT_EQ(ids.location(), u"L1"_s);
    EXPECT_EQ(ids.toJson().dump(), R"({"company":"C1","location":"L1"})");

    // Values that are neither text nor record read as empty ids. Nothing is raised or logged, as
    // the count at the end confirms.
    const BaseAddressIds other
        = BaseAddressIds::fromJson(Json::parse(R"({"company": 12, "location": ["L1"]})"));
    EXPECT_EQ(other.company(), QString());
    EXPECT_EQ(other.location(), QString());

    // A nested record may carry its id under "id" as well as under "_id".
    const BaseAddressIds fromRecord
        = BaseAddressIds::fromJson(Json::parse(R"({"company": {"id": "C2"}, "location": "L2"})"));
    EXPECT_EQ(fromRecord.company(), u"C2"_s);
    EXPECT_EQ(fromRecord.location(), u"L2"_s);

    // A bare text cannot fill a pair of ids, so it gives the placeholder. BaseAddress::fromDynamic
    // differs here: it takes the text for both sides.
    EXPECT_TRUE(
        BaseAddressIds::fromDynamic(Json("C1")).isSameObject(BaseAddressIds::placeholder()));
    EXPECT_EQ(BaseAddressIds::placeholder().toJson().dump(), R"({"company":"","location":""})");
    EXPECT_EQ(capture.count(), 0);
}

TEST(TransactionContractReader, ReadsAndWrites)
{
    const TransactionContract contract = TransactionContract::fromDynamic(
        Json::parse(R"({"company": {"_id": "C1", "name": "Acme"}, "location": {"_id": "L1"}})"));
    EXPECT_EQ(contract.company().name(), u"Acme"_s);
    EXPECT_EQ(contract.location(), u"L1"_s);
    EXPECT_TRUE(contract.isNotEmpty());
    // The company is written in full but the location only as its id. The country NL was not in
    // the record; it is what an absent country reads as.
    EXPECT_EQ(contract.toJson().dump(),
        R"({"company":{"gln":"","status":"","_id":"C1","country":"NL","name":"Acme",)"
        R"("kvk":"","vat":"","streetAddress":"","postcode":"","city":"","expiredAt":"",)"
        R"("qord":"","createdAt":""},"location":"L1"})");

    // A location without a company is enough for the contract to count as not empty.
    const TransactionContract locationOnly
        = TransactionContract::fromJson(Json::parse(R"({"location": "L9"})"));
    EXPECT_EQ(locationOnly.location(), u"L9"_s);
    EXPECT_TRUE(locationOnly.isNotEmpty());

    const TransactionContract placeholder = TransactionContract::fromDynamic(Json());
    EXPECT_TRUE(placeholder.isSameObject(TransactionContract::placeholder()));
    EXPECT_TRUE(placeholder.isEmpty());
    // The placeholder contract holds the shared company placeholder, so identity checks work one
    // level down as well.
    EXPECT_TRUE(placeholder.company().isSameObject(Company::placeholder()));
}

// ---------------------------------------------------------------------------------------------
// Transporter

TEST(TransporterReader, ReadsAndWritesTheIds)
{
    LogCapture capture;
    const Transporter transporter = Transporter::fromDynamic(Json::parse(
        R"({"_id": "T0", "company": {"_id": "C1", "name": "Acme"},
            "location": {"_id": "L1", "name": "Depot"}, "note": "fragile"})"));
    EXPECT_EQ(transporter.note(), u"fragile"_s);
    EXPECT_TRUE(transporter.isNotEmpty());
    // The writer reduces both parties to their ids and leaves out the transporter's own id, T0.
    EXPECT_EQ(transporter.toJson().dump(), R"({"company":"C1","location":"L1","note":"fragile"})");
    // Asking for all data changes nothing for this type.
    EXPECT_EQ(transporter.toJson({.getAllData = true}).dump(), transporter.toJson().dump());
    EXPECT_EQ(transporter.toString(), u"Transporter{company: C1 - Acme, location: L1 - Depot}"_s);

    // Without a company the rest does not matter.
    const Transporter noCompany
        = Transporter::fromJson(Json::parse(R"({"_id": 5, "note": "ignored"})"));
    EXPECT_TRUE(noCompany.isSameObject(Transporter::placeholder()));
    EXPECT_TRUE(noCompany.isEmpty());
    EXPECT_EQ(noCompany.toJson().dump(), R"({"company":"","location":"","note":""})");
    EXPECT_TRUE(Transporter::fromDynamic(Json()).isSameObject(Transporter::placeholder()));
    // A text is not taken as an id here, unlike in Relation or BaseAddress.
    EXPECT_TRUE(Transporter::fromDynamic(Json("T1")).isSameObject(Transporter::placeholder()));
    // Covers the reads above: a good record, a missing company, a null and a text are all silent.
    EXPECT_EQ(capture.count(), 0);

    const BaseAddress address(serverCompany(), serverLocation());
    const Transporter fromAddress = Transporter::fromBaseAddress(address);
    // The factory hands over the address's own objects, so later identity checks against the
    // address still hold.
    EXPECT_TRUE(fromAddress.company().isSameObject(address.company()));
    EXPECT_TRUE(fromAddress.location().isSameObject(address.location()));
    EXPECT_EQ(fromAddress.note(), QString());
}

using TransporterBadRecord = entities_test::RecordTable;

// A fault in a record that does have a company member is caught by the reader: the caller gets the
// placeholder, and one message carries the record in its compact text form.
TEST_P(TransporterBadRecord, GivesThePlaceholderAndLogsOnce)
{
    LogCapture capture;
    const Json record = Json::parse(GetParam().record);
    EXPECT_TRUE(Transporter::fromDynamic(record).isSameObject(Transporter::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(u"Failed to map Transporter: "_s + json_read::textForm(record)))
        << capture.messages().join(u'|').toStdString();
}

// The "list_note" row has a null company and still logs, so the silent way out is for an absent
// company key, not for a null one. The bad note is then reached and reported.
INSTANTIATE_TEST_SUITE_P(Records, TransporterBadRecord,
    ::testing::Values(RecordCase {"numeric_id", R"({"company": "C1", "_id": 5})"},
        RecordCase {"numeric_note", R"({"company": "C1", "note": 7})"},
        RecordCase {"list_note", R"({"company": null, "note": ["n"]})"}),
    qor_test::CaseName());

// ---------------------------------------------------------------------------------------------
// TransactionReference

TEST(TransactionReferenceReader, ReadsWritesAndLogsAMissingId)
{
    // The id is read from "_id" but written as "id", and qord is held without being written.
    const TransactionReference reference
        = TransactionReference::fromDynamic(Json::parse(R"({"_id": "S1", "qord": "Q-12"})"));
    EXPECT_EQ(reference.id(), u"S1"_s);
    EXPECT_EQ(reference.qord(), u"Q-12"_s);
    EXPECT_TRUE(reference.isNotEmpty());
    EXPECT_EQ(reference.toJson().dump(), R"({"id":"S1"})");
    EXPECT_EQ(TransactionReference::placeholder().toJson().dump(), R"({"id":""})");
    EXPECT_FALSE(TransactionReference::placeholder().isNotEmpty());

    // Null and text are not records, so they give the placeholder without a message. The text "S1"
    // is not used as an id.
    LogCapture capture;
    EXPECT_TRUE(TransactionReference::fromDynamic(Json()).isSameObject(
        TransactionReference::placeholder()));
    EXPECT_TRUE(TransactionReference::fromDynamic(Json("S1"))
                    .isSameObject(TransactionReference::placeholder()));
    EXPECT_EQ(capture.count(), 0);

    // A missing id, an id of the wrong kind and a qord of the wrong kind are each enough to reject
    // the record, even when the id itself is good.
    for (const char *bad :
        {R"({"qord": "Q-12"})", R"({"_id": 4})", R"({"_id": "S1", "qord": 1})"}) {
        // Without this, the messages of earlier rounds would stay in the capture and loggedOnce
        // would no longer speak for this record alone.
        capture.clear();
        const Json record = Json::parse(bad);
        EXPECT_TRUE(TransactionReference::fromDynamic(record).isSameObject(
            TransactionReference::placeholder()));
        EXPECT_TRUE(capture.loggedOnce(
            u"Unable build EntityReference from: \""_s + json_read::textForm(record)))
            << bad;
        // The message has an opening quote before the record and ends with the record itself.
        // value(0) gives an empty text if nothing was logged, where first() must not be called on
        // an empty list.
        EXPECT_FALSE(capture.messages().value(0).endsWith(u'"')) << bad;
    }
}

// ---------------------------------------------------------------------------------------------
// TransactionCC

TEST(TransactionCCReader, ReadsEveryFieldAndWritesWithoutTheId)
{
    // The company is a full record and the location a plain id, so both ways of naming a party are
    // read in one go.
    const TransactionCC entry = TransactionCC::fromDynamic(Json::parse(R"({
        "_id": "cc1", "company": {"_id": "C1", "name": "Acme"}, "location": "L1",
        "item": "I1", "direction": "in", "auto": true, "items": ["I1", "I2"]})"));
    EXPECT_EQ(entry.id(), u"cc1"_s);
    EXPECT_EQ(entry.company().name(), u"Acme"_s);
    EXPECT_EQ(entry.location().id(), u"L1"_s);
    EXPECT_EQ(entry.item(), u"I1"_s);
    EXPECT_EQ(entry.direction(), u"in"_s);
    EXPECT_TRUE(entry.auto_());
    EXPECT_EQ(entry.items(), (QStringList {u"I1"_s, u"I2"_s}));
    EXPECT_TRUE(entry.isNotEmpty());
    // The entry's own id is left out and the parties shrink to their ids. The same text is
    // expected with getAllData.
    const std::string written
        = R"({"company":"C1","location":"L1","item":"I1","direction":"in","auto":true,)"
          R"("items":["I1","I2"]})";
    EXPECT_EQ(entry.toJson().dump(), written);
    EXPECT_EQ(entry.toJson({.getAllData = true}).dump(), written);
    // The printed label is CCShipment, not the class name, which matters when searching logs for
    // these entries.
    EXPECT_EQ(entry.toString(),
        u"CCShipment{company: Company{id: C1, name: Acme, gln: , kvk: , vat: , "
        "streetAddress: , postcode: , city: , country: NL, qorb: }, location: "
        "Location{id: L1, name: L1}}"_s);

    // A text gives the placeholder rather than an entry with that id, so nothing of "cc1" remains.
    const TransactionCC placeholder = TransactionCC::fromDynamic(Json("cc1"));
    EXPECT_TRUE(placeholder.isSameObject(TransactionCC::placeholder()));
    EXPECT_TRUE(placeholder.isEmpty());
    EXPECT_EQ(placeholder.toJson().dump(),
        R"({"company":"","location":"","item":"","direction":"","auto":false,"items":[]})");
}

// The items a record gives; none: the read raises.
using CCItemsCase = entities_test::RecordExpecting<std::optional<QStringList>>;

class TransactionCCItems : public ::testing::TestWithParam<CCItemsCase>
{
};

// An empty expectation means that the read must throw. The early return is needed because
// dereferencing an empty optional is undefined.
TEST_P(TransactionCCItems, ItemsAreReadOrRaise)
{
    const Json record = Json::parse(GetParam().record);
    if (!GetParam().expected) {
        EXPECT_THROW((void)TransactionCC::fromJson(record), EntityMappingError);
        return;
    }
    EXPECT_EQ(TransactionCC::fromJson(record).items(), *GetParam().expected);
}

// How strictly "items" is read depends on "item". With an item set, "items" must be a list of
// texts: absent, null, text or mixed lists raise. With item absent or null, the same bad values
// read as an empty list, so {"items": [1]} gives no items instead of an error.
INSTANTIATE_TEST_SUITE_P(Records, TransactionCCItems,
    ::testing::Values(
        CCItemsCase {"item_and_items",
            R"({"item": "I1", "items": ["I1", "I2"]})", QStringList {u"I1"_s, u"I2"_s}},
        CCItemsCase {"item_without_items", R"({"item": "I1"})", std::nullopt},
        CCItemsCase {"null_items", R"({"item": "I1", "items": null})", std::nullopt},
        CCItemsCase {"text_items", R"({"item": "I1", "items": "I1"})", std::nullopt},
        CCItemsCase {"numeric_entry", R"({"item": "I1", "items": ["I1", 2]})", std::nullopt},
        // Entries for the whole transaction keep the item ids they name.
        CCItemsCase {"whole_transaction",
            R"({"items": ["I1", "I2"]})", QStringList {u"I1"_s, u"I2"_s}},
        CCItemsCase {"null_item", R"({"item": null, "items": ["I3"]})", QStringList {u"I3"_s}},
        CCItemsCase {"text_items_for_all", R"({"items": "I1"})", QStringList {}},
        CCItemsCase {"numeric_entry_for_all", R"({"items": [1]})", QStringList {}},
        CCItemsCase {"empty_record", R"({})", QStringList {}}),
    qor_test::CaseName());

// These faults reach the caller even through fromDynamic; Transporter's fromDynamic would log and
// give a placeholder instead.
TEST(TransactionCCReader, OtherBadFieldsRaise)
{
    for (const char *bad : {R"({"_id": 1})", R"({"direction": 2})", R"({"auto": "yes"})",
             R"({"item": 3, "items": []})"})
        EXPECT_THROW((void)TransactionCC::fromDynamic(Json::parse(bad)), EntityMappingError) << bad;
}

TEST(TransactionCCFactories, CreateNewAndWithUpdatedValues)
{
    const Company company = serverCompany();
    const Location location = serverLocation();
    const TransactionCC entry = TransactionCC::createNew(company, location);
    // The id is "new-" followed by a local-style date and time. The fraction may have three or six
    // digits, so both 12:00:00.123 and 12:00:00.123456 match.
    static const QRegularExpression idForm(
        u"^new-\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}(\\d{3})?$"_s);
    EXPECT_TRUE(idForm.match(entry.id()).hasMatch()) << entry.id().toStdString();
    EXPECT_TRUE(entry.auto_());
    EXPECT_TRUE(entry.items().isEmpty());
    EXPECT_TRUE(entry.company().isSameObject(company));
    EXPECT_TRUE(entry.isNotEmpty());
    // Two entries made right after each other must still get different ids, although the id is
    // built from the time.
    EXPECT_NE(TransactionCC::createNew(company, location).id(), entry.id());

    // Only the item ids are given; the id, both parties and the auto flag have to carry over, the
    // parties as the same objects.
    const TransactionCC items
        = TransactionCC::withUpdatedValues(entry, {.itemIds = QStringList {u"I1"_s}});
    EXPECT_EQ(items.items(), QStringList {u"I1"_s});
    EXPECT_EQ(items.id(), entry.id());
    EXPECT_TRUE(items.company().isSameObject(company));
    EXPECT_TRUE(items.location().isSameObject(location));
    EXPECT_TRUE(items.auto_());

    // Starts from the already changed entry, so it also shows that a second update keeps the item
    // ids set by the first.
    const TransactionCC moved = TransactionCC::withUpdatedValues(
        items, {.company = Company::placeholder(), .location = Location::placeholder()});
    EXPECT_TRUE(moved.company().isSameObject(Company::placeholder()));
    EXPECT_TRUE(moved.location().isSameObject(Location::placeholder()));
    EXPECT_EQ(moved.items(), QStringList {u"I1"_s});
    // Without its parties the entry counts as empty, even though it still has an id and an item.
    EXPECT_TRUE(moved.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Attachment and Geolocation

TEST(AttachmentReader, EmptyRecordAndPlaceholderDate)
{
    // An empty record is accepted: texts become empty, the date becomes 1 January of year 0, and
    // both coordinates become 999. Since 999 lies outside either range, a missing position can
    // never pass for a valid one.
    const Attachment attachment = Attachment::fromJson(Json::object());
    EXPECT_EQ(attachment.uploadDate(), DateTime::local(0, 1, 1));
    EXPECT_EQ(attachment.location().longitude(), 999.0);
    EXPECT_EQ(attachment.location().latitude(), 999.0);
    EXPECT_FALSE(attachment.isLocationValid());
    const std::string empty
        = R"({"name":"","url":"","_id":"","ownerId":"","error":"",)"
          R"("uploadDate":"0000-01-01T00:00:00.000","location":{"longitude":999.0,"latitude":999.0}})";
    EXPECT_EQ(attachment.toJson().dump(), empty);
    // createNew and a value that is no record must write exactly what the empty record writes.
    EXPECT_EQ(Attachment::createNew().toJson().dump(), empty);
    EXPECT_EQ(Attachment::fromDynamic(Json("file")).toJson().dump(), empty);
}

TEST(AttachmentReader, ReadsEveryFieldAndWritesThemInOrder)
{
    const Attachment attachment = Attachment::fromDynamic(Json::parse(R"({
        "name": "cmr.pdf", "url": "https://files/cmr.pdf", "_id": "A1", "ownerId": "S1",
        "error": "E1", "uploadDate": "2024-05-06T13:45:12.123456",
        "location": {"longitude": 5, "latitude": 52.25}})"));
    // All six fraction digits are kept: .123456 is 123 milliseconds and 456 microseconds, and it
    // is written back unchanged.
    EXPECT_EQ(attachment.uploadDate(), DateTime::local(2024, 5, 6, 13, 45, 12, 123, 456));
    EXPECT_TRUE(attachment.isLocationValid());
    EXPECT_EQ(attachment.toJson().dump(),
        R"({"name":"cmr.pdf","url":"https://files/cmr.pdf","_id":"A1","ownerId":"S1",)"
        R"("error":"E1","uploadDate":"2024-05-06T13:45:12.123456",)"
        R"("location":{"longitude":5.0,"latitude":52.25}})");

    // Changing the owner makes a new attachment. The other fields come along and the original
    // keeps S1, as the last check shows.
    const Attachment owned = Attachment::withOwnerId(attachment, u"S2"_s);
    EXPECT_EQ(owned.ownerId(), u"S2"_s);
    EXPECT_EQ(owned.name(), u"cmr.pdf"_s);
    EXPECT_EQ(attachment.ownerId(), u"S1"_s);
}

TEST(AttachmentReader, BadRecordsRaise)
{
    // Month 13 is refused rather than rolled over into January of the next year.
    for (const char *bad : {R"({"uploadDate": "yesterday"})", R"({"uploadDate": 17})",
             R"({"uploadDate": "2024-13-01"})", R"({"name": 1})"})
        EXPECT_THROW((void)Attachment::fromDynamic(Json::parse(bad)), EntityMappingError) << bad;
}

TEST(GeolocationReader, NumbersOnly)
{
    // A coordinate of the wrong kind falls back to 999 by itself and does not raise; the good
    // latitude beside it is still read.
    const Geolocation location
        = Geolocation::fromJson(Json::parse(R"({"longitude": "5", "latitude": 52})"));
    EXPECT_EQ(location.longitude(), 999.0);
    EXPECT_EQ(location.latitude(), 52.0);
    // A true is not taken for the number 1.
    EXPECT_EQ(Geolocation::fromJson(Json::parse(R"({"latitude": true})")).latitude(), 999.0);
    EXPECT_TRUE(Geolocation::fromDynamic(Json(5)).isSameObject(Geolocation::placeholder()));
    EXPECT_EQ(Geolocation(4.5, -3).toJson().dump(), R"({"longitude":4.5,"latitude":-3.0})");
}

struct PositionCase
{
    const char *name;
    double longitude;
    double latitude;
    bool valid;
};

class GeolocationValidity : public ::testing::TestWithParam<PositionCase>
{
};

// Builds the position directly instead of from JSON, because NaN and infinity cannot be written as
// JSON numbers.
TEST_P(GeolocationValidity, RealPositionsOnly)
{
    const Geolocation location(GetParam().longitude, GetParam().latitude);
    EXPECT_EQ(location.isValid(), GetParam().valid);
}

// Comparisons with NaN are false, so a check that only asks whether a value is too small or too
// large would let it through. These rows guard the range check against being turned round that
// way.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// The limits themselves belong to the range: -180 and 90 are valid, while 180.5 and -90.5 are not.
// Both coordinates must be in range, so a good longitude of 5 does not save a latitude of 999.
INSTANTIATE_TEST_SUITE_P(Positions, GeolocationValidity,
    ::testing::Values(PositionCase {"europe", 5.1, 52.1, true}, PositionCase {"origin", 0, 0, true},
        // East of 90 degrees is still on the globe.
        PositionCase {"east_of_90", 151.2, -33.9, true}, PositionCase {"corner", -180, 90, true},
        PositionCase {"longitude_beyond", 180.5, 0, false},
        PositionCase {"latitude_beyond", 0, -90.5, false},
        PositionCase {"both_beyond", 999, 999, false},
        PositionCase {"latitude_far_beyond", 5, 999, false},
        PositionCase {"longitude_nan", notANumber, 0, false},
        PositionCase {"latitude_nan", 0, notANumber, false},
        PositionCase {"longitude_infinite", infinite, 0, false}),
    qor_test::CaseName());
