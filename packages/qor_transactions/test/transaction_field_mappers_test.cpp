/*
 * Checks the functions that carry values between editor fields and transaction fields. One table
 * holds a row for each EditFields value, and five parameterized tests run every row through the
 * field mapping, the submit value, the empty value, the display text and the change check. Two
 * JSON records supply the current and the earlier version, and describe() turns either kind of
 * variant into a short text, so a row can state its expectations as plain strings. The tests after
 * the table cover what a row can't show: object identity, bad input, time zones, date spellings
 * and a full round of edits back into a transaction.
 */
#include <qor_transactions/transaction_field_mappers.h>

#include <qor_editors/generator.h>
#include <qor_entities/company.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>
#include <qor_exceptions/exceptions.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/time_zone.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include <ctime>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using qor_editors::EditorInputData;
using qor_editors::EditorValue;
using qor_editors::LinkedShipments;
using qor_editors::makeTextController;
using qor_editors::TextControllerHandle;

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

// An earlier version in which every field the history compares is different.
const char *const kOtherVersion = R"({
    "_id": "T1", "updatedAt": "2024-05-01T08:00:00Z", "type": "INBOUND",
    "name": "Old", "date": "04-03-2024", "cmrbol": "CMR0", "note": "Dry", "number": "N0",
    "orderNumber": "O0", "purchaseReference": "P0", "transportNumber": "TR0",
    "transportStopNumber": "2", "amount": 6, "status": "NEW", "qord": "SH099",
    "request": {"_id": "R1", "qord": "SR5"},
    "sender": {"company": {"_id": "C1"}, "location": {"_id": "L11"}},
    "receiver": {"company": {"_id": "C2"}, "location": {"_id": "L12"}},
    "altArrival": {"company": {"_id": "C7"}, "location": {"_id": "L17"}},
    "transporter": {"company": {"_id": "C4"}, "location": {"_id": "L14"}},
    "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}],
    "cc": [{"_id": "cc1", "company": "C5", "location": "L5", "auto": true, "items": ["c1"]}]
})";

// Parses anew at each call, so a test can change its record without touching another's.
Json recordOf(const char *text)
{
    return Json::parse(text);
}

Transaction read(const Json &record)
{
    return Transaction::fromJson(record, ApiResources::shipment);
}

Transaction withPrevious(const char *previous)
{
    // The earlier version is nested in the record and read along with it. Both versions are
    // therefore separate objects even when their texts are the same, which is what the reread
    // column of the table relies on.
    Json record = recordOf(kTransaction);
    record["previousState"] = recordOf(previous);
    return read(record);
}

EditorInputData inputOf(const Transaction &transaction)
{
    // With a placeholder template, the values under test are those of the transaction alone.
    return qor_editors::generateTransactionInputData(Template::placeholder(), transaction);
}

template<typename T, typename Id>
QString idsOf(const QList<T> &list, Id id)
{
    // The ids are joined in list order, so a changed order shows as well as a missing entry. An
    // empty list gives an empty text, which is why the table has "lines:" and "cc:" for empty
    // values.
    QStringList ids;
    for (const T &entry : list)
        ids << id(entry);
    return ids.join(u',');
}

QString addressOf(const BaseAddress &a)
{
    // The slash stays when both ids are empty, so an empty address reads "/".
    return a.company().id() + u'/' + a.location().id();
}

QString lineIds(const QList<ItemContents> &v)
{
    return idsOf(v, [](const ItemContents &e) { return e.id(); });
}
QString ccIds(const QList<TransactionCC> &v)
{
    return idsOf(v, [](const TransactionCC &e) { return e.id(); });
}
QString attachmentIds(const QList<Attachment> &v)
{
    return idsOf(v, [](const Attachment &e) { return e.id(); });
}

/// A field value as a short text naming its kind and what tells it apart.
QString describe(const FieldValue &value)
{
    // The prefix keeps kinds apart that would print alike: 7 as a whole number is "int:7" and as a
    // double "number:7". The last branch takes what is left for a list of attachments, so a new
    // kind in FieldValue needs its own branch before it.
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return u"nothing"_s;
            else if constexpr (std::is_same_v<T, QString>)
                return u"text:"_s + v;
            else if constexpr (std::is_same_v<T, qint64>)
                return u"int:"_s + QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return u"number:"_s + QString::number(v);
            else if constexpr (std::is_same_v<T, bool>)
                return v ? u"flag:true"_s : u"flag:false"_s;
            else if constexpr (std::is_same_v<T,
                                   TransactionTypes> || std::is_same_v<T, TransactionStatuses>)
                return u"enum:"_s + enumName(v);
            else if constexpr (std::is_same_v<T, BaseAddress>)
                return u"address:"_s + addressOf(v);
            else if constexpr (std::is_same_v<T, TransactionReference>)
                return u"reference:"_s + v.qord();
            else if constexpr (std::is_same_v<T, Transporter>)
                return u"transporter:"_s + v.company().id() + u'/' + v.location().id();
            else if constexpr (std::is_same_v<T, QList<ItemContents>>)
                return u"lines:"_s + lineIds(v);
            else if constexpr (std::is_same_v<T, QList<TransactionCC>>)
                return u"cc:"_s + ccIds(v);
            else
                return u"attachments:"_s + attachmentIds(v);
        },
        value);
}

/// An editor value likewise.
QString describe(const EditorValue &value)
{
    // A null text controller gets a text of its own instead of being dereferenced, and today's
    // date is written "date:today" so that a fixed table can expect it. Kinds without a branch end
    // as "other kind", unlike in the overload above.
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return u"nothing"_s;
            else if constexpr (std::is_same_v<T, TextControllerHandle>)
                return v ? u"text:"_s + v->text() : u"text:null"_s;
            else if constexpr (std::is_same_v<T, QDate>)
                return v == QDate::currentDate() ? u"date:today"_s
                                                 : u"date:"_s + v.toString(Qt::ISODate);
            else if constexpr (std::is_same_v<T, BaseAddress>)
                return u"address:"_s + addressOf(v);
            else if constexpr (std::is_same_v<T, TransactionReference>)
                return u"reference:"_s + v.qord();
            else if constexpr (std::is_same_v<T, QList<ItemContents>>)
                return u"lines:"_s + lineIds(v);
            else if constexpr (std::is_same_v<T, QList<TransactionCC>>)
                return u"cc:"_s + ccIds(v);
            else if constexpr (std::is_same_v<T, QList<Attachment>>)
                return u"attachments:"_s + attachmentIds(v);
            else if constexpr (std::is_same_v<T, QList<TransactionLog>>)
                return u"logs:"_s + QString::number(v.size());
            else if constexpr (std::is_same_v<T, LinkedShipments>)
                return u"linked:"_s + idsOf(v, [](const Transaction &e) { return e.id(); });
            else
                return u"other kind"_s;
        },
        value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The five field functions, field by field

struct MapperCase
{
    // Input of all five tests and also the name of the case, so a field may appear in one row
    // only.
    EditFields field;
    /// The transaction field's name; null where the field has none.
    const char *transactionField;
    /// Of the transaction's own editor values.
    const char *submit;
    // What describe() gives for buildEmptyTransactionValue. "nothing" also means that one log line
    // is expected, so changing this text changes two checks.
    const char *empty;
    // What buildStringValue gives for kTransaction. Lists show their size, so one content line is
    // "1" and two linked shipments are "2".
    const char *display;
    /// Against an earlier version that differs everywhere, against the very same data, and
    /// against the same record read a second time.
    bool changedFromOther;
    // The transaction is its own previous state here, so both sides are the same objects. Only
    // altSender is expected to count as changed.
    bool changedFromItself;
    // Equal data in separate objects. Content lines, cc and both reference fields are true here
    // but false in the column above, so their comparison tells objects apart and not contents; a
    // reload alone makes them count as changed.
    bool changedFromReread;
};

// Shows a failing row by its field name instead of the raw bytes of the struct.
void PrintTo(const MapperCase &c, std::ostream *os)
{
    *os << enumName(c.field).toStdString();
}

using F = EditFields;
// clang-format off
const std::vector<MapperCase> kMapperCases{
    {F::date, "date", "text:2024-03-05", "date:today", "05-03-2024", true, false, false},
    {F::sender, "sender", "address:C1/L1", "address:/", "Acme: Depot", true, false, false},
    // The alternative departure counts as changed whenever it is set.
    {F::altSender, "altSender", "address:C6/L6", "address:/", "Dep: Yard", true, true, true},
    {F::receiver, "receiver", "address:C2/L2", "address:/", "Bolt", true, false, false},
    {F::altReceiver, "altReceiver", "address:C7/L7", "address:/", "Arr: Quay", true, false, false},
    {F::relation, "transporter", "transporter:C4/L4", "address:/", "Garage", true, false, false},
    {F::name, "name", "text:Run", "text:", "Run", true, false, false},
    {F::itemContents, "content", "lines:line1", "lines:", "1", true, false, true},
    {F::cmrBol, "cmrBol", "text:CMR1", "text:", "CMR1", true, false, false},
    {F::note, "note", "text:Fragile", "text:", "Fragile", true, false, false},
    {F::number, "number", "text:N1", "text:", "N1", true, false, false},
    {F::qord, nullptr, "nothing", "nothing", "SH100", true, false, false},
    {F::orderNumber, "orderNumber", "text:O1", "text:", "O1", true, false, false},
    {F::purchaseReference, "purchaseReference", "text:P1", "text:", "P1", true, false, false},
    {F::transportNumber, "transportNumber", "text:TR1", "text:", "TR1", true, false, false},
    {F::transportStopNumber, "transportStopNumber", "text:3", "text:", "3", true, false, false},
    {F::cc, "cc", "cc:cc1", "cc:", "1", true, false, true},
    {F::amount, "amount", "int:7", "text:", "7", true, false, false},
    {F::autoProcess, "autoProcess", "nothing", "nothing", "", false, false, false},
    {F::hasChildren, "hasChildren", "nothing", "nothing", "", false, false, false},
    // Linked shipments change only on the server; the field map has no form for them.
    {F::linkedShipments, "linkedShipments", "nothing", "linked:", "2", true, false, false},
    {F::logs, nullptr, "nothing", "logs:0", "1", true, false, false},
    {F::attachments, "attachments", "attachments:at1", "attachments:", "1", true, false, false},
    {F::entityReference, "entityReference", "reference:SR5", "reference:", "SR5", true, false, true},
    {F::reference, nullptr, "nothing", "nothing", "SR5", true, false, true},
    {F::status, nullptr, "nothing", "text:", "inTransit", true, false, false},
    {F::gln, nullptr, "nothing", "nothing", "", false, false, false},
    {F::visibility, nullptr, "nothing", "nothing", "", false, false, false},
    {F::postcode, nullptr, "nothing", "nothing", "", false, false, false},
    {F::phone, nullptr, "nothing", "nothing", "", false, false, false},
    {F::streetAddress, nullptr, "nothing", "nothing", "", false, false, false},
    {F::emailAddress, nullptr, "nothing", "nothing", "", false, false, false},
    {F::city, nullptr, "nothing", "nothing", "", false, false, false},
    {F::county, nullptr, "nothing", "nothing", "", false, false, false},
    {F::coreItem, nullptr, "nothing", "nothing", "", false, false, false},
    {F::baseValue, nullptr, "nothing", "nothing", "", false, false, false},
    {F::customValue, nullptr, "nothing", "nothing", "", false, false, false},
    {F::quantities, nullptr, "nothing", "nothing", "", false, false, false},
    {F::addressList, nullptr, "nothing", "nothing", "", false, false, false},
    {F::itemBalances, nullptr, "nothing", "nothing", "", false, false, false},
    {F::selection, nullptr, "nothing", "nothing", "", false, false, false},
};
// clang-format on

class FieldMappers : public ::testing::TestWithParam<MapperCase>
{
};

TEST_P(FieldMappers, TransactionField)
{
    const MapperCase &c = GetParam();
    // A null name marks a field without a counterpart. For such a field the mapping has to throw,
    // and the rest of the test checks that.
    if (c.transactionField) {
        EXPECT_EQ(enumName(mapToTransactionFields(c.field)), QString::fromUtf8(c.transactionField));
        return;
    }
    // Caught by hand because the message is checked too, and it must name the field. The line
    // after the call is reached only when nothing was thrown.
    try {
        (void)mapToTransactionFields(c.field);
        ADD_FAILURE() << "no MapperException";
    } catch (const MapperException &error) {
        EXPECT_EQ(
            error.message(), enumName(c.field) + u" can not be mapped to a TransactionField"_s);
    }
}

TEST_P(FieldMappers, SubmitValueOfTheTransactionsOwnValue)
{
    const MapperCase &c = GetParam();
    // Runs the whole way from JSON through the transaction and the editor values to the submit
    // value. The date "05-03-2024" becomes a QDate for the editor and leaves as "2024-03-05"; the
    // amount 7 becomes text and leaves as a whole number.
    EXPECT_EQ(describe(buildSubmitValue(c.field, inputOf(read(recordOf(kTransaction))))),
        QString::fromUtf8(c.submit));
}

TEST_P(FieldMappers, EmptyValueOrOneConsoleLine)
{
    const MapperCase &c = GetParam();
    // Must exist before the call, or the line logged by it would be missed.
    LogCapture capture;
    EXPECT_EQ(describe(buildEmptyTransactionValue(c.field)), QString::fromUtf8(c.empty));
    // A field without an empty value has to say so in exactly one log line, and a field with one
    // has to stay silent.
    if (QString::fromUtf8(c.empty) == u"nothing"_s) {
        EXPECT_TRUE(
            capture.loggedOnce(u"No empty value defined for field = "_s + enumName(c.field)))
            << capture.messages().join(u'\n').toStdString();
    } else {
        EXPECT_EQ(capture.count(), 0);
    }
}

TEST_P(FieldMappers, DisplayText)
{
    const MapperCase &c = GetParam();
    // An address reads "company: location", as in "Acme: Depot", but the receiver's two names are
    // both "Bolt" and show once. The transporter shows its location only, "Garage".
    EXPECT_EQ(
        buildStringValue(c.field, read(recordOf(kTransaction))), QString::fromUtf8(c.display));
}

TEST_P(FieldMappers, ChangedFromThePreviousState)
{
    const MapperCase &c = GetParam();
    const Transaction current = read(recordOf(kTransaction));
    // Without a previous state nothing counts as changed. This holds even for altSender, which
    // otherwise is changed whenever it is set.
    EXPECT_FALSE(valueHasChanged(c.field, current)) << "no previous state";
    EXPECT_EQ(valueHasChanged(c.field, withPrevious(kOtherVersion)), c.changedFromOther);
    // Here previous is the same object, while the check after it reads the same text twice. The
    // two results differ for the fields that are compared by object.
    EXPECT_EQ(valueHasChanged(c.field, Transaction::withChanges(current, {.previous = current})),
        c.changedFromItself);
    EXPECT_EQ(valueHasChanged(c.field, withPrevious(kTransaction)), c.changedFromReread);
}

INSTANTIATE_TEST_SUITE_P(EveryField, FieldMappers, ::testing::ValuesIn(kMapperCases),
    [](const auto &info) { return enumName(info.param.field).toStdString(); });

TEST(FieldMappers, TableHoldsEveryFieldInDeclaredOrder)
{
    // The size must match before the loop indexes the table. Together with the order check it
    // proves that each field has exactly one row, so a field added to EditFields fails here until
    // it gets a row in its declared place.
    ASSERT_EQ(kMapperCases.size(), enumCount<EditFields>);
    for (std::size_t i = 0; i < kMapperCases.size(); ++i)
        EXPECT_EQ(kMapperCases[i].field, EditFields(i)) << i;
}

// ---------------------------------------------------------------------------------------------
// Submit values

TEST(SubmitValue, PartiesListsAndReferencesAreTheEditorsOwnObjects)
{
    const EditorInputData input = inputOf(read(recordOf(kTransaction)));
    const auto sender = std::get<BaseAddress>(buildSubmitValue(F::sender, input));
    // Submitting must hand on the editor's object and not an equal copy. For lines and references
    // a copy would matter, since the change check treats separately read but equal data as
    // changed.
    EXPECT_TRUE(sender.isSameObject(std::get<BaseAddress>(input.at(F::sender))));
    const auto lines = std::get<QList<ItemContents>>(buildSubmitValue(F::itemContents, input));
    // QList shares its data until one side is modified, so this tells the same list from one with
    // equal entries.
    EXPECT_TRUE(lines.isSharedWith(std::get<QList<ItemContents>>(input.at(F::itemContents))));
    const auto reference
        = std::get<TransactionReference>(buildSubmitValue(F::entityReference, input));
    EXPECT_TRUE(
        reference.isSameObject(std::get<TransactionReference>(input.at(F::entityReference))));
}

TEST(SubmitValue, AmountIsAWholeNumberOrNothing)
{
    const struct
    {
        // Zero and negative numbers are valid and must not be confused with "nothing". The last
        // text has 20 digits and does not fit a qint64, whose largest value has 19, so it gives
        // nothing instead of a cut-off number.
        const char *text;
        const char *submit;
    } cases[] = {
        {"12", "int:12"},
        {"0", "int:0"},
        {"-3", "int:-3"},
        {"", "nothing"},
        {"1.5", "nothing"},
        {"12a", "nothing"},
        {"99999999999999999999", "nothing"},
    };
    for (const auto &c : cases) {
        const EditorInputData input {{F::amount, makeTextController(QString::fromUtf8(c.text))}};
        EXPECT_EQ(describe(buildSubmitValue(F::amount, input)), QString::fromUtf8(c.submit))
            << c.text;
    }
}

TEST(SubmitValue, MissingOrWrongKindGivesNothing)
{
    const BaseAddress address = read(recordOf(kTransaction)).sender();
    const struct
    {
        const char *label;
        EditFields field;
        // Most rows hold a value of a kind the field does not use; the others leave the field out,
        // hold nothing at all, or hold an invalid date or a null controller. None of them may
        // throw or give a half-converted value.
        EditorInputData input;
    } cases[] = {
        {"field not in the map", F::name, {}},
        {"nothing", F::name, {{F::name, std::monostate()}}},
        {"date as text", F::date, {{F::date, makeTextController(u"2024-03-05"_s)}}},
        {"invalid date", F::date, {{F::date, QDate()}}},
        {"text as date", F::note, {{F::note, QDate(2024, 3, 5)}}},
        {"no controller", F::note, {{F::note, TextControllerHandle()}}},
        {"amount as date", F::amount, {{F::amount, QDate(2024, 3, 5)}}},
        {"sender as choice", F::sender, {{F::sender, DataValue::empty()}}},
        {"transporter as text", F::relation, {{F::relation, makeTextController(u"x"_s)}}},
        {"lines as addresses", F::itemContents, {{F::itemContents, QList<BaseAddress> {address}}}},
        {"reference as text", F::entityReference, {{F::entityReference, makeTextController()}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(buildSubmitValue(c.field, c.input)), u"nothing"_s) << c.label;
}

// The detail model's save: every field with a transaction field goes into one map.
TransactionFieldMap changesOf(const EditorInputData &input)
{
    // Fields whose mapping throws are left out. Fields that map but submit nothing still get an
    // entry, as linkedShipments does, and the tests below show that such an entry leaves the
    // stored value alone.
    TransactionFieldMap changes;
    for (const auto &[field, value] : input) {
        try {
            // The mapping is evaluated before the map is indexed, so a throw leaves no stray entry
            // behind.
            changes[mapToTransactionFields(field)] = buildSubmitValue(field, input);
        } catch (const MapperException &) { }
    }
    return changes;
}

TEST(SubmitValue, EditsReachTheTransaction)
{
    const Transaction stored = read(recordOf(kTransaction));
    EditorInputData input = inputOf(stored);
    // The handle points to the controller inside the input, so setting its text is enough. The
    // date is a plain value and has to be replaced in the map instead.
    std::get<TextControllerHandle>(input.at(F::purchaseReference))->setText(u"P2"_s);
    std::get<TextControllerHandle>(input.at(F::amount))->setText(u"9"_s);
    input[F::date] = QDate(2024, 4, 1);
    const Transaction saved = Transaction::fromChangesMap(changesOf(input), stored);
    EXPECT_EQ(saved.purchaseReference(), u"P2"_s);
    EXPECT_EQ(saved.amount(), 9);
    // The saved text is year first although the stored record has its date day first; dateTime()
    // still reads the right day from it.
    EXPECT_EQ(saved.date(), u"2024-04-01"_s);
    EXPECT_EQ(saved.dateTime().day(), 1);
    // Fields that were not edited went through the map as well and must come out as they were.
    // Linked shipments have no submit value, so the two stored ones are kept.
    EXPECT_EQ(saved.transporter().location().id(), u"L4"_s);
    EXPECT_EQ(saved.linkedShipments().size(), 2);
}

TEST(SubmitValue, SwitchedOffFieldsEmptyTheTextsAndKeepTheAmount)
{
    const Transaction stored = read(recordOf(kTransaction));
    EditorInputData input = inputOf(stored);
    // Puts in what an editor holds for a switched-off field. For texts that is an empty text,
    // which is submitted and replaces the stored one. For the amount the empty text is no number,
    // so nothing is submitted and the stored 7 stays.
    for (const EditFields field : {F::purchaseReference, F::note, F::amount, F::entityReference})
        input[field] = buildEmptyTransactionValue(field);
    const Transaction saved = Transaction::fromChangesMap(changesOf(input), stored);
    // Qt compares a null and an empty QString as equal, so either result passes.
    EXPECT_EQ(saved.purchaseReference(), QString());
    EXPECT_EQ(saved.note(), QString());
    EXPECT_EQ(saved.amount(), 7);
    EXPECT_FALSE(saved.reference().isNotEmpty());
}

// The day the editor shows is the day saved, in any zone.
class DateSubmit : public ::testing::TestWithParam<const char *>
{
};

TEST_P(DateSubmit, IsTheDayOfTheDateText)
{
    // The zone must be set before the record is read and the date converted, and it holds until
    // the end of the test. A detour through UTC would show here: midnight UTC on 5 March is 13:00
    // on 4 March eleven hours west, and local midnight thirteen hours east is 11:00 UTC on 4
    // March.
    const TimeZoneScope zone(GetParam());
    const Transaction stored = read(recordOf(kTransaction));
    EXPECT_EQ(describe(buildSubmitValue(F::date, inputOf(stored))), u"text:2024-03-05"_s);
    // The empty value of the date is today, which must also keep its local day when it is
    // submitted.
    const EditorInputData today {{F::date, buildEmptyTransactionValue(F::date)}};
    EXPECT_EQ(describe(buildSubmitValue(F::date, today)),
        u"text:"_s + QDate::currentDate().toString(Qt::ISODate));
}

INSTANTIATE_TEST_SUITE_P(
    Zones, DateSubmit, ::testing::Values("XXX+11", "XXX-13", "UTC"), [](const auto &info) {
        const std::string zone = info.param;
        // In POSIX zone texts the sign is reversed: "+11" lies west of UTC and "-13" east. The
        // sign follows the three letters, hence index 3; the raw texts hold characters that a test
        // name may not.
        return zone == "UTC" ? std::string("utc") : zone[3] == '+' ? "west" : "east";
    });

// A day is one day whichever way round its text has it: the workbook's day-first date against
// the year-first date the editors send is no change, and both show day first.
TEST(DateHistory, TheSameDayWrittenTheOtherWayRoundIsNoChange)
{
    struct Case
    {
        // The two date texts as they stand in the records, followed by the expected change and the
        // text shown for each version.
        const char *now;
        const char *before;
        bool changed;
        const char *shown;
        const char *shownBefore;
    };
    // In the first row both texts name 5 March 2024, so nothing changed and both show
    // "05-03-2024". In the second, 7 March stands against 5 March: changed, and the year-first
    // text is turned round to "07-03-2024".
    const std::vector<Case> cases {
        {"2024-03-05", "05-03-2024", false, "05-03-2024", "05-03-2024"},
        {"2024-03-07", "05-03-2024", true, "07-03-2024", "05-03-2024"},
        {"07-03-2024", "2024-03-05", true, "07-03-2024", "05-03-2024"},
        // Texts that name no day are compared, and shown, as they are.
        {"soon", "soon", false, "soon", "soon"},
        {"soon", "05-03-2024", true, "soon", "05-03-2024"},
    };
    for (const Case &c : cases) {
        Json record = recordOf(kTransaction);
        record["date"] = c.now;
        record["previousState"] = recordOf(kOtherVersion);
        // Replaces the date that kOtherVersion brings along, so it must come after the whole
        // previous record has been set.
        record["previousState"]["date"] = c.before;
        const Transaction transaction = read(record);
        EXPECT_EQ(valueHasChanged(F::date, transaction), c.changed) << c.now << " " << c.before;
        EXPECT_EQ(buildStringValue(F::date, transaction), QString::fromUtf8(c.shown));
        // Dereferencing is fine because the record above has a previousState. The earlier version
        // goes through the same function, so both sides of the history are written alike.
        EXPECT_EQ(buildStringValue(F::date, *transaction.previousState()),
            QString::fromUtf8(c.shownBefore));
    }
}

// ---------------------------------------------------------------------------------------------
// Empty values and actions

TEST(EmptyValue, IsNewAtEveryCall)
{
    // Two calls must give two controllers. With a shared one, text typed for one field would
    // appear in every other field that was emptied.
    const auto first = std::get<TextControllerHandle>(buildEmptyTransactionValue(F::note));
    const auto second = std::get<TextControllerHandle>(buildEmptyTransactionValue(F::note));
    EXPECT_NE(first, second);
}

TEST(NameToAction, TakesExactNamesElseSave)
{
    const struct
    {
        // The names are case-sensitive, so "Transit" is not transit. The action delete_ answers to
        // "delete" and not to its own spelling, and an empty or unknown text falls back to save.
        const char *text;
        TransactionActions action;
    } cases[] = {
        {"transit", TransactionActions::transit},
        {"delete", TransactionActions::delete_},
        {"back", TransactionActions::back},
        {"createTemplate", TransactionActions::createTemplate},
        {"Transit", TransactionActions::save},
        {"delete_", TransactionActions::save},
        {"", TransactionActions::save},
        {"fly", TransactionActions::save},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nameToAction(QString::fromUtf8(c.text)), c.action) << c.text;
}
