/*
 * Checks how a Transaction is read from JSON, written back, created, changed and asked for derived
 * values. Most tests merge a few members into a minimal record, read it for a given resource kind
 * and compare the getters or the output of toJson; table-driven suites do the same for words,
 * dates and malformed records. Two ways of reading run through the tests: fromJson throws on a
 * record it can't read, while fromDynamic gives a placeholder and may log a line. A LogCapture
 * therefore has to exist before the read whose lines it counts. Objects are often compared by
 * identity with isSameObject, because two reads of equal data give two distinct objects.
 */
#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/transaction.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "entity_records.h"
#include "record_cases.h"

using namespace Qt::StringLiterals;
using entities_test::record;
using entities_test::serverAddress;

namespace {

// Shared by the reading, writing and changing tests, so a value changed here must be changed in
// their expectations too. It mixes the accepted shapes on purpose: a party's company and location
// come as bare ids or as objects, and linkedShipments holds one object and one bare id. Both
// "request" and "shipment" are present so that their precedence can be checked.
const char *const kFullRecord = R"({
    "_id": "T1", "updatedAt": "2024-05-06T13:45:12.123Z", "name": "Run", "date": "05-03-2024",
    "cmrbol": "CMR1", "note": "Fragile", "number": "N1", "orderNumber": "O1",
    "purchaseReference": "P1", "transportNumber": "TR1", "transportStopNumber": "3",
    "amount": 7, "status": "IN_TRANSIT", "qord": "SH100", "type": "INBOUND", "value": 12,
    "createdBy": {"company": "C9", "location": {"_id": "L9"}},
    "request": {"_id": "R1", "qord": "SR5"},
    "shipment": {"_id": "S1", "qord": "SH9"},
    "logs": [{"date": "2024-05-06T10:00:00Z", "code": "CREATED", "reason": "r"}],
    "contractualParty": {"company": {"_id": "C3", "name": "Payer"}, "location": "L3"},
    "sender": {"company": {"_id": "C1", "name": "Acme", "country": "BE"},
               "location": {"_id": "L1", "name": "Depot"}},
    "receiver": {"company": "C2", "location": "L2"},
    "altDeparture": {"company": {"_id": "C6"}, "location": {"_id": "L6"}},
    "altArrival": {"streetAddress": "Dock 4", "city": "Gent", "postcode": "9000", "name": "Quay"},
    "transporter": {"company": {"_id": "C4"}, "location": {"_id": "L4"}, "note": "by night"},
    "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}],
    "linkedShipments": [{"_id": "A", "updatedAt": "2024-05-01T08:00:00Z", "type": "outbound"},
                        "B"],
    "cc": [{"_id": "cc1", "company": "C5", "location": "L5", "auto": true, "items": ["c1"]}],
    "attachments": [{"_id": "at1", "name": "photo.jpg", "url": "https://files/p.jpg",
                     "uploadDate": "2024-05-06T10:00:00Z"}],
    "previousState": {"_id": "T1", "updatedAt": "2024-05-05T10:00:00Z", "status": "new"},
    "_me": {"can": {"accept": true, "delete": true, "confirm": false},
            "is": {"sender": true}}
})";

/// The smallest readable record, with `extra` merged in.
Json minimalRecord(const Json &extra = Json::object())
{
    // Both members are required: the malformed cases further down show that leaving out either one
    // makes fromJson throw.
    Json value = record(R"({"_id": "T1", "updatedAt": "2024-05-06T13:45:12Z"})");
    // The merge is shallow and `extra` wins. A given "_id" of "renewal-7" replaces "T1", and a
    // nested object replaces the earlier value as a whole.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        value[it.key()] = it.value();
    return value;
}

/// Whether `t` is a placeholder by what it holds: each one is made anew, so none is the object
/// of another.
::testing::AssertionResult isPlaceholder(const Transaction &t)
{
    // Comparing the JSON with that of another new placeholder works because toJson writes neither
    // the id nor the update time, the two values in which placeholders differ.
    if (t.type() == TransactionTypes::placeholder && t.isEmpty() && t.name().isEmpty()
        && t.id().startsWith(u"new_"_s) && t.toJson() == Transaction::placeholder().toJson())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "not a placeholder: " << t.id().toStdString() << ' ' << t.toJson().dump();
}

// Keeps the order of the list, so a comparison with the result checks the order of the links as
// well as their ids.
QStringList idsOf(const QList<Transaction> &transactions)
{
    QStringList ids;
    for (const Transaction &transaction : transactions)
        ids << transaction.id();
    return ids;
}

// Every call reads a record anew, so two calls with the same id give two objects with equal
// fields. The test for unique lines depends on this.
ItemContents line(const char *id)
{
    Json value = record(R"({"coreItem": "c1", "quantity": 1})");
    value["_id"] = id;
    return ItemContents::fromDynamic(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading

TEST(TransactionReader, ReadsEveryFieldOfAFullRecord)
{
    // Opened before the read, because the count at the end must be zero: a full record has to be
    // read without skipping or reporting anything.
    LogCapture capture;
    // The resource kind takes part in reading the type. The same "INBOUND" gives inboundShipment
    // here but shipRequest for ApiResources::request.
    const Transaction t = Transaction::fromJson(record(kFullRecord), ApiResources::shipment);
    EXPECT_EQ(t.id(), u"T1"_s);
    EXPECT_EQ(t.updatedAt().toIso8601String(), u"2024-05-06T13:45:12.123Z"_s);
    EXPECT_EQ(t.name(), u"Run"_s);
    EXPECT_EQ(t.date(), u"05-03-2024"_s);
    EXPECT_EQ(t.cmrbol(), u"CMR1"_s);
    EXPECT_EQ(t.note(), u"Fragile"_s);
    EXPECT_EQ(t.number(), u"N1"_s);
    EXPECT_EQ(t.orderNumber(), u"O1"_s);
    EXPECT_EQ(t.purchaseReference(), u"P1"_s);
    EXPECT_EQ(t.transportNumber(), u"TR1"_s);
    EXPECT_EQ(t.transportStopNumber(), u"3"_s);
    EXPECT_EQ(t.qord(), u"SH100"_s);
    EXPECT_EQ(t.amount(), 7);
    EXPECT_EQ(t.value(), 12.0);
    // The record has neither autoProcess nor hasChildren, so both take their default of false.
    EXPECT_FALSE(t.autoProcess());
    EXPECT_FALSE(t.hasChildren());
    EXPECT_EQ(t.status(), TransactionStatuses::inTransit);
    EXPECT_EQ(t.type(), TransactionTypes::inboundShipment);
    // The company is a bare text in the record and the location an object with an "_id"; both
    // forms come down to the id.
    EXPECT_EQ(t.createdBy().company(), u"C9"_s);
    EXPECT_EQ(t.createdBy().location(), u"L9"_s);
    // "request" wins over "shipment".
    EXPECT_EQ(t.reference().id(), u"R1"_s);
    EXPECT_EQ(t.reference().qord(), u"SR5"_s);
    // ASSERT instead of EXPECT, since first() on an empty list is undefined; the test has to stop
    // here when the size is wrong. The other list checks below do the same.
    ASSERT_EQ(t.logs().size(), 1);
    EXPECT_EQ(t.logs().first().reason(), u"r"_s);
    EXPECT_EQ(t.contractualParty().company().name(), u"Payer"_s);
    EXPECT_EQ(t.sender().company().name(), u"Acme"_s);
    // The location was given as the bare text "L2", which becomes the id of a location object.
    EXPECT_EQ(t.receiver().location().id(), u"L2"_s);
    EXPECT_EQ(t.altDeparture().company().id(), u"C6"_s);
    EXPECT_EQ(t.altArrival().location().streetAddress(), u"Dock 4"_s);
    EXPECT_EQ(t.transporter().note(), u"by night"_s);
    ASSERT_EQ(t.content().size(), 1);
    EXPECT_EQ(t.content().first().id(), u"line1"_s);
    // The line carries no update time of its own and takes over that of the transaction around it.
    EXPECT_EQ(t.content().first().updatedAt().toIso8601String(), t.updatedAt().toIso8601String());
    EXPECT_EQ(idsOf(t.linkedShipments()), (QStringList {u"A"_s, u"B"_s}));
    // Linked transactions are read with the resource kind of the outer one, so "outbound" gives a
    // shipment type and not a request type.
    EXPECT_EQ(t.linkedShipments().first().type(), TransactionTypes::outboundShipment);
    ASSERT_EQ(t.cc().size(), 1);
    EXPECT_EQ(t.cc().first().company().id(), u"C5"_s);
    ASSERT_EQ(t.attachments().size(), 1);
    EXPECT_EQ(t.attachments().first().name(), u"photo.jpg"_s);
    ASSERT_TRUE(t.previousState().has_value());
    // The word "new" reads as created.
    EXPECT_EQ(t.previousState()->status(), TransactionStatuses::created);
    // An earlier state without a type gets the shipment default, outboundShipment. It does not
    // inherit inboundShipment from the transaction that holds it.
    EXPECT_EQ(t.previousState()->type(), TransactionTypes::outboundShipment);
    // "confirm" is present but false, so it adds no entry; the two true entries keep the order of
    // the record.
    EXPECT_EQ(
        t.permissions(), (QList {TransactionPermissions::accept, TransactionPermissions::delete_}));
    EXPECT_EQ(t.roles(), QList {TransactionRoles::sender});

    // The "accept" permission shows up as canApprove. canConfirm is false because the record says
    // so, and the last three are false because the record does not name them.
    EXPECT_TRUE(t.canApprove());
    EXPECT_TRUE(t.canDelete());
    EXPECT_FALSE(t.canConfirm());
    EXPECT_FALSE(t.canComplete());
    EXPECT_FALSE(t.canTransit());
    EXPECT_FALSE(t.canCorrect());
    EXPECT_TRUE(t.hasLinkedTransactions());
    EXPECT_TRUE(t.hasCmrbol());
    EXPECT_TRUE(t.hasNote());
    EXPECT_TRUE(t.hasOrderNumber());
    EXPECT_TRUE(t.hasTransportNumber());
    EXPECT_TRUE(t.hasTransportStopNumber());
    EXPECT_FALSE(t.isNew());
    EXPECT_TRUE(t.isNotEmpty());
    // The text gives the id, the type and status by their enum names, and the number of content
    // lines.
    EXPECT_EQ(t.toString(), u"id = T1 (inboundShipment-inTransit) content rows: 1"_s);
    EXPECT_EQ(capture.count(), 0) << capture.messages().join(u'\n').toStdString();
}

// A null member counts as an absent one: amount, value and sender are null here, while status,
// type and the lists are missing, and neither kind makes the read fail.
TEST(TransactionReader, AbsentAndNullMembersTakeTheirDefaults)
{
    const Transaction t = Transaction::fromJson(
        minimalRecord(record(R"({"amount": null, "value": null, "sender": null,
                                 "shipment": {"_id": "S1", "qord": "SH9"}})")),
        ApiResources::shipment);
    EXPECT_EQ(t.amount(), 0);
    EXPECT_EQ(t.value(), 0.0);
    // A missing status falls to frozen, the same value an unknown word gets.
    EXPECT_EQ(t.status(), TransactionStatuses::frozen);
    EXPECT_EQ(t.type(), TransactionTypes::outboundShipment);
    // With no "request" in the record, "shipment" supplies the reference.
    EXPECT_EQ(t.reference().id(), u"S1"_s);
    // The identity check works because BaseAddress hands out one shared placeholder, unlike
    // Transaction, which makes a new one for each call.
    EXPECT_TRUE(t.sender().isSameObject(BaseAddress::placeholder()));
    EXPECT_TRUE(t.altArrival().isSameObject(BaseAddress::placeholder()));
    EXPECT_TRUE(t.content().isEmpty());
    EXPECT_TRUE(t.linkedShipments().isEmpty());
    EXPECT_FALSE(t.previousState().has_value());
    EXPECT_TRUE(t.permissions().isEmpty());
    EXPECT_TRUE(t.roles().isEmpty());
}

// The word is both the input and the source of the case name, so no separate name is kept.
struct StatusReadCase
{
    const char *word;
    TransactionStatuses status;
};

class TransactionStatusRead : public ::testing::TestWithParam<StatusReadCase>
{
};

TEST_P(TransactionStatusRead, MapsTheWordInAnyCase)
{
    Json extra = Json::object();
    extra["status"] = GetParam().word;
    EXPECT_EQ(Transaction::fromJson(minimalRecord(extra), ApiResources::shipment).status(),
        GetParam().status);
}

// The words are those of the service, not the enum names: "draft" gives drafted, but "drafted" is
// unknown and ends as frozen, like "open". Likewise "New" gives created. Letter case plays no
// part, as "Active" and "DELETED" show.
INSTANTIATE_TEST_SUITE_P(Words, TransactionStatusRead,
    ::testing::Values(StatusReadCase {"accepted", TransactionStatuses::accepted},
        StatusReadCase {"Active", TransactionStatuses::active},
        StatusReadCase {"completed", TransactionStatuses::completed},
        StatusReadCase {"DELETED", TransactionStatuses::deleted},
        StatusReadCase {"disputed", TransactionStatuses::disputed},
        StatusReadCase {"New", TransactionStatuses::created},
        StatusReadCase {"IN_TRANSIT", TransactionStatuses::inTransit},
        StatusReadCase {"rejected", TransactionStatuses::rejected},
        StatusReadCase {"draft", TransactionStatuses::drafted},
        StatusReadCase {"drafted", TransactionStatuses::frozen},
        StatusReadCase {"open", TransactionStatuses::frozen},
        StatusReadCase {"", TransactionStatuses::frozen}),
    qor_test::NameBy<&StatusReadCase::word>());

// The expected type hangs on two inputs together, the resource kind and the word. An empty
// optional stands for a read without a resource kind.
struct TypeReadCase
{
    const char *name;
    std::optional<ApiResources> resource;
    const char *word; // nullptr: no "type" member
    TransactionTypes type;
};

class TransactionTypeRead : public ::testing::TestWithParam<TypeReadCase>
{
};

TEST_P(TransactionTypeRead, DependsOnTheResourceKind)
{
    Json extra = Json::object();
    // A null word leaves the key out altogether instead of writing a null, so the case covers a
    // truly absent member.
    if (GetParam().word)
        extra["type"] = GetParam().word;
    EXPECT_EQ(
        Transaction::fromJson(minimalRecord(extra), GetParam().resource).type(), GetParam().type);
}

// For requests the direction turns round: "INBOUND" becomes shipRequest and "outbound" becomes
// receiveRequest, which is also the default without a type. In the marketplace "OFFER" gives an
// offer and "inbound" a request. Without a resource kind the word does not help, and the type
// stays placeholder.
INSTANTIATE_TEST_SUITE_P(Words, TransactionTypeRead,
    ::testing::Values(
        TypeReadCase {"shipment_inbound",
                      ApiResources::shipment, "INBOUND", TransactionTypes::inboundShipment},
        TypeReadCase {"shipment_outbound",
                      ApiResources::shipment, "outbound", TransactionTypes::outboundShipment},
        TypeReadCase {"shipment_without_type",
                      ApiResources::shipment, nullptr, TransactionTypes::outboundShipment},
        TypeReadCase {"request_inbound",
                      ApiResources::request, "INBOUND", TransactionTypes::shipRequest},
        TypeReadCase {"request_request",
                      ApiResources::request, "Request", TransactionTypes::pickUpRequest},
        TypeReadCase {"request_outbound",
                      ApiResources::request, "outbound", TransactionTypes::receiveRequest},
        TypeReadCase {"request_without_type",
                      ApiResources::request, nullptr, TransactionTypes::receiveRequest},
        TypeReadCase {"marketplace_offer",
                      ApiResources::marketPlace, "OFFER", TransactionTypes::marketPlaceOffer},
        TypeReadCase {"marketplace_inbound",
                      ApiResources::marketPlace, "inbound", TransactionTypes::marketPlaceRequest},
        TypeReadCase {"no_resource", std::nullopt, "inbound", TransactionTypes::placeholder}),
    qor_test::CaseName());

// `me` is the JSON text of the whole "_me" member, so a case can also replace the expected object
// with something of another shape.
struct MeCase
{
    const char *name;
    const char *me;
    QList<TransactionPermissions> permissions;
    QList<TransactionRoles> roles;
};

class TransactionMe : public ::testing::TestWithParam<MeCase>
{
};

TEST_P(TransactionMe, ReadsTrueEntriesInOrder)
{
    Json extra = Json::object();
    // Parsed as any JSON value and not only as an object, because one case passes a bare text.
    extra["_me"] = Json::parse(GetParam().me);
    const Transaction t = Transaction::fromJson(minimalRecord(extra), ApiResources::shipment);
    EXPECT_EQ(t.permissions(), GetParam().permissions);
    EXPECT_EQ(t.roles(), GetParam().roles);
}

// The result follows the order of the record and is not sorted: x and y come before toTransit in
// the duplicates case, and so do their two unknown values. Members of the wrong shape, such as a
// list for "can" or a null for "is", give empty lists and leave the rest of the read alone.
INSTANTIATE_TEST_SUITE_P(Records, TransactionMe,
    ::testing::Values(
        // Capitals match, false and non-bool entries are skipped, unknown keys give unknown.
        MeCase {"permissions",
                R"({"can": {"ACCEPT": true, "delete": false, "reopen": true, "confirm": 1}})",
            {TransactionPermissions::accept, TransactionPermissions::unknown}, {}},
        // Duplicates stay: two unknown keys, and one key written in two ways.
        MeCase {"duplicate_permissions",
                R"({"can": {"x": true, "y": true, "toTransit": true, "totransit": true}})",
            {TransactionPermissions::unknown, TransactionPermissions::unknown,
                TransactionPermissions::toTransit, TransactionPermissions::toTransit},
            {}},
        MeCase {"roles",
                R"({"is": {"Receiver": true, "creatorEqualSender": true, "boss": true}})", {},
            {TransactionRoles::receiver, TransactionRoles::creatorEqualSender,
                TransactionRoles::unknown}},
        MeCase {"text", R"("admin")", {}, {}},
        MeCase {"wrong_shapes", R"({"can": ["accept"], "is": null})", {}, {}}),
    qor_test::CaseName());

// A record that can not be read, with the id its log line names.
using MalformedCase = entities_test::RecordExpecting<const char *>;

// Each case is read by both entry points, so one table fixes what throws and what is logged.
class TransactionMalformed : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(TransactionMalformed, GivesThePlaceholderAndOneLogLine)
{
    // The capture spans both reads below, yet one matching line is expected in total, so the two
    // entry points may not both log the same fault.
    LogCapture capture;
    const Json value = Json::parse(GetParam().record);
    // The cast drops the result on purpose; only the exception matters here.
    EXPECT_THROW((void)Transaction::fromJson(value, ApiResources::shipment), EntityMappingError);
    const Transaction t = Transaction::fromDynamic(value, ApiResources::shipment);
    EXPECT_TRUE(isPlaceholder(t));
    EXPECT_TRUE(capture.loggedOnce(u"Failed to map json to Transaction (id = "_s
        + QString::fromUtf8(GetParam().expected) + u')'))
        << capture.messages().join(u'\n').toStdString();
}

// The id in the log line comes from the "id" member, not from "_id". A record with "_id" T1 and
// "id" 42 is logged as 42, and one with only "_id" as null, even though its "_id" is fine. The
// cases also show that a wrong kind is not converted: an amount of 2.5 or a value of "x" makes the
// whole record unreadable.
INSTANTIATE_TEST_SUITE_P(Records, TransactionMalformed,
    ::testing::Values(MalformedCase {"NoId", R"({"updatedAt": "2024-05-06T13:45:12Z"})", "null"},
        MalformedCase {"NumericId", R"({"_id": 5, "updatedAt": "2024-05-06T13:45:12Z"})", "null"},
        MalformedCase {"NoUpdatedAt", R"({"_id": "T1", "id": "T1"})", "T1"},
        MalformedCase {
            "UnparsableUpdatedAt", R"({"_id": "T1", "id": 42, "updatedAt": "yesterday"})", "42"},
        MalformedCase {"NumericName",
            R"({"_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "name": 5})", "null"},
        MalformedCase {"NumericStatus",
            R"({"_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "status": 1})", "null"},
        MalformedCase {"DecimalAmount",
            R"({"_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "amount": 2.5})", "null"},
        MalformedCase {"TextValue",
            R"({"_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "value": "x"})", "null"},
        MalformedCase {"ContentNotAList",
            R"({"_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "content": {}})", "null"},
        MalformedCase {"CcNotAList",
            R"({"_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "cc": "C5"})", "null"}),
    [](const auto &info) { return std::string(info.param.name); });

// A value that is not an object is treated as no record at all and gives no log line, whereas an
// object with missing members does. The text "T1" gives a plain placeholder here, although the
// same text inside linkedShipments would be kept as a link by id.
TEST(TransactionReader, NonRecordsGiveThePlaceholderSilently)
{
    LogCapture capture;
    for (const Json &value : {Json(), Json(3), Json("T1"), Json::array()})
        EXPECT_TRUE(isPlaceholder(Transaction::fromDynamic(value, ApiResources::shipment)));
    EXPECT_EQ(capture.count(), 0);
}

// Faults in nested transactions stay inside them: the outer fromJson does not throw, and each
// unreadable one leaves a placeholder in its place, so the number of links does not change.
TEST(TransactionReader, ABadNestedTransactionCostsOnlyItself)
{
    LogCapture capture;
    const Transaction t
        = Transaction::fromJson(minimalRecord(record(R"({"linkedShipments": [{"_id": "A"}, 7],
                                 "previousState": {"_id": "P", "id": "P"}})")),
            ApiResources::shipment);
    ASSERT_EQ(t.linkedShipments().size(), 2);
    EXPECT_TRUE(isPlaceholder(t.linkedShipments()[0]));
    EXPECT_TRUE(isPlaceholder(t.linkedShipments()[1]));
    // Two dropped links must stay two: one shared id would make them one on the next save.
    EXPECT_NE(t.linkedShipments()[0].id(), t.linkedShipments()[1].id());
    ASSERT_TRUE(t.previousState().has_value());
    EXPECT_TRUE(isPlaceholder(*t.previousState()));
    // Three nested values are bad but only two are logged. {"_id": "A"} and the earlier state P
    // lack an update time and give a line each, while 7 is no object and is passed over silently.
    EXPECT_EQ(capture.count(), 2);
    // Expecting P in the last line relies on the links being read before the earlier state.
    EXPECT_TRUE(capture.messages().last().contains(u"Failed to map json to Transaction (id = P)"_s))
        << capture.messages().join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Reading: faults that would lose or corrupt data

TEST(TransactionReader, ALinkGivenByIdKeepsThatId)
{
    // The type matters for the end of the test: an inbound shipment takes its returnId from its
    // last link.
    const Transaction t = Transaction::fromJson(
        minimalRecord(record(R"({"type": "inbound", "linkedShipments": ["S-77"]})")),
        ApiResources::shipment);
    ASSERT_EQ(t.linkedShipments().size(), 1);
    const Transaction &link = t.linkedShipments().first();
    // A bare text becomes a transaction that holds just the id. Its type stays placeholder, which
    // sets it apart from a link that was read in full.
    EXPECT_EQ(link.id(), u"S-77"_s);
    EXPECT_EQ(link.type(), TransactionTypes::placeholder);
    EXPECT_EQ(link.name(), QString());
    EXPECT_FALSE(link.previousState().has_value());
    // A later update must send the real link back, not a local id.
    const Json written = t.toJson();
    // Links are written as ids, so a link read by id comes out exactly as it came in.
    EXPECT_EQ(written["linkedShipments"].dump(), R"(["S-77"])");
    // The only link is also the last one, so its id is the returnId.
    EXPECT_EQ(written["returnId"], "S-77");
}

// Unlike a bad link, which leaves a placeholder, a bad entry in these two lists is dropped. This
// holds for single entries only: a "cc" that is not a list at all makes the whole record
// unreadable.
TEST(TransactionReader, AnUnreadableCarbonCopyOrAttachmentIsSkippedAlone)
{
    LogCapture capture;
    // An entry limited to one item must list its item ids; this one does not.
    const Transaction t = Transaction::fromJson(minimalRecord(record(R"({
            "name": "Kept",
            "cc": [{"_id": "cc1", "company": "C5", "location": "L5"},
                   {"_id": "cc2", "item": "i1"},
                   {"_id": "cc3", "company": "C7", "location": "L7"}],
            "attachments": [{"_id": "at1", "uploadDate": "not a date"}, {"_id": "at2"}],
            "content": [{"_id": "line1", "coreItem": "c1", "quantity": 1}]})")),
        ApiResources::shipment);
    EXPECT_EQ(t.name(), u"Kept"_s);
    // Three entries come in, and cc2 drops out because it names an item but has no "items"; the
    // entries around it keep their order.
    ASSERT_EQ(t.cc().size(), 2);
    EXPECT_EQ(t.cc()[0].id(), u"cc1"_s);
    EXPECT_EQ(t.cc()[1].id(), u"cc3"_s);
    // at1 is lost to a date that can't be parsed, while at2 has no date at all and is still read.
    // Only a bad date counts as a fault, not a missing one.
    ASSERT_EQ(t.attachments().size(), 1);
    EXPECT_EQ(t.attachments().first().id(), u"at2"_s);
    EXPECT_EQ(t.content().size(), 1);
    // One line for each dropped entry, and the carbon copies are read before the attachments, so
    // the two messages can be told apart by their place.
    ASSERT_EQ(capture.count(), 2) << capture.messages().join(u'\n').toStdString();
    EXPECT_TRUE(capture.messages()[0].contains(
        u"Skipped an unreadable carbon copy of transaction T1: items is missing"_s));
    EXPECT_TRUE(
        capture.messages()[1].contains(u"Skipped an unreadable attachment of transaction T1: "_s));
}

namespace {

/// A record whose "key" nests `levels` transactions deep, each one level further down.
Json nestedRecord(int levels, const char *key, bool asList)
{
    // Starts with the innermost record and wraps it from the inside out. With levels = 2 this is
    // level2, which is put into level1 and then into level0, so the result has levels + 1 records
    // and the number in an id is its distance from the outside.
    Json value = minimalRecord();
    value["_id"] = "level" + std::to_string(levels);
    for (int level = levels - 1; level >= 0; --level) {
        Json outer = minimalRecord();
        outer["_id"] = "level" + std::to_string(level);
        outer[key] = asList ? Json::array({value}) : value;
        // `value` was copied into `outer` above, so the finished wrapper can be moved over it for
        // the next round.
        value = std::move(outer);
    }
    return value;
}

} // namespace

// The limit bounds how deep one record can lead the reader. What lies beyond it is dropped with a
// log line, and the states above it are kept.
TEST(TransactionReader, StopsReadingEarlierStatesBeyondTheNestingLimit)
{
    LogCapture capture;
    const Transaction t = Transaction::fromJson(
        nestedRecord(Transaction::maxNestingDepth + 12, "previousState", false),
        ApiResources::shipment);
    int depth = 0;
    const Transaction *current = &t;
    // Walks down the chain held by t and counts the steps; afterwards `current` is the deepest
    // state that was kept.
    while (current->previousState()) {
        current = &*current->previousState();
        ++depth;
    }
    EXPECT_EQ(depth, Transaction::maxNestingDepth);
    // With a limit of 8 the input runs from level0 to level20. Eight steps from level0 lead to
    // level8, and the twelve states below it are left out. The literal ids and the 8 in the
    // message have to follow if maxNestingDepth changes.
    EXPECT_EQ(current->id(), u"level8"_s);
    // One line covers the whole dropped part, and it names the transaction at which reading
    // stopped.
    EXPECT_TRUE(capture.loggedOnce(u"nested more than 8 levels deep were not read (id = level8)"_s))
        << capture.messages().join(u'\n').toStdString();

    // Up to the limit nothing is lost and nothing is logged.
    capture.clear();
    (void)Transaction::fromJson(
        nestedRecord(Transaction::maxNestingDepth, "previousState", false), ApiResources::shipment);
    // With exactly 8 levels the deepest state is level8, which has no earlier state of its own, so
    // there is nothing to drop. The capture was cleared before this read; without that the earlier
    // line would still count.
    EXPECT_EQ(capture.count(), 0);
}

// Links differ from earlier states at the limit. A dropped earlier state is simply absent, but a
// dropped link would vanish from the next save, so the first one beyond the limit is kept by its
// id.
TEST(TransactionReader, KeepsLinksBeyondTheNestingLimitByIdOnly)
{
    LogCapture capture;
    const Transaction t = Transaction::fromJson(
        nestedRecord(Transaction::maxNestingDepth + 12, "linkedShipments", true),
        ApiResources::shipment);
    const Transaction *current = &t;
    for (int level = 0; level < Transaction::maxNestingDepth; ++level) {
        ASSERT_EQ(current->linkedShipments().size(), 1);
        current = &current->linkedShipments().first();
        // The nested records have no type, so outboundShipment, the shipment default, shows that
        // the link was read in full and not just by id.
        EXPECT_EQ(current->type(), TransactionTypes::outboundShipment);
    }
    ASSERT_EQ(current->linkedShipments().size(), 1);
    const Transaction &idOnly = current->linkedShipments().first();
    // The loop ends at level8, the last one read in full. Its link level9 keeps only the id, and
    // level10 to level20 are gone.
    EXPECT_EQ(idOnly.id(), u"level9"_s);
    EXPECT_EQ(idOnly.type(), TransactionTypes::placeholder);
    EXPECT_TRUE(idOnly.linkedShipments().isEmpty());
    // The link itself survives a save.
    EXPECT_EQ(current->toJson()["linkedShipments"].dump(), R"(["level9"])");
    EXPECT_EQ(capture.count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(TransactionWriter, WritesAFullTransactionInKeyOrder)
{
    LogCapture capture;
    const Transaction read = Transaction::fromJson(record(kFullRecord), ApiResources::shipment);
    // The record does not carry these two flags, so they are set by a change map in order to see
    // both keys in the output.
    const Transaction t = Transaction::fromChangesMap(
        {{TransactionFields::autoProcess, true}, {TransactionFields::hasChildren, true}}, read);
    // The output is narrower than the input: id, update time, amount, value, logs, permissions and
    // the earlier state are not written. Flags are written as texts, sender and receiver as ids,
    // and links as ids. altArrival has no location id, so its address is written out, while
    // altDeparture is written by ids. Neither has a country in the record, and both get "NL".
    // returnId is the last link, B, and requestId comes from the reference R1, whose qord is
    // "SR5".
    Json expected = record(R"({
        "date": "05-03-2024", "type": "INBOUND", "hasChildren": "true",
        "cc": [{"company": "C5", "location": "L5", "item": "", "direction": "", "auto": true,
                "items": ["c1"]}],
        "linkedShipments": ["A", "B"],
        "content": "see below",
        "attachments": [{"name": "photo.jpg", "url": "https://files/p.jpg", "_id": "at1",
                         "ownerId": "", "error": "", "uploadDate": "2024-05-06T10:00:00.000Z",
                         "location": {"longitude": 999.0, "latitude": 999.0}}],
        "status": "IN_TRANSIT",
        "receiver": {"company": "C2", "location": "L2"},
        "sender": {"company": "C1", "location": "L1"},
        "autoProcess": "true",
        "name": "Run", "qord": "SH100", "note": "Fragile", "number": "N1", "cmrbol": "CMR1",
        "orderNumber": "O1", "transportNumber": "TR1", "purchaseReference": "P1",
        "transportStopNumber": "3",
        "transporter": {"company": "C4", "location": "L4", "note": "by night"},
        "altArrival": {"country": "NL", "contactPerson": "", "city": "Gent", "postcode": "9000",
                       "streetAddress": "Dock 4"},
        "altDeparture": {"location": "L6", "company": "C6", "country": "NL",
                         "contactPerson": ""},
        "returnId": "B",
        "requestId": "R1"
    })");
    // The line's own record is the line's business; here only its place counts.
    expected["content"] = Json::array({t.content().first().toJson()});
    // Comparing the dumped texts makes the key order part of the check. "see below" only held the
    // place of "content": assigning to a key that exists keeps its position.
    EXPECT_EQ(t.toJson(ApiResources::request).dump(2), expected.dump(2));
    EXPECT_EQ(capture.count(), 0);
}

// These eight keys are written even when there is nothing to say. The others, such as name, note,
// the parties and the ids, appear only when they have something to write.
TEST(TransactionWriter, WritesThePlaceholderWithOnlyTheFixedKeys)
{
    EXPECT_EQ(Transaction::placeholder().toJson().dump(),
        R"({"date":"","type":"INBOUND","hasChildren":"false","cc":[],)"
        R"("linkedShipments":[],"content":[],"attachments":[],"status":"DRAFT"})");
}

// A party without server ids can't be referred to by the service, so its key is left out
// completely, not written with empty ids.
TEST(TransactionWriter, LeavesOutPartiesMadeOnThisDevice)
{
    const Transaction t = Transaction::fromChangesMap(
        {{TransactionFields::sender,
             BaseAddress::fromDynamic(record(R"({"name": "New Co", "city": "Gent"})"))},
            {TransactionFields::receiver, serverAddress("C2", "L2")}},
        Transaction::placeholder());
    // The sender has a name and a city but no ids, which makes it invalid; this is the state in
    // which the writer skips it.
    EXPECT_FALSE(t.sender().isValid());
    const Json written = t.toJson();
    EXPECT_FALSE(written.contains("sender"));
    EXPECT_EQ(written["receiver"].dump(), R"({"company":"C2","location":"L2"})");
    // autoProcess is written only when it is true, while hasChildren is also written as "false".
    EXPECT_FALSE(written.contains("autoProcess"));
}

// The transport number decides for both keys. A stop number alone writes neither of them; a
// transport number alone writes both, with an empty text for the stop.
TEST(TransactionWriter, WritesTheStopNumberOnlyWithATransportNumber)
{
    const Transaction stopOnly = Transaction::fromChangesMap(
        {{TransactionFields::transportStopNumber, u"3"_s}}, Transaction::placeholder());
    EXPECT_FALSE(stopOnly.toJson().contains("transportNumber"));
    EXPECT_FALSE(stopOnly.toJson().contains("transportStopNumber"));

    const Json numberOnly = Transaction::fromChangesMap(
        {{TransactionFields::transportNumber, u"T1"_s}}, Transaction::placeholder())
                                .toJson();
    EXPECT_EQ(numberOnly["transportNumber"], "T1");
    EXPECT_EQ(numberOnly["transportStopNumber"], "");
}

// The first three texts describe the record and the last two the output. A null pointer for an
// output means that the key must be missing, which is not the same as an empty value.
struct ReturnIdCase
{
    const char *name;
    const char *type;
    const char *linked;
    const char *reference; // the "request" member, or nullptr
    const char *returnId; // nullptr: no key
    const char *requestId; // nullptr: no key
};

class TransactionReturnIds : public ::testing::TestWithParam<ReturnIdCase>
{
};

TEST_P(TransactionReturnIds, FollowTheLinksAndTheReference)
{
    Json extra = Json::object();
    extra["type"] = GetParam().type;
    extra["linkedShipments"] = Json::parse(GetParam().linked);
    if (GetParam().reference)
        extra["request"] = Json::parse(GetParam().reference);
    // Read with the request resource, so the types in play are receiveRequest and shipRequest, not
    // the shipment types.
    const Json written
        = Transaction::fromJson(minimalRecord(extra), ApiResources::request).toJson();
    // value() gives an empty text when the key is missing, so a missing key fails the comparison
    // with a readable message instead of throwing.
    if (GetParam().returnId)
        EXPECT_EQ(written.value("returnId", ""), GetParam().returnId);
    else
        EXPECT_FALSE(written.contains("returnId"));
    if (GetParam().requestId)
        EXPECT_EQ(written.value("requestId", ""), GetParam().requestId);
    else
        EXPECT_FALSE(written.contains("requestId"));
}

// The mark in the reference's qord decides where its id goes. With SR5 it becomes the requestId
// and the returnId remains the last link, B. With SH5 it becomes the returnId and displaces B.
// SHSR has both marks and sets both keys, and X1 has none and sets neither. Without a reference
// only the receiveRequest takes its last link as returnId; the shipRequest writes none, although
// it has the same links.
INSTANTIATE_TEST_SUITE_P(Cases, TransactionReturnIds,
    ::testing::Values(
        // With the request resource "outbound" reads as receiveRequest, "inbound" as shipRequest.
        ReturnIdCase {"ReceiveRequestLastLink", "outbound", R"(["A", "B"])", nullptr, "B", nullptr},
        ReturnIdCase {"ShipRequestNoReturn", "inbound", R"(["A", "B"])", nullptr, nullptr, nullptr},
        ReturnIdCase {"RequestReference", "outbound", R"(["A", "B"])",
            R"({"_id": "R1", "qord": "SR5"})", "B", "R1"},
        ReturnIdCase {"ShipmentReferenceWins", "outbound", R"(["A", "B"])",
            R"({"_id": "R1", "qord": "SH5"})", "R1", nullptr},
        ReturnIdCase {"ShipmentReferenceWithoutLinks", "inbound", "[]",
            R"({"_id": "R1", "qord": "SH5"})", "R1", nullptr},
        ReturnIdCase {"BothMarks", "inbound", "[]", R"({"_id": "R1", "qord": "SHSR"})", "R1", "R1"},
        ReturnIdCase {"UnmarkedReference", "inbound", "[]", R"({"_id": "R1", "qord": "X1"})",
            nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// An enum value and the word the service expects for it.
template<typename Enum>
struct WordCase
{
    const char *name;
    Enum value;
    const char *word;
};

using StatusWriteCase = WordCase<TransactionStatuses>;

// Covers the way out, which is not the mirror image of the reading table above, so the two are
// kept as separate suites.
class TransactionStatusWrite : public ::testing::TestWithParam<StatusWriteCase>
{
};

TEST_P(TransactionStatusWrite, WritesTheUpperCasedWord)
{
    const Transaction t = Transaction::create(
        u"T1"_s, {}, TransactionTypes::outboundShipment, {.status = GetParam().value});
    EXPECT_EQ(t.toJson()["status"], GetParam().word);
}

// Writing loses detail: accepted, rejected and frozen all become "FROZEN", so a transaction read
// as "rejected" is not written back with that word. drafted and created are written as "DRAFT" and
// "NEW", the words the reader knows them by.
INSTANTIATE_TEST_SUITE_P(Statuses, TransactionStatusWrite,
    ::testing::Values(StatusWriteCase {"active", TransactionStatuses::active, "ACTIVE"},
        StatusWriteCase {"drafted", TransactionStatuses::drafted, "DRAFT"},
        StatusWriteCase {"created", TransactionStatuses::created, "NEW"},
        StatusWriteCase {"in_transit", TransactionStatuses::inTransit, "IN_TRANSIT"},
        StatusWriteCase {"completed", TransactionStatuses::completed, "COMPLETED"},
        StatusWriteCase {"disputed", TransactionStatuses::disputed, "DISPUTED"},
        StatusWriteCase {"deleted", TransactionStatuses::deleted, "DELETED"},
        StatusWriteCase {"accepted", TransactionStatuses::accepted, "FROZEN"},
        StatusWriteCase {"rejected", TransactionStatuses::rejected, "FROZEN"},
        StatusWriteCase {"frozen", TransactionStatuses::frozen, "FROZEN"}),
    qor_test::CaseName());

using TypeWriteCase = WordCase<TransactionTypes>;

class TransactionTypeWrite : public ::testing::TestWithParam<TypeWriteCase>
{
};

TEST_P(TransactionTypeWrite, WritesTheUpperCasedDirection)
{
    // Made with create and not read from a record, because no single resource kind gives every
    // type in the table.
    EXPECT_EQ(Transaction::create(u"T1"_s, {}, GetParam().value).toJson()["type"], GetParam().word);
}

// Several types share a word, so the type can't be recovered from the output alone. For requests
// the direction also differs from the one read: "INBOUND" read with the request resource gives
// shipRequest, and that is written as "OUTBOUND". A placeholder is written as "INBOUND".
INSTANTIATE_TEST_SUITE_P(Types, TransactionTypeWrite,
    ::testing::Values(TypeWriteCase {"placeholder", TransactionTypes::placeholder, "INBOUND"},
        TypeWriteCase {"inbound_shipment", TransactionTypes::inboundShipment, "INBOUND"},
        TypeWriteCase {"receive_request", TransactionTypes::receiveRequest, "INBOUND"},
        TypeWriteCase {"outbound_shipment", TransactionTypes::outboundShipment, "OUTBOUND"},
        TypeWriteCase {"ship_request", TransactionTypes::shipRequest, "OUTBOUND"},
        TypeWriteCase {"marketplace_request", TransactionTypes::marketPlaceRequest, "MARKETPLACE"},
        TypeWriteCase {"marketplace_offer", TransactionTypes::marketPlaceOffer, "MARKETPLACE"},
        TypeWriteCase {"pick_up_request", TransactionTypes::pickUpRequest, "REQUEST"}),
    qor_test::CaseName());

// ---------------------------------------------------------------------------------------------
// Making and changing

TEST(TransactionCreation, CreateNewAndThePlaceholder)
{
    // Without options a new transaction gets the name "new", the status drafted, today's date and
    // a local id of its own starting with "new_".
    const Transaction fresh = Transaction::createNew(TransactionTypes::outboundShipment);
    EXPECT_EQ(fresh.name(), u"new"_s);
    EXPECT_EQ(fresh.status(), TransactionStatuses::drafted);
    EXPECT_EQ(fresh.type(), TransactionTypes::outboundShipment);
    EXPECT_TRUE(fresh.id().startsWith(u"new_"_s));
    EXPECT_TRUE(fresh.isNew());
    EXPECT_EQ(fresh.date(), Transaction::parseDate(DateTime::now()));
    EXPECT_NE(fresh.id(), Transaction::createNew(TransactionTypes::outboundShipment).id());

    const ItemContents l1 = line("l1");
    // Given options replace the defaults, the id included. Designated initializers must follow the
    // order in which the members are declared, so the options can't be listed freely.
    const Transaction given = Transaction::createNew(TransactionTypes::pickUpRequest,
        {.content = {l1}, .id = u"X"_s, .name = u"Pick"_s, .status = TransactionStatuses::created});
    EXPECT_EQ(given.id(), u"X"_s);
    EXPECT_EQ(given.name(), u"Pick"_s);
    EXPECT_EQ(given.status(), TransactionStatuses::created);
    ASSERT_EQ(given.content().size(), 1);
    // The line is passed on as the same object; it is neither rebuilt nor read again.
    EXPECT_TRUE(given.content().first().isSameObject(l1));

    // Taken before the placeholders are made, so their update time must be equal or later. This
    // shows that the time is the moment of the call and not a fixed one.
    const DateTime before = DateTime::now();
    const Transaction placeholder = Transaction::placeholder();
    const Transaction next = Transaction::placeholder();
    EXPECT_FALSE(placeholder.isSameObject(next));
    EXPECT_NE(placeholder.id(), next.id());
    EXPECT_LE(before.microsecondsSinceEpoch(), placeholder.updatedAt().microsecondsSinceEpoch());
    EXPECT_TRUE(placeholder.isEmpty());
    EXPECT_TRUE(placeholder.isNew());
    EXPECT_TRUE(placeholder.id().startsWith(u"new_"_s));
    EXPECT_EQ(placeholder.name(), QString());
    EXPECT_EQ(placeholder.date(), QString());
    // The parts inside are shared placeholders, although the transaction around them is new each
    // time.
    EXPECT_TRUE(placeholder.createdBy().isSameObject(BaseAddressIds::placeholder()));
    EXPECT_TRUE(placeholder.transporter().isSameObject(Transporter::placeholder()));

    // Not empty only with an id or a date and a real type.
    EXPECT_TRUE(Transaction::create(u"T1"_s, {}, TransactionTypes::inboundShipment).isNotEmpty());
    // An id alone is not enough: with the placeholder type the transaction still counts as empty.
    EXPECT_TRUE(Transaction::create(u"T1"_s, {}, TransactionTypes::placeholder).isEmpty());
}

// There are two text forms, day first for the transaction's own date and year first for requests.
TEST(TransactionCreation, DateTexts)
{
    // Late in the evening on purpose: west of UTC, a conversion to UTC would move this moment to 6
    // March, but the texts must name the local day, 5 March.
    const DateTime day = DateTime::local(2024, 3, 5, 23, 10);
    EXPECT_EQ(Transaction::parseDate(day), u"05-03-2024"_s);
    EXPECT_EQ(Transaction::parseRequestDate(day), u"2024-03-05"_s);
    // The year is padded to four digits, so 987 becomes 0987.
    EXPECT_EQ(Transaction::parseDate(DateTime::utc(987, 12, 31)), u"31-12-0987"_s);
}

// The map holds mixed kinds under field keys, and only the editable fields reach the result. The
// ignored entries must neither change anything nor raise an error.
TEST(TransactionChangesMap, AppliesTheEditableFieldsAndIgnoresTheRest)
{
    const Transaction source = Transaction::fromJson(record(kFullRecord), ApiResources::shipment);
    const BaseAddress sender = serverAddress("C7", "L7");
    const BaseAddress altReceiver = serverAddress("C8", "L8");
    const BaseAddress altSender = serverAddress("C10", "L10");
    const TransactionReference reference(u"R9"_s, u"SR9"_s);
    const QList<ItemContents> content {line("l1"), line("l2")};
    // std::monostate stands for no value given. The list for "cc" is different: it is a value that
    // happens to be empty.
    const Transaction t = Transaction::fromChangesMap(
        {{TransactionFields::amount, qint64(5)}, {TransactionFields::cmrBol, std::monostate()},
            {TransactionFields::note, u"changed"_s}, {TransactionFields::sender, sender},
            {TransactionFields::altReceiver, altReceiver},
            {TransactionFields::altSender, altSender},
            {TransactionFields::entityReference, reference}, {TransactionFields::content, content},
            {TransactionFields::cc, QList<TransactionCC>()},
            // Never taken from a change map:
            {TransactionFields::status, TransactionStatuses::completed},
            {TransactionFields::type, TransactionTypes::pickUpRequest},
            {TransactionFields::id, u"other"_s}, {TransactionFields::value, 99.0},
            {TransactionFields::linkedShipments, u"X"_s},
            {TransactionFields::senderLocation, u"L0"_s}},
        source);
    EXPECT_EQ(t.amount(), 5);
    // The monostate entry leaves the old text standing; it does not clear it.
    EXPECT_EQ(t.cmrbol(), u"CMR1"_s);
    EXPECT_EQ(t.note(), u"changed"_s);
    EXPECT_TRUE(t.sender().isSameObject(sender));
    // The keys and the getters use different words here: altReceiver fills altArrival, and
    // altSender fills altDeparture.
    EXPECT_TRUE(t.altArrival().isSameObject(altReceiver));
    EXPECT_TRUE(t.altDeparture().isSameObject(altSender));
    EXPECT_TRUE(t.reference().isSameObject(reference));
    EXPECT_EQ(t.content().size(), 2);
    // An empty list does clear the field, unlike a monostate, and the list of content lines above
    // is likewise replaced as a whole and not appended to.
    EXPECT_TRUE(t.cc().isEmpty());

    // From here on the values must be those of the source. linkedShipments was given as a text,
    // which is not a list of links, and still raised no error, because ignored fields are not
    // checked for their kind.
    EXPECT_EQ(t.status(), TransactionStatuses::inTransit);
    EXPECT_EQ(t.type(), TransactionTypes::inboundShipment);
    EXPECT_EQ(t.id(), u"T1"_s);
    EXPECT_EQ(t.value(), 12.0);
    EXPECT_EQ(idsOf(t.linkedShipments()), (QStringList {u"A"_s, u"B"_s}));
    EXPECT_TRUE(t.receiver().isSameObject(source.receiver()));
    EXPECT_EQ(t.permissions(), source.permissions());
    EXPECT_EQ(t.logs().size(), 1);
    // The source has an earlier state, but a change map does not carry it over. withChanges is the
    // call that can set one.
    EXPECT_FALSE(t.previousState().has_value());
    EXPECT_TRUE(t.updatedAt().isAfter(source.updatedAt()));
}

// An editable field takes only its own kind, with no conversion: the text "5" is no amount, a list
// of carbon copies is no content, the text "C1" is no address, and the number 1 is no flag.
TEST(TransactionChangesMap, RaisesOnAValueOfTheWrongKind)
{
    const Transaction source = Transaction::placeholder();
    EXPECT_THROW((void)Transaction::fromChangesMap({{TransactionFields::amount, u"5"_s}}, source),
        EntityMappingError);
    EXPECT_THROW((void)Transaction::fromChangesMap(
                     {{TransactionFields::content, QList<TransactionCC>()}}, source),
        EntityMappingError);
    EXPECT_THROW((void)Transaction::fromChangesMap({{TransactionFields::sender, u"C1"_s}}, source),
        EntityMappingError);
    EXPECT_THROW(
        (void)Transaction::fromChangesMap({{TransactionFields::autoProcess, qint64(1)}}, source),
        EntityMappingError);
}

TEST(TransactionWithChanges, ReplacesOnlyWhatIsGiven)
{
    // autoProcess is switched on first because it differs from the default; if withChanges reset
    // the fields it was not given, the check below would notice.
    const Transaction source = Transaction::fromChangesMap({{TransactionFields::autoProcess, true}},
        Transaction::fromJson(record(kFullRecord), ApiResources::shipment));
    const Transaction statusOnly
        = Transaction::withChanges(source, {.status = TransactionStatuses::completed});
    EXPECT_EQ(statusOnly.status(), TransactionStatuses::completed);
    EXPECT_EQ(statusOnly.date(), source.date());
    EXPECT_EQ(statusOnly.amount(), 7);
    EXPECT_TRUE(statusOnly.autoProcess());
    ASSERT_EQ(statusOnly.cc().size(), 1);
    EXPECT_TRUE(statusOnly.cc().first().isSameObject(source.cc().first()));
    // The source came out of a change map, which drops the earlier state, so neither side has one
    // here.
    EXPECT_EQ(statusOnly.previousState().has_value(), source.previousState().has_value());
    // The source got a new update time from its own change map just before, so the copy must be
    // later than a very recent time and not merely later than the one in the record.
    EXPECT_TRUE(statusOnly.updatedAt().isAfter(source.updatedAt()));

    const Transaction previous = Transaction::placeholder();
    // The date is kept as the text it was given, here year first, although the source has its date
    // day first.
    const Transaction dated
        = Transaction::withChanges(source, {.date = u"2024-01-02"_s, .previous = previous});
    EXPECT_EQ(dated.date(), u"2024-01-02"_s);
    ASSERT_TRUE(dated.previousState().has_value());
    // The earlier state is held as the very object that was passed in, not as a rebuilt one.
    EXPECT_TRUE(dated.previousState()->isSameObject(previous));
    EXPECT_EQ(dated.status(), TransactionStatuses::inTransit);
}

// ---------------------------------------------------------------------------------------------
// Derived values

struct DateCase
{
    const char *name;
    const char *text;
    std::optional<DateTime> date;
};

// Each text goes through parsedDate, which may give nothing, and through dateTime, which must give
// a moment in any case.
class TransactionDate : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(TransactionDate, ReadsBothOrdersAndFallsBackToNow)
{
    // The text is stored as it stands, even when it names no day; it is interpreted only when one
    // of the two date methods is called.
    const Transaction t = Transaction::create(u"T1"_s, {}, TransactionTypes::inboundShipment,
        {.date = QString::fromUtf8(GetParam().text)});
    const std::optional<DateTime> parsed = t.parsedDate();
    // Stops the test when the two sides disagree, so that the expected date below is read only
    // when there is one.
    ASSERT_EQ(parsed.has_value(), GetParam().date.has_value());
    if (parsed) {
        // Both methods must agree on a readable date, which is given as midnight UTC of the named
        // day.
        EXPECT_EQ(parsed->toIso8601String(), GetParam().date->toIso8601String());
        EXPECT_EQ(t.dateTime().toIso8601String(), GetParam().date->toIso8601String());
    } else {
        // Without a readable date dateTime falls back to the current moment. The time is taken
        // before and after the call, and the result must lie between the two; it is local, while a
        // parsed date is in UTC.
        const DateTime before = DateTime::now();
        const DateTime fallback = t.dateTime();
        EXPECT_FALSE(fallback.isUtc());
        EXPECT_FALSE(fallback.isBefore(before));
        EXPECT_FALSE(fallback.isAfter(DateTime::now()));
    }
}

// Year-first texts may have short parts, so "2024-3-5" is 5 March, but the year needs exactly four
// digits, which rules out "5-3-24" and "02024". A time is accepted only after a year-first date.
// An offset does not shift the day: "2024-06-17T08:30:00+02:00" is still 17 June at midnight UTC.
INSTANTIATE_TEST_SUITE_P(Texts, TransactionDate,
    ::testing::Values(DateCase {"day_first", "05-03-2024", DateTime::utc(2024, 3, 5)},
        DateCase {"year_first", "2024-03-05", DateTime::utc(2024, 3, 5)},
        DateCase {"year_first_short", "2024-3-5", DateTime::utc(2024, 3, 5)},
        DateCase {"leap_day", "29-02-2024", DateTime::utc(2024, 2, 29)},
        DateCase {"two_digit_year", "5-3-24", std::nullopt},
        DateCase {"empty", "", std::nullopt}, DateCase {"no_day", "2024-03", std::nullopt},
        DateCase {"missing_day", "-03-2024", std::nullopt},
        DateCase {"letters_for_day", "ab-03-2024", std::nullopt},
        DateCase {"day_past_month", "31-02-2024", std::nullopt},
        DateCase {"month_thirteen", "05-13-2024", std::nullopt},
        // Never rolled over nor half read: a day the calendar lacks, a time or a word around
        // the day, signs and spaces a number reader would take.
        DateCase {"year_first_day_past_month", "2024-02-30", std::nullopt},
        DateCase {"dots_and_word", "08.05.2024 noon", std::nullopt},
        DateCase {"trailing_word", "16-05-2024 noon", std::nullopt},
        DateCase {"leading_space", " 16-05-2024", std::nullopt},
        DateCase {"trailing_space", "16-05-2024 ", std::nullopt},
        DateCase {"plus_sign", "+5-3-2024", std::nullopt},
        DateCase {"five_digit_year", "16-05-02024", std::nullopt},
        // A cell in a format with a time reads as the date, a "T" and the time: it names the
        // day before the "T". The time is no day: a time that is none, a second "T", a date in
        // the other order or a day the calendar lacks still name none, and so does a time-only
        // cell, which the reader dates on the sheet's first day.
        DateCase {"with_time", "2024-06-17T08:30:00", DateTime::utc(2024, 6, 17)},
        DateCase {"with_fraction", "2024-06-17T23:59:59.999", DateTime::utc(2024, 6, 17)},
        DateCase {"with_minutes", "2024-06-17T08:30", DateTime::utc(2024, 6, 17)},
        DateCase {"with_utc_mark", "2024-06-17T08:30:00Z", DateTime::utc(2024, 6, 17)},
        DateCase {"with_offset", "2024-06-17T08:30:00+02:00", DateTime::utc(2024, 6, 17)},
        DateCase {"empty_time", "2024-06-17T", std::nullopt},
        DateCase {"short_time", "2024-06-17T8", std::nullopt},
        DateCase {"hour_25", "2024-06-17T25:00:00", std::nullopt},
        DateCase {"time_and_word", "2024-06-17T08:30:00 noon", std::nullopt},
        DateCase {"second_time", "2024-06-17T08:30T09:00", std::nullopt},
        DateCase {"day_first_with_time", "17-06-2024T08:30:00", std::nullopt},
        DateCase {"day_past_month_with_time", "2024-02-30T08:30:00", std::nullopt},
        DateCase {"december_31_1899_with_time", "1899-12-31T08:30:00", std::nullopt},
        DateCase {"sheet_epoch_with_time", "1899-12-30T08:30:00", std::nullopt},
        DateCase {"time_only", "T08:30:00", std::nullopt}),
    qor_test::CaseName());

// A transaction from the server needs a reload when a party or the content is missing. Drafts and
// transactions made on this device do not, however little they hold.
TEST(TransactionDerived, NeedsReloadOnlyForIncompleteServerTransactions)
{
    // Merges the given members over the minimal record, so a case can also replace the id.
    const auto server = [](const char *extra) {
        return Transaction::fromJson(minimalRecord(record(extra)), ApiResources::shipment);
    };
    EXPECT_TRUE(server(R"({"status": "new"})").needsReload());
    const char *complete = R"({"status": "new", "sender": {"company": "C1", "location": "L1"},
                               "receiver": {"company": "C2", "location": "L2"},
                               "content": [{"_id": "l1", "coreItem": "c1", "quantity": 1}]})";
    EXPECT_FALSE(server(complete).needsReload());
    // The same as the complete record but without the receiver, which alone is enough to ask for a
    // reload.
    EXPECT_TRUE(server(R"({"status": "new", "sender": {"company": "C1", "location": "L1"},
                           "content": [{"_id": "l1", "coreItem": "c1", "quantity": 1}]})")
                    .needsReload());
    EXPECT_FALSE(server(R"({"status": "draft"})").needsReload());
    // Status and missing parties match the first case, which needs a reload with the id T1. Only
    // the id differs here, so the answer also depends on the id.
    EXPECT_FALSE(server(R"({"_id": "renewal-7", "status": "new"})").needsReload());
    EXPECT_FALSE(server(R"({"_id": "", "status": "new"})").needsReload());
    EXPECT_FALSE(Transaction::createNew(TransactionTypes::inboundShipment).needsReload());
}

// The result is flattened: child lines stand beside their parents, and a line that can be reached
// in two ways appears once. Objects count as the same by identity, not by equal fields.
TEST(TransactionDerived, UniqueItemContentsKeepsEachLineObjectOnce)
{
    const ItemContents c1 = line("c1");
    const ItemContents c2 = line("c2");
    const ItemContents parent = line("l").withChanges({.children = QList {c1, c2}});
    // A line read twice is two objects, even with equal fields.
    const ItemContents twin = line("c2");
    // c1 can be reached twice, as a child of parent and as a line of its own, while twin has the
    // same id as c2 but is another object.
    const Transaction t = Transaction::fromChangesMap(
        {{TransactionFields::content, QList {parent, c1, twin}}}, Transaction::placeholder());
    const QList<ItemContents> unique = t.getUniqueItemContents();
    // Five lines are met on the way: parent, its children c1 and c2, then c1 again, and twin. The
    // second c1 is left out, which leaves four. Children come right after their parent, and a
    // repeated line keeps its first place.
    ASSERT_EQ(unique.size(), 4);
    EXPECT_TRUE(unique[0].isSameObject(parent));
    EXPECT_TRUE(unique[1].isSameObject(c1));
    EXPECT_TRUE(unique[2].isSameObject(c2));
    EXPECT_TRUE(unique[3].isSameObject(twin));
}
