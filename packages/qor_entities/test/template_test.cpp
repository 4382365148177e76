/*
 * Checks how Template is read from JSON, written back, and made from other entities. Reading has
 * two entry points: Template::fromJson raises EntityMappingError on a bad record, while
 * Template::fromDynamic turns the same error into a placeholder and one log line. The editing
 * tests pass a source template with a field map, a new name or a returned transaction through the
 * factory functions, then compare the result with the source. Where a part has to be shared and
 * not rebuilt, they compare object identity with isSameObject. The sample records are constants or
 * made per call, so the tests do not depend on their order.
 */
#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/template.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "entity_records.h"
#include "record_cases.h"

using namespace Qt::StringLiterals;
using entities_test::record;
using entities_test::RecordCase;
using entities_test::serverAddress;

namespace {

// Parties appear here in both accepted forms, as plain id text (receiver) and as nested records
// (sender), so one read covers both. The null under linkedTransactions reads as an empty list,
// although a real list under that key is refused. The reading, writing and withChanges tests all
// rely on these values, so a change here has to be carried into their expectations.
const char *const kFullTemplate = R"({
    "_id": "T7", "name": "Weekly", "type": "inbound", "amount": 4, "cmrbol": "CMR1",
    "note": "n", "number": "N1", "orderNumber": "O1", "purchaseReference": "P1",
    "transportNumber": "TR1", "transportStopNumber": "2",
    "createdAt": "2024-01-02T03:04:05Z", "updatedAt": "2024-01-03T00:00:00Z", "value": 3,
    "contractualParty": {"company": "C3", "location": "L3"},
    "sender": {"company": {"_id": "C1", "name": "Acme"}, "location": {"_id": "L1"}},
    "receiver": {"company": "C2", "location": "L2"},
    "altDeparture": {"company": {"_id": "C6"}, "location": {"_id": "L6"}},
    "altArrival": {"company": {"_id": "C8"}, "location": {"_id": "L8"}},
    "transporter": {"company": {"_id": "C4"}, "location": {"_id": "L4"}, "note": "by night"},
    "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}],
    "cc": [{"_id": "cc1", "company": "C5", "location": "L5"}],
    "attachments": [{"_id": "at1", "name": "a.pdf", "uploadDate": "2024-01-02T00:00:00Z"}],
    "linkedTransactions": null
})";

/// Whether `t` is a placeholder by what it holds: each one is made anew.
::testing::AssertionResult isTemplatePlaceholder(const Template &t)
{
    // Identity cannot be used because two placeholders are different objects. The id is checked
    // apart since toJson leaves it out, and the type since a placeholder is written as INBOUND,
    // just like an inbound template. The creation time is not written either, so two placeholders
    // made at different moments still compare equal.
    if (t.id().isEmpty() && t.type() == TransactionTypes::placeholder
        && t.toJson() == Template::placeholder().toJson())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not a placeholder: " << t.toJson().dump();
}

// Gives a template with nothing but an id; the other fields take the reader's defaults, among them
// the outbound type.
Template withId(const char *id)
{
    Json value = Json::object();
    value["_id"] = id;
    return Template::fromJson(value);
}

// The four addresses use different ids so that a swap of sender and receiver, or of departure and
// arrival, shows up. The note and the attachment are there to prove that a return template leaves
// them behind.
Transaction shipment()
{
    return Transaction::fromJson(record(R"({
        "_id": "S1", "updatedAt": "2024-05-06T13:45:12Z", "qord": "SH123", "type": "outbound",
        "note": "not copied",
        "sender": {"company": "C1", "location": "L1"},
        "receiver": {"company": "C2", "location": "L2"},
        "altDeparture": {"company": "C6", "location": "L6"},
        "altArrival": {"company": "C8", "location": "L8"},
        "transporter": {"company": {"_id": "C4"}, "location": {"_id": "L4"}},
        "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}],
        "cc": [{"_id": "cc1", "company": "C5", "location": "L5"}],
        "attachments": [{"_id": "at1"}]})"),
        ApiResources::shipment);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Kinds

struct KindCase
{
    // Serves both as the id under test and as the source of the test name. It may be empty but not
    // null, because the test reads its first character.
    const char *id;
    bool local;
    bool isDefault;
    bool customer;
};

class TemplateKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(TemplateKind, FollowsTheId)
{
    // The kind is derived from the id alone, so a record without any other field is enough.
    const Template t = withId(GetParam().id);
    EXPECT_EQ(t.isLocalTemplate(), GetParam().local);
    EXPECT_EQ(t.isDefaultTemplate(), GetParam().isDefault);
    EXPECT_EQ(t.isCustomerTemplate(), GetParam().customer);
    // Only the empty text starts with the terminator, so this expects isNotEmpty to be false for
    // that one row.
    EXPECT_EQ(t.isNotEmpty(), *GetParam().id != '\0');
}

// At most one kind is true per row, and the empty id has none. Matching is case-sensitive:
// outboundShipment is a default template, while OutboundShipment counts as a customer's. The
// prefixes edit_ and draft_ make an id local. GoogleTest accepts only letters, digits and
// underscores in names, so the namer has to turn these ids, with their dots and colons, into legal
// and distinct ones.
INSTANTIATE_TEST_SUITE_P(Ids, TemplateKind,
    ::testing::Values(KindCase {"outboundShipment", false, true, false},
        KindCase {"placeholder", false, true, false},
        KindCase {"OutboundShipment", false, false, true},
        KindCase {"edit_65f0a1", true, false, false},
        KindCase {"draft_2024-05-06T13:45:12.123", true, false, false},
        KindCase {"65f0a1", false, false, true}, KindCase {"", false, false, false}),
    qor_test::NameBy<&KindCase::id>());

// ---------------------------------------------------------------------------------------------
// Reading

TEST(TemplateReader, ReadsAFullRecord)
{
    // Starts before the read so that the final count covers everything fromJson might log.
    LogCapture capture;
    const Template t = Template::fromJson(record(kFullTemplate));
    EXPECT_EQ(t.id(), u"T7"_s);
    EXPECT_EQ(t.name(), u"Weekly"_s);
    EXPECT_EQ(t.type(), TransactionTypes::inboundShipment);
    EXPECT_EQ(t.amount(), 4);
    EXPECT_EQ(t.cmrbol(), u"CMR1"_s);
    EXPECT_EQ(t.note(), u"n"_s);
    EXPECT_EQ(t.number(), u"N1"_s);
    EXPECT_EQ(t.orderNumber(), u"O1"_s);
    EXPECT_EQ(t.purchaseReference(), u"P1"_s);
    EXPECT_EQ(t.transportNumber(), u"TR1"_s);
    EXPECT_EQ(t.transportStopNumber(), u"2"_s);
    // The input has whole seconds; the text form adds the milliseconds as .000.
    EXPECT_EQ(t.createdAt().toIso8601String(), u"2024-01-02T03:04:05.000Z"_s);
    // A name is available here because the sender's company is a nested record; the receiver gives
    // just an id.
    EXPECT_EQ(t.sender().company().name(), u"Acme"_s);
    EXPECT_EQ(t.receiver().company().id(), u"C2"_s);
    EXPECT_EQ(t.altDeparture().location().id(), u"L6"_s);
    EXPECT_EQ(t.altArrival().location().id(), u"L8"_s);
    EXPECT_EQ(t.transporter().note(), u"by night"_s);
    // Asserted, not expected, so that the test stops before first() is called on an empty list.
    ASSERT_EQ(t.content().size(), 1);
    EXPECT_EQ(t.content().first().id(), u"line1"_s);
    ASSERT_EQ(t.cc().size(), 1);
    ASSERT_EQ(t.attachments().size(), 1);
    EXPECT_TRUE(t.linkedTransactions().isEmpty());
    EXPECT_TRUE(t.references().isEmpty());
    EXPECT_TRUE(t.isCustomerTemplate());
    EXPECT_EQ(capture.count(), 0) << capture.messages().join(u'\n').toStdString();
}

// Letter case does not matter for the type, and both an unknown word and a missing type fall back
// to outbound. Only a value that is not text, such as 1, fails the record.
TEST(TemplateReader, ReadsTheDirectionAsForAShipment)
{
    EXPECT_EQ(Template::fromJson(record(R"({"type": "INBOUND"})")).type(),
        TransactionTypes::inboundShipment);
    EXPECT_EQ(Template::fromJson(record(R"({"type": "request"})")).type(),
        TransactionTypes::outboundShipment);
    // Taken before the read, because a record without createdAt is dated at the moment it is read.
    const DateTime before = DateTime::now();
    const Template bare = Template::fromJson(Json::object());
    EXPECT_EQ(bare.type(), TransactionTypes::outboundShipment);
    EXPECT_FALSE(bare.createdAt().isBefore(before));
    EXPECT_TRUE(bare.sender().isSameObject(BaseAddress::placeholder()));
}

using TemplateMalformed = entities_test::RecordTable;

// Reads one record both ways. The capture spans both calls, so a count of one also shows that
// fromJson raises without logging and that the line comes from fromDynamic.
TEST_P(TemplateMalformed, GivesThePlaceholderAndOneLogLine)
{
    LogCapture capture;
    const Json value = Json::parse(GetParam().record);
    EXPECT_THROW((void)Template::fromJson(value), EntityMappingError);
    EXPECT_TRUE(isTemplatePlaceholder(Template::fromDynamic(value)));
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.messages().first().contains(u"Can not map template: "_s))
        << capture.messages().first().toStdString();
}

// Absent fields are fine, so the one field in a record is what makes it fail. Numbers given as
// text are not converted: "4" is no amount and "3" no value. Even an empty linkedTransactions list
// is refused, whereas null is accepted.
INSTANTIATE_TEST_SUITE_P(Records, TemplateMalformed,
    ::testing::Values(RecordCase {"NumericName", R"({"name": 5})"},
        RecordCase {"TextAmount", R"({"amount": "4"})"}, RecordCase {"CcNotAList", R"({"cc": {}})"},
        RecordCase {"TextValue", R"({"value": "3"})"},
        RecordCase {"BadCreatedAt", R"({"createdAt": "monday"})"},
        RecordCase {"BadUpdatedAt", R"({"updatedAt": "monday"})"},
        RecordCase {"NumericType", R"({"type": 1})"},
        RecordCase {"LinkedTransactions", R"({"linkedTransactions": []})"},
        // Unlike a transaction, a template refuses the whole record for one bad entry.
        RecordCase {"BadCarbonCopy", R"({"cc": [{"_id": "cc1", "item": "i"}]})"},
        RecordCase {"BadAttachment", R"({"attachments": [{"uploadDate": "monday"}]})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TemplateReader, TheErrorTextFollowsThePrefix)
{
    LogCapture capture;
    (void)Template::fromDynamic(record(R"({"cc": [{"_id": "cc1", "item": "i"}]})"));
    // The cc entry has an item but no items list, and that cause has to follow the prefix directly
    // in the same line.
    EXPECT_TRUE(capture.loggedOnce(u"Can not map template: items is missing"_s));
    // Drops the line just checked, so the count below concerns the loop alone.
    capture.clear();
    // Values that are not records give the placeholder without a log line, unlike a record with a
    // bad field.
    for (const Json &value : {Json(), Json(1), Json("T7"), Json::array()})
        EXPECT_TRUE(isTemplatePlaceholder(Template::fromDynamic(value)));
    EXPECT_EQ(capture.count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(TemplateWriter, WritesAFullTemplateInKeyOrder)
{
    const Template t = Template::fromJson(record(kFullTemplate));
    // Shows what is left out as well: the template's own _id, amount, value, both dates and the
    // contractual party are not written, nor is the _id of the cc entry. Parties shrink to plain
    // ids. An attachment without a location gets 999.0 for both coordinates.
    Json expected = record(R"({
        "type": "INBOUND",
        "cc": [{"company": "C5", "location": "L5", "item": "", "direction": "", "auto": false,
                "items": []}],
        "linkedShipments": [],
        "content": "see below",
        "attachments": [{"name": "a.pdf", "url": "", "_id": "at1", "ownerId": "", "error": "",
                         "uploadDate": "2024-01-02T00:00:00.000Z",
                         "location": {"longitude": 999.0, "latitude": 999.0}}],
        "receiver": {"company": "C2", "location": "L2"},
        "sender": {"company": "C1", "location": "L1"},
        "name": "Weekly", "note": "n", "number": "N1", "cmrbol": "CMR1", "orderNumber": "O1",
        "transportNumber": "TR1", "purchaseReference": "P1", "transportStopNumber": "2",
        "transporter": {"company": "C4", "location": "L4", "note": "by night"},
        "altArrival": {"location": "L8", "company": "C8", "country": "NL", "contactPerson": ""},
        "altDeparture": {"location": "L6", "company": "C6", "country": "NL", "contactPerson": ""}
    })");
    expected["content"] = Json::array({t.content().first().toJson()});
    // Compares text and not values, because a comparison of values could miss a difference in key
    // order.
    EXPECT_EQ(t.toJson().dump(2), expected.dump(2));
}

// The bounds are inclusive, so the test holds even if the clock does not advance between two
// calls.
TEST(TemplatePlaceholder, IsMadeAtEachCallAtTheTimeOfTheCall)
{
    const DateTime before = DateTime::now();
    const Template placeholder = Template::placeholder();
    EXPECT_FALSE(placeholder.isSameObject(Template::placeholder()));
    EXPECT_LE(before.microsecondsSinceEpoch(), placeholder.createdAt().microsecondsSinceEpoch());
    EXPECT_LE(
        placeholder.createdAt().microsecondsSinceEpoch(), DateTime::now().microsecondsSinceEpoch());
}

// The lists are written even when empty, while placeholder parties and empty texts are omitted
// with their keys.
TEST(TemplateWriter, WritesThePlaceholderWithOnlyTheFixedKeys)
{
    EXPECT_EQ(Template::placeholder().toJson().dump(),
        R"({"type":"INBOUND","cc":[],"linkedShipments":[],"content":[],"attachments":[]})");
}

TEST(TemplateWriter, ConditionalKeys)
{
    // A party made on this device is written; a stop number without transport number is not.
    const BaseAddress local
        = BaseAddress::fromDynamic(record(R"({"name": "New Co", "city": "Gent"})"));
    // The stop number is set without a transport number, so neither key may appear. Fields missing
    // from the map stay placeholders or empty and are omitted too.
    const Json written = Template::fromEntityFieldMap(DateTime::now(),
        {{TransactionFields::sender, local},
            {TransactionFields::receiver, serverAddress("C2", "L2")},
            {TransactionFields::transportStopNumber, u"3"_s}},
        u"x"_s, {}, TransactionTypes::outboundShipment)
                             .toJson();
    ASSERT_TRUE(written.contains("sender"));
    // The record gave no id, so the expected one is taken from the address object.
    EXPECT_EQ(written["sender"]["company"], local.company().id().toStdString());
    EXPECT_FALSE(written.contains("transportNumber"));
    EXPECT_FALSE(written.contains("transportStopNumber"));
    EXPECT_FALSE(written.contains("transporter"));
    EXPECT_FALSE(written.contains("altArrival"));
    EXPECT_FALSE(written.contains("name"));
    EXPECT_EQ(written["type"], "OUTBOUND");
}

// ---------------------------------------------------------------------------------------------
// Making templates

TEST(TemplateEditing, MakesALocalCopyOfSharedTemplates)
{
    // A value must have exactly the type its field expects: qint64 for the amount, double for the
    // value. A plain literal of another type would raise, as the test for wrong kinds shows.
    const TransactionFieldMap changes {
        {TransactionFields::sender, serverAddress("C1", "L1")},
        {TransactionFields::receiver, serverAddress("C2", "L2")},
        {TransactionFields::note, u"edited"_s},
        {TransactionFields::amount, qint64(3)},
        {TransactionFields::value, 1.5},
        {TransactionFields::status, TransactionStatuses::completed},
    };
    const DateTime before = DateTime::now();

    // Editing a default template starts a draft with a new id and a new creation time. Only the
    // prefix is checked, since the rest of the id differs from run to run.
    const Template draft = Template::withEntityFieldMap(withId("outboundShipment"), changes);
    EXPECT_TRUE(draft.id().startsWith(u"draft_"_s));
    EXPECT_TRUE(draft.isLocalTemplate());
    EXPECT_FALSE(draft.createdAt().isBefore(before));
    EXPECT_EQ(draft.note(), u"edited"_s);
    EXPECT_EQ(draft.amount(), 3);

    // Has an old date, a note and a transporter, to show which of them survive the edit.
    const Template customer = Template::fromJson(
        record(R"({"_id": "T7", "name": "Weekly", "type": "inbound", "note": "old",
                   "createdAt": "2024-01-02T03:04:05Z",
                   "transporter": {"company": {"_id": "C4"}}})"));
    // Editing a customer template puts edit_ before the id, so T7 becomes edit_T7. Name and type
    // come from the source, the other fields from the map or their defaults, and the creation time
    // is renewed.
    const Template edited = Template::withEntityFieldMap(customer, changes);
    EXPECT_EQ(edited.id(), u"edit_T7"_s);
    EXPECT_FALSE(edited.createdAt().isBefore(before));
    EXPECT_EQ(edited.name(), u"Weekly"_s);
    EXPECT_EQ(edited.type(), TransactionTypes::inboundShipment);
    EXPECT_EQ(edited.note(), u"edited"_s);
    EXPECT_EQ(edited.sender().company().id(), u"C1"_s);
    // Only the map's fields are carried over.
    EXPECT_TRUE(edited.transporter().isSameObject(Transporter::placeholder()));
    EXPECT_EQ(edited.cmrbol(), QString());

    // The source is already local, so its id and creation time are kept; the prefix is not added
    // twice as in edit_edit_T7.
    const Template again = Template::withEntityFieldMap(edited, {});
    EXPECT_EQ(again.id(), u"edit_T7"_s);
    EXPECT_EQ(again.createdAt().toIso8601String(), edited.createdAt().toIso8601String());
    // A map without parties leaves the placeholder addresses.
    EXPECT_TRUE(again.sender().isSameObject(BaseAddress::placeholder()));
    EXPECT_TRUE(again.receiver().isSameObject(BaseAddress::placeholder()));
}

// Nothing is converted between kinds: 1.0 is a double and no amount, "1" is text and no value, and
// the id C2 is no address.
TEST(TemplateEditing, RaisesOnAValueOfTheWrongKind)
{
    const Template source = withId("T7");
    EXPECT_THROW((void)Template::withEntityFieldMap(source, {{TransactionFields::amount, 1.0}}),
        EntityMappingError);
    EXPECT_THROW((void)Template::withEntityFieldMap(source, {{TransactionFields::value, u"1"_s}}),
        EntityMappingError);
    EXPECT_THROW(
        (void)Template::withEntityFieldMap(source, {{TransactionFields::receiver, u"C2"_s}}),
        EntityMappingError);
}

TEST(TemplateEditing, WithChangesKeepsTheSkeletonAndClearsTheRest)
{
    const Template source = Template::fromJson(record(kFullTemplate));
    // An empty name means that the source's name is kept.
    const Template renamed = Template::withChanges(source, {});
    EXPECT_EQ(renamed.name(), u"Weekly"_s);
    EXPECT_EQ(renamed.id(), u"T7"_s);
    EXPECT_EQ(renamed.type(), TransactionTypes::inboundShipment);
    EXPECT_EQ(renamed.createdAt().toIso8601String(), source.createdAt().toIso8601String());
    // Parties are passed on as the same objects, not as equal copies.
    EXPECT_TRUE(renamed.sender().isSameObject(source.sender()));
    EXPECT_TRUE(renamed.receiver().isSameObject(source.receiver()));
    EXPECT_TRUE(renamed.altArrival().isSameObject(source.altArrival()));
    EXPECT_TRUE(renamed.altDeparture().isSameObject(source.altDeparture()));
    EXPECT_TRUE(renamed.transporter().isSameObject(source.transporter()));
    EXPECT_EQ(renamed.content().size(), 1);
    EXPECT_EQ(renamed.cc().size(), 1);
    EXPECT_EQ(renamed.attachments().size(), 1);
    // The source has amount 4 and filled texts, so these checks prove a reset. Qt treats null and
    // empty strings as equal, so either would pass for the texts.
    EXPECT_EQ(renamed.amount(), 0);
    for (const QString &text :
        {renamed.cmrbol(), renamed.note(), renamed.number(), renamed.orderNumber(),
            renamed.purchaseReference(), renamed.transportNumber(), renamed.transportStopNumber()})
        EXPECT_EQ(text, QString());

    // The first source has no linked transactions or references. A return template has one of
    // each, so only here can clearing them be seen.
    const Template returned
        = Template::fromReturnedTransaction(shipment(), TransactionTypes::inboundShipment);
    const Template cleared = Template::withChanges(returned, u"Back"_s);
    EXPECT_EQ(cleared.name(), u"Back"_s);
    EXPECT_TRUE(cleared.linkedTransactions().isEmpty());
    EXPECT_TRUE(cleared.references().isEmpty());
}

// The id and name are built from the transaction's qord, SH123, not from its id S1. The type is
// the one passed in; the source itself is outbound.
TEST(TemplateReturn, SwapsThePartiesAndRefersToTheTransaction)
{
    const Transaction source = shipment();
    const Template t = Template::fromReturnedTransaction(source, TransactionTypes::inboundShipment);
    EXPECT_EQ(t.id(), u"new-returned-SH123"_s);
    EXPECT_EQ(t.name(), u"Return of SH123"_s);
    EXPECT_EQ(t.type(), TransactionTypes::inboundShipment);
    EXPECT_TRUE(t.sender().isSameObject(source.receiver()));
    EXPECT_TRUE(t.receiver().isSameObject(source.sender()));
    // The alternative addresses change places as well: the old arrival C8 becomes the departure,
    // and C6 the arrival.
    EXPECT_TRUE(t.altDeparture().isSameObject(source.altArrival()));
    EXPECT_TRUE(t.altArrival().isSameObject(source.altDeparture()));
    EXPECT_TRUE(t.transporter().isSameObject(source.transporter()));
    ASSERT_EQ(t.content().size(), 1);
    EXPECT_TRUE(t.content().first().isSameObject(source.content().first()));
    ASSERT_EQ(t.cc().size(), 1);
    // Attachments stay behind with the shipment, while the content and cc are taken over.
    EXPECT_TRUE(t.attachments().isEmpty());
    // The transaction is recorded twice: as a reference with its id and qord, and as a linked
    // transaction that is the object itself.
    ASSERT_EQ(t.references().size(), 1);
    EXPECT_EQ(t.references().first().id(), u"S1"_s);
    EXPECT_EQ(t.references().first().qord(), u"SH123"_s);
    ASSERT_EQ(t.linkedTransactions().size(), 1);
    EXPECT_TRUE(t.linkedTransactions().first().isSameObject(source));
    EXPECT_EQ(t.note(), QString());
    EXPECT_EQ(t.amount(), 0);
    // A return template is a customer template by its id, so editing it makes an edit_ copy.
    EXPECT_TRUE(t.isCustomerTemplate());
    // Linked transactions are written as a list of bare ids, under the key linkedShipments.
    EXPECT_EQ(t.toJson()["linkedShipments"].dump(), R"(["S1"])");
}
