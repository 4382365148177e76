/*
 * Checks how an editor gets its field values from a transaction and a template, which fields it
 * shows, and which input counts as filled in. Most tests start from JSON text, parse it into a
 * Transaction or Template, pass that to one of the builder functions, and turn the resulting
 * EditorValue into a short text that a table can hold. Two constant records feed most of the
 * cases, and each test parses its own copy, so no state passes between tests. Several expectations
 * rely on the declared order of EditFields, so a change to that enum reaches the field table, the
 * field lists and the suites built on them.
 */
#include <qor_editors/generator.h>
#include <qor_editors/mapper.h>
#include <qor_editors/validator.h>

#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/time_zone.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;
using namespace qor_editors;

namespace {

// Every party names its company and location, so an address reads back as "C1/L1".
const char *const kTransaction = R"({
    "_id": "T1", "updatedAt": "2024-05-06T13:45:12Z", "type": "INBOUND",
    "name": "Run", "date": "05-03-2024", "cmrbol": "CMR1", "note": "Fragile", "number": "N1",
    "orderNumber": "O1", "purchaseReference": "P1", "transportNumber": "TR1",
    "transportStopNumber": "3", "amount": 7, "status": "IN_TRANSIT", "qord": "SH100",
    "request": {"_id": "R1", "qord": "SR5"},
    "logs": [{"date": "2024-05-06T10:00:00Z", "code": "CREATED", "reason": "r"}],
    "sender": {"company": {"_id": "C1", "name": "Acme"}, "location": {"_id": "L1", "name": "Depot"}},
    "receiver": {"company": {"_id": "C2", "name": "Bolt"}, "location": {"_id": "L2", "name": "Bolt"}},
    "altDeparture": {"company": {"_id": "C6", "name": "Dep"}, "location": {"_id": "L6", "name": "Yard"}},
    "altArrival": {"company": {"_id": "C7", "name": "Arr"}, "location": {"_id": "L7", "name": "Quay"}},
    "transporter": {"company": {"_id": "C4", "name": "Haul"}, "location": {"_id": "L4", "name": "Garage"}},
    "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}],
    "linkedShipments": ["A", "B"],
    "cc": [{"_id": "cc1", "company": "C5", "location": "L5", "auto": true, "items": ["c1"]}],
    "attachments": [{"_id": "at1", "name": "photo.jpg", "url": "https://files/p.jpg",
                     "uploadDate": "2024-05-06T10:00:00Z"}]
})";

// Texts, party ids and list entry ids differ from those in the transaction record, so a result
// shows which source it came from: "text:TP" can only be the template's and "text:P1" only the
// transaction's. The record has no alternative parties, transporter, logs or status, which is why
// those fields are expected to yield nothing from a template.
const char *const kTemplate = R"({
    "_id": "tpl1", "type": "INBOUND", "name": "Weekly", "cmrbol": "TC", "note": "TN",
    "number": "TNo", "orderNumber": "TO", "purchaseReference": "TP", "transportNumber": "TT",
    "transportStopNumber": "TS", "amount": 4,
    "sender": {"company": {"_id": "C8", "name": "Tpl"}, "location": {"_id": "L8", "name": "Out"}},
    "receiver": {"company": {"_id": "C9", "name": "Tpl"}, "location": {"_id": "L9", "name": "In"}},
    "content": [{"_id": "tline", "coreItem": "c2", "quantity": 1}],
    "cc": [{"_id": "tcc", "company": "C5", "location": "L5", "auto": false, "items": []}],
    "attachments": [{"_id": "tat", "name": "a.pdf", "url": "https://files/a.pdf",
                     "uploadDate": "2024-05-06T10:00:00Z"}]
})";

Transaction transactionOf(const char *text)
{
    return Transaction::fromJson(Json::parse(text), ApiResources::shipment);
}

/// A minimal server record with the given fields added.
Transaction transactionWith(const char *extra)
{
    // The id and update time are the fixed base. Adding "{}" leaves just these two, which is how
    // the cases below get a transaction without parties, date, lines or texts.
    Json record = Json::parse(R"({"_id": "T2", "updatedAt": "2024-05-06T13:45:12Z"})");
    const Json added = Json::parse(extra);
    // Plain assignment means an added key replaces a base key of the same name instead of standing
    // beside it.
    for (auto it = added.begin(); it != added.end(); ++it)
        record[it.key()] = it.value();
    return Transaction::fromJson(record, ApiResources::shipment);
}

Template templateOf(const char *text)
{
    return Template::fromJson(Json::parse(text));
}

// Joins the ids in list order, so a comparison also catches reordered entries. An empty list gives
// an empty text: "linked:" is then a list without entries, which stays distinct from "nothing",
// the absence of a value.
template<typename T, typename Id>
QString idsOf(const QList<T> &list, Id id)
{
    QStringList ids;
    for (const T &entry : list)
        ids << id(entry);
    return ids.join(u',');
}

/// An editor value as a short text that names its kind and what tells it apart.
QString describe(const EditorValue &value)
{
    const auto address = [](const BaseAddress &a) -> QString {
        return a.company().id() + u'/' + a.location().id();
    };
    // std::visit needs one return type for all alternatives, so the lambda states QString. The
    // current day is written as "today" to keep changing dates out of the tables, and a null text
    // handle gets a text of its own instead of being dereferenced.
    return std::visit(
        [&](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // The tests run at compile time and just the matching branch is instantiated for each
            // alternative. The last branch takes whatever is left as a list of transactions, so an
            // alternative added to EditorValue needs its own branch above it; otherwise it either
            // fails to compile or is reported as "linked:".
            if constexpr (std::is_same_v<T, std::monostate>)
                return u"nothing"_s;
            else if constexpr (std::is_same_v<T, TextControllerHandle>)
                return v ? u"text:"_s + v->text() : u"text:null"_s;
            else if constexpr (std::is_same_v<T, QDate>)
                return v == QDate::currentDate() ? u"date:today"_s
                                                 : u"date:"_s + v.toString(Qt::ISODate);
            else if constexpr (std::is_same_v<T, DataValue>)
                return u"choice:"_s + v.identifier();
            else if constexpr (std::is_same_v<T, BaseAddress>)
                return u"address:"_s + address(v);
            else if constexpr (std::is_same_v<T, CoreItem>)
                return u"coreItem:"_s + v.id();
            else if constexpr (std::is_same_v<T, TransactionReference>)
                return u"reference:"_s + v.qord();
            else if constexpr (std::is_same_v<T, QList<ItemContents>>)
                return u"lines:"_s + idsOf(v, [](const ItemContents &e) { return e.id(); });
            else if constexpr (std::is_same_v<T, QList<TransactionCC>>)
                return u"cc:"_s + idsOf(v, [](const TransactionCC &e) { return e.id(); });
            else if constexpr (std::is_same_v<T, QList<Attachment>>)
                return u"attachments:"_s + idsOf(v, [](const Attachment &e) { return e.id(); });
            else if constexpr (std::is_same_v<T, QList<TransactionLog>>)
                return u"logs:"_s + QString::number(v.size());
            else if constexpr (std::is_same_v<T, QList<BaseAddress>>)
                return u"addresses:"_s + idsOf(v, address);
            else if constexpr (std::is_same_v<T, QList<DataValue>>)
                return u"choices:"_s + idsOf(v, [](const DataValue &e) { return e.identifier(); });
            else
                return u"linked:"_s + idsOf(v, [](const Transaction &e) { return e.id(); });
        },
        value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Editor values and data tests, field by field

struct FieldCase
{
    EditFields field;
    // The text that describe() gives for the value, with the kind before the colon: a sender with
    // company C1 and location L1 is "address:C1/L1".
    const char *transactionValue;
    // Kept apart from the value because the two can disagree. The reference field yields no value
    // yet counts as holding data, while a template's linked shipments yield an empty list and
    // count as holding none.
    bool transactionHasData;
    const char *templateValue;
    bool templateHasData;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FieldCase. It makes a failure name the field instead of dumping the struct's bytes.
void PrintTo(const FieldCase &c, std::ostream *os)
{
    *os << enumName(c.field).toStdString();
}

class FieldValues : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(FieldValues, FollowTheTransactionAndTheTemplate)
{
    const FieldCase &c = GetParam();
    const Transaction transaction = transactionOf(kTransaction);
    const Template source = templateOf(kTemplate);
    // All four checks are EXPECTs, so one run reports each mismatch of a field, for both sources,
    // instead of stopping at the first.
    EXPECT_EQ(describe(buildTransactionFieldValue(c.field, transaction)),
        QString::fromUtf8(c.transactionValue));
    EXPECT_EQ(hasTransactionData(c.field, transaction), c.transactionHasData);
    EXPECT_EQ(describe(buildTemplateValue(c.field, source)), QString::fromUtf8(c.templateValue));
    EXPECT_EQ(hasTemplateData(c.field, source), c.templateHasData);
}

using F = EditFields;
// Rows follow the declared order of EditFields, one per field. Some values change on the way from
// the record: the date "05-03-2024" is read day first and becomes 2024-03-05, the status
// "IN_TRANSIT" becomes "inTransit", and the entity reference SR5 comes from the nested request,
// not from the shipment's own number SH100. The alternative sender and receiver come from
// altDeparture (C6/L6) and altArrival (C7/L7), the relation from transporter (C4/L4).
const std::vector<FieldCase> kFieldCases {
    FieldCase {F::date, "date:2024-03-05", true, "date:today", true},
    FieldCase {F::sender, "address:C1/L1", true, "address:C8/L8", true},
    FieldCase {F::altSender, "address:C6/L6", true, "nothing", false},
    FieldCase {F::receiver, "address:C2/L2", true, "address:C9/L9", true},
    FieldCase {F::altReceiver, "address:C7/L7", true, "nothing", false},
    FieldCase {F::relation, "address:C4/L4", true, "nothing", false},
    FieldCase {F::name, "text:Run", true, "text:Weekly", true},
    FieldCase {F::itemContents, "lines:line1", true, "lines:tline", true},
    FieldCase {F::cmrBol, "text:CMR1", true, "text:TC", true},
    FieldCase {F::note, "text:Fragile", true, "text:TN", true},
    FieldCase {F::number, "text:N1", true, "text:TNo", true},
    FieldCase {F::qord, "text:SH100", true, "nothing", false},
    FieldCase {F::orderNumber, "text:O1", true, "text:TO", true},
    FieldCase {F::purchaseReference, "text:P1", true, "text:TP", true},
    FieldCase {F::transportNumber, "text:TR1", true, "text:TT", true},
    FieldCase {F::transportStopNumber, "text:3", true, "text:TS", true},
    FieldCase {F::cc, "cc:cc1", true, "cc:tcc", true},
    FieldCase {F::amount, "text:7", true, "text:4", true},
    FieldCase {F::autoProcess, "nothing", false, "nothing", false},
    FieldCase {F::hasChildren, "nothing", false, "nothing", false},
    // A template read from the service has no linked transactions and no references.
    FieldCase {F::linkedShipments, "linked:A,B", true, "linked:", false},
    FieldCase {F::logs, "logs:1", true, "nothing", false},
    FieldCase {F::attachments, "attachments:at1", true, "attachments:tat", true},
    FieldCase {F::entityReference, "reference:SR5", true, "reference:", false},
    FieldCase {F::reference, "nothing", true, "nothing", false},
    FieldCase {F::status, "text:inTransit", true, "nothing", false},
    FieldCase {F::gln, "nothing", false, "nothing", false},
    FieldCase {F::visibility, "nothing", false, "nothing", false},
    FieldCase {F::postcode, "nothing", false, "nothing", false},
    FieldCase {F::phone, "nothing", false, "nothing", false},
    FieldCase {F::streetAddress, "nothing", false, "nothing", false},
    FieldCase {F::emailAddress, "nothing", false, "nothing", false},
    FieldCase {F::city, "nothing", false, "nothing", false},
    FieldCase {F::county, "nothing", false, "nothing", false},
    FieldCase {F::coreItem, "nothing", false, "nothing", false},
    FieldCase {F::baseValue, "nothing", false, "nothing", false},
    FieldCase {F::customValue, "nothing", false, "nothing", false},
    FieldCase {F::quantities, "nothing", false, "nothing", false},
    FieldCase {F::addressList, "nothing", false, "nothing", false},
    FieldCase {F::itemBalances, "nothing", false, "nothing", false},
    FieldCase {F::selection, "nothing", false, "nothing", false}};

// The field name becomes the last part of the test name, so a single field can be run by filter.
// GoogleTest requires these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(EveryField, FieldValues, ::testing::ValuesIn(kFieldCases),
    [](const auto &info) { return enumName(info.param.field).toStdString(); });

// Guards the table itself: a new EditFields value fails here until it has a row in the right
// place. As a plain TEST it is reported under "FieldValues", while the rows run under
// "EveryField/FieldValues", so a filter for one does not select the other.
TEST(FieldValues, TableHoldsEveryFieldInDeclaredOrder)
{
    // An assertion, because with differing sizes the row-by-row comparison below would mostly
    // report shifted rows.
    ASSERT_EQ(kFieldCases.size(), enumCount<EditFields>);
    // The index is cast straight to the enum, which relies on its values running from 0 without
    // gaps.
    for (std::size_t i = 0; i < kFieldCases.size(); ++i)
        EXPECT_EQ(kFieldCases[i].field, EditFields(i)) << i;
}

TEST(FieldValues, EmptyTransactionHoldsNoDataButItsStatus)
{
    // The amount is given as 0 on purpose, to show that a number present in the record can still
    // count as no data.
    const Transaction empty = transactionWith(R"({"amount": 0})");
    for (const EditFields field : enumValues<EditFields>())
        EXPECT_EQ(hasTransactionData(field, empty), field == F::status)
            << enumName(field).toStdString();
    // Amount 0 is no amount, though the editor still shows it.
    EXPECT_EQ(describe(buildTransactionFieldValue(F::amount, empty)), u"text:0"_s);
}

TEST(FieldValues, TemplateWithoutIdOffersNothing)
{
    Json record = Json::parse(kTemplate);
    // Everything but the id stays filled in, so the id alone decides the outcome: without it, even
    // the name "Weekly" and the lines are not offered.
    record.erase("_id");
    const Template anonymous = Template::fromJson(record);
    for (const EditFields field : enumValues<EditFields>())
        EXPECT_FALSE(hasTemplateData(field, anonymous)) << enumName(field).toStdString();
}

TEST(FieldValues, EveryTextIsANewController)
{
    const Transaction transaction = transactionOf(kTransaction);
    const auto first
        = std::get<TextControllerHandle>(buildTransactionFieldValue(F::note, transaction));
    const auto second
        = std::get<TextControllerHandle>(buildTransactionFieldValue(F::note, transaction));
    // Distinct handles alone would not prove that the texts are separate, so the test goes on to
    // type into the first controller and expects the second to keep "Fragile". With a shared
    // controller, typing in one editor would show up in another built from the same transaction.
    ASSERT_NE(first, second);
    first->setText(u"typed"_s);
    EXPECT_EQ(second->text(), u"Fragile"_s);
}

// The date text names a day; the editor must show that day wherever the machine is.
struct ZoneCase
{
    const char *name;
    // In the POSIX notation the offset is what must be added to local time to reach UTC, so XXX+11
    // lies eleven hours behind UTC and XXX-13 thirteen hours ahead. Midnight UTC on 5 March is
    // 13:00 on 4 March in the first, and local midnight on 5 March is 11:00 UTC on 4 March in the
    // second. A conversion in either direction can thus slip by a day.
    const char *zone;
    // Either day first or year first. Both forms in the table name 5 March 2024; reading
    // "05-03-2024" month first would give 3 May.
    const char *dateText;
};

class DateValue : public ::testing::TestWithParam<ZoneCase>
{
};

TEST_P(DateValue, IsTheDayTheTextNames)
{
    // Set before the record is parsed and held as a named local until the end of the test, so
    // parsing, building the value and describing it all happen in the same zone.
    const TimeZoneScope zone(GetParam().zone);
    const Transaction transaction
        = transactionWith((R"({"date": ")" + std::string(GetParam().dateText) + R"("})").c_str());
    EXPECT_EQ(describe(buildTransactionFieldValue(F::date, transaction)), u"date:2024-03-05"_s);
}

// Both text forms run on both sides of UTC, since a fault in one direction of conversion would not
// show in the other. UTC itself is the case without any offset.
INSTANTIATE_TEST_SUITE_P(Zones, DateValue,
    ::testing::Values(ZoneCase {"east_day_first", "XXX+11", "05-03-2024"},
        ZoneCase {"east_year_first", "XXX+11", "2024-03-05"},
        ZoneCase {"west_day_first", "XXX-13", "05-03-2024"},
        ZoneCase {"west_year_first", "XXX-13", "2024-03-05"},
        ZoneCase {"utc", "UTC", "05-03-2024"}),
    qor_test::CaseName());

TEST(DateValue, UnreadableTextGivesToday)
{
    const TimeZoneScope zone("XXX-13");
    // The text has the right shape, but February has no 31st day. The expected result is today's
    // date, not a null date and not a day rolled over into March.
    const EditorValue value
        = buildTransactionFieldValue(F::date, transactionWith(R"({"date": "31-02-2024"})"));
    // Has to come first, because std::get throws when the variant holds another alternative.
    ASSERT_TRUE(std::holds_alternative<QDate>(value));
    EXPECT_EQ(std::get<QDate>(value), QDate::currentDate());
}

// ---------------------------------------------------------------------------------------------
// Active fields

namespace {

// The shipment detail's lists: reference texts and extra parties show only when filled in.
const QList<EditFields> kOptional {F::number, F::cmrBol, F::orderNumber, F::transportStopNumber,
    F::note, F::transportNumber, F::altReceiver, F::altSender, F::relation, F::purchaseReference};
// The order counts: these come first in the expected lists, in this order and not in the enum's.
// Being a default does not guarantee a place, as a party that the transaction type fixes is
// dropped.
const QList<EditFields> kDefault {F::itemContents, F::date, F::sender, F::receiver};
// The fields in neither list above, in declared order, except name. Name is left out because it is
// declared before note, so a case with a note must be able to put note between name and this
// block. A new EditFields value that is in neither list belongs here too, at its declared
// position.
const QList<EditFields> kAlwaysAfter {F::qord, F::cc, F::amount, F::autoProcess, F::hasChildren,
    F::linkedShipments, F::logs, F::attachments, F::entityReference, F::reference, F::status,
    F::gln, F::visibility, F::postcode, F::phone, F::streetAddress, F::emailAddress, F::city,
    F::county, F::coreItem, F::baseValue, F::customValue, F::quantities, F::addressList,
    F::itemBalances, F::selection};

} // namespace

struct FieldListCase
{
    const char *label;
    TransactionTypes type;
    // An empty text leaves the transaction as created, so the optional note field is expected to
    // stay hidden.
    const char *note;
    QList<EditFields> expected;
};

void PrintTo(const FieldListCase &c, std::ostream *os)
{
    *os << c.label;
}

class ActiveFields : public ::testing::TestWithParam<FieldListCase>
{
};

TEST_P(ActiveFields, AreTheEditableDefaultsThenTheRestInDeclaredOrder)
{
    const FieldListCase &c = GetParam();
    // A newly created transaction has its type but none of the optional texts, so fields from
    // kOptional appear only through the note added below.
    Transaction transaction = Transaction::createNew(c.type);
    if (*c.note)
        transaction = Transaction::fromChangesMap(
            {{TransactionFields::note, QString::fromUtf8(c.note)}}, transaction);
    EXPECT_EQ(generateTransactionFieldList(kOptional, kDefault, transaction), c.expected);
}

// The type decides which party is missing: inbound drops the receiver, outbound the sender, and a
// market place offer both. Name shows although it is empty, because it is in neither list. Adding
// kAlwaysAfter at the end works because note is declared before qord; a filled order number would
// have to go between qord and cc.
INSTANTIATE_TEST_SUITE_P(Shipments, ActiveFields,
    ::testing::Values(
        FieldListCase {"inbound", TransactionTypes::inboundShipment, "",
            QList<EditFields> {F::itemContents, F::date, F::sender, F::name} + kAlwaysAfter},
        FieldListCase {"inboundWithNote", TransactionTypes::inboundShipment, "Fragile",
            QList<EditFields> {F::itemContents, F::date, F::sender, F::name, F::note}
                + kAlwaysAfter},
        FieldListCase {"outbound", TransactionTypes::outboundShipment, "",
            QList<EditFields> {F::itemContents, F::date, F::receiver, F::name} + kAlwaysAfter},
        FieldListCase {"outboundWithNote", TransactionTypes::outboundShipment, "Fragile",
            QList<EditFields> {F::itemContents, F::date, F::receiver, F::name, F::note}
                + kAlwaysAfter},
        FieldListCase {"marketPlaceOffer", TransactionTypes::marketPlaceOffer, "",
            QList<EditFields> {F::itemContents, F::date, F::name} + kAlwaysAfter}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ActiveFields, FilledOptionalFieldsJoinInDeclaredOrder)
{
    const Transaction full = transactionOf(kTransaction);
    // Every optional field holds data here, so only the fixed receiver is missing.
    QList<EditFields> expected = kDefault;
    expected.removeOne(F::receiver);
    for (const EditFields field : enumValues<EditFields>()) {
        // Tests against kDefault, which still holds the receiver, and not against expected, from
        // which it was removed. Otherwise the receiver would come back among the remaining fields.
        if (!kDefault.contains(field))
            expected << field;
    }
    EXPECT_EQ(generateTransactionFieldList(kOptional, kDefault, full), expected);
}

// ---------------------------------------------------------------------------------------------
// Template overlay

struct OverlayCase
{
    const char *label;
    const char *transaction; // fields added to a minimal record
    // When false, the template is still passed in, but without its id, so it has plenty of content
    // and yet offers nothing.
    bool withTemplate;
    EditFields field;
    const char *expected;
};

void PrintTo(const OverlayCase &c, std::ostream *os)
{
    *os << c.label;
}

class TemplateOverlay : public ::testing::TestWithParam<OverlayCase>
{
};

TEST_P(TemplateOverlay, FillsWhatTheTransactionLeavesEmpty)
{
    const OverlayCase &c = GetParam();
    Json record = Json::parse(kTemplate);
    if (!c.withTemplate)
        record.erase("_id");
    const EditorInputData data
        = generateTransactionInputData(Template::fromJson(record), transactionWith(c.transaction));
    // The result is expected to hold an entry for each field, including those that neither source
    // fills, so a lookup by field finds one.
    ASSERT_EQ(data.size(), enumCount<EditFields>);
    EXPECT_EQ(describe(data.at(c.field)), QString::fromUtf8(c.expected));
}

// For most fields the transaction's own data wins and the template fills the gaps: "P1" is kept
// over "TP", but an amount of 0 counts as empty and becomes 4. Two fields differ. The template's
// lines replace the transaction's even when it has some, and the name stays the transaction's even
// when it is empty. A missing date is today with or without the template, since a template's date
// value is today as well.
INSTANTIATE_TEST_SUITE_P(Cases, TemplateOverlay,
    ::testing::Values(OverlayCase {"templateLinesReplaceTheTransactions",
                          R"({"content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}]})",
                          true, F::itemContents, "lines:tline"},
        OverlayCase {
            "transactionWithoutLinesTakesTheTemplates", "{}", true, F::itemContents, "lines:tline"},
        OverlayCase {"nameStaysTheTransactions", "{}", true, F::name, "text:"},
        OverlayCase {
            "purchaseReferenceFillsAnEmptyOne", "{}", true, F::purchaseReference, "text:TP"},
        OverlayCase {"ownPurchaseReferenceIsKept", R"({"purchaseReference": "P1"})", true,
            F::purchaseReference, "text:P1"},
        OverlayCase {"senderFillsAMissingOne", "{}", true, F::sender, "address:C8/L8"},
        OverlayCase {"ownSenderIsKept",
            R"({"sender": {"company": {"_id": "C1"}, "location": {"_id": "L1"}}})", true, F::sender,
            "address:C1/L1"},
        OverlayCase {
            "ownDateIsKept", R"({"date": "05-03-2024"})", true, F::date, "date:2024-03-05"},
        OverlayCase {"missingDateIsToday", "{}", true, F::date, "date:today"},
        OverlayCase {"amountZeroTakesTheTemplates", R"({"amount": 0})", true, F::amount, "text:4"},
        OverlayCase {"fieldsATemplateLacksStayTheTransactions", R"({"qord": "SH1"})", true, F::qord,
            "text:SH1"},
        OverlayCase {"templateWithoutIdChangesNothing", "{}", false, F::purchaseReference, "text:"},
        OverlayCase {"templateWithoutIdKeepsTheLines",
            R"({"content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}]})", false,
            F::itemContents, "lines:line1"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(TemplateOverlay, ReturnTemplateBringsItsReferenceAndLinkedShipment)
{
    const Transaction returned = transactionOf(kTransaction);
    // The template is derived from the returned shipment itself. Its reference is therefore that
    // shipment's own number, SH100, and not SR5, which the shipment took from its request.
    const Template source
        = Template::fromReturnedTransaction(returned, TransactionTypes::outboundShipment);
    // The target is new and has no reference, links or receiver of its own, so what the checks
    // below find comes from the template.
    const EditorInputData data = generateTransactionInputData(
        source, Transaction::createNew(TransactionTypes::outboundShipment));
    EXPECT_EQ(describe(data.at(F::entityReference)), u"reference:SH100"_s);
    EXPECT_EQ(describe(data.at(F::linkedShipments)), u"linked:T1"_s);
    // The parties are swapped, and the return's receiver is the returned shipment's sender.
    EXPECT_EQ(describe(data.at(F::receiver)), u"address:C1/L1"_s);
}

// ---------------------------------------------------------------------------------------------
// Validation

TEST(IsValidInput, TellsFilledValuesFromEmptyOnes)
{
    // Validity depends on the kind of value. A null date passes, and a list passes on having
    // entries, whatever they hold: a list with one empty choice is valid, though that same choice
    // alone is not. A missing controller counts as empty, and a reference is expected to be
    // invalid even when taken from the full transaction.
    const struct
    {
        const char *label;
        EditorValue value;
        bool valid;
    } cases[] = {
        {"nothing", std::monostate(), false},
        {"empty text", makeTextController(), false},
        {"text", makeTextController(u"x"_s), true},
        {"missing controller", TextControllerHandle(), false},
        {"date", QDate(2024, 3, 3), true},
        {"null date", QDate(), true},
        {"empty lines", QList<ItemContents>(), false},
        {"lines", QList<ItemContents> {ItemContents::placeholder()}, true},
        {"empty carbon copies", QList<TransactionCC>(), false},
        {"empty linked shipments", LinkedShipments(), false},
        {"linked shipments", LinkedShipments {Transaction::placeholder()}, true},
        {"choices", QList<DataValue> {DataValue::empty()}, true},
        {"choice without identifier", DataValue::empty(), false},
        {"choice", DataValue(u"id"_s, u"Name"_s, u"name"_s, true), true},
        {"empty address", BaseAddress(Company::placeholder(), Location::placeholder()), false},
        {"address", transactionOf(kTransaction).sender(), true},
        {"reference", transactionOf(kTransaction).reference(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidInput(c.value), c.valid) << c.label;
}

// Holds the expected answer for the two parties only; the test expects the other fields to be
// editable for each type.
struct EditableCase
{
    TransactionTypes type;
    bool sender;
    bool receiver;
};

void PrintTo(const EditableCase &c, std::ostream *os)
{
    *os << enumName(c.type).toStdString();
}

class CanEditField : public ::testing::TestWithParam<EditableCase>
{
};

TEST_P(CanEditField, FixesThePartiesOfTheType)
{
    const EditableCase &c = GetParam();
    const Transaction transaction = Transaction::createNew(c.type);
    for (const EditFields field : enumValues<EditFields>()) {
        // For an inbound shipment this gives true for the sender, false for the receiver and true
        // for the rest. Going through all fields also catches a rule that locks an unrelated field
        // by mistake.
        const bool expected = field == F::sender ? c.sender
            : field == F::receiver               ? c.receiver
                                                 : true;
        EXPECT_EQ(canEditField(field, transaction), expected) << enumName(field).toStdString();
    }
}

// Both market place types fix both parties, while the placeholder and the ship request fix
// neither. The others leave one open: the sender for inbound shipments and receive requests, the
// receiver for outbound shipments and pick-up requests. The active field lists above depend on the
// same rule, so a change here usually means a change there.
INSTANTIATE_TEST_SUITE_P(EveryType, CanEditField,
    ::testing::Values(EditableCase {TransactionTypes::placeholder, true, true},
        EditableCase {TransactionTypes::inboundShipment, true, false},
        EditableCase {TransactionTypes::outboundShipment, false, true},
        EditableCase {TransactionTypes::marketPlaceRequest, false, false},
        EditableCase {TransactionTypes::marketPlaceOffer, false, false},
        EditableCase {TransactionTypes::receiveRequest, true, false},
        EditableCase {TransactionTypes::shipRequest, true, true},
        EditableCase {TransactionTypes::pickUpRequest, false, true}),
    [](const auto &info) { return enumName(info.param.type).toStdString(); });
