/*
 * Checks how one entry of a transaction's log is read: its code, its date, its company, location
 * and user, and the number of changed records. TransactionLog::fromDynamic answers a bad record
 * with an empty placeholder and a log line, while a bad location costs only the location. Dates
 * are shown in local time, so the tests that compare formatted dates first fix the zone for the
 * whole process and restore it at the end of their scope.
 */
#include <qor_entities/json.h>
#include <qor_entities/transaction_log.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "record_cases.h"

#include <ctime>

using namespace Qt::StringLiterals;
using entities_test::RecordCase;

namespace {

// Runs a test in a zone one hour east of UTC without daylight saving, then puts the machine's
// zone back.
class EastOfUtc
{
public:
    // The old value is saved in the initialiser list, before the body overwrites it. The
    // environment belongs to the whole process, so other threads should not use local time while
    // this object lives.
    EastOfUtc()
        : _saved(qgetenv("TZ"))
        , _hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        // In this POSIX notation the sign is reversed: -1 means one hour ahead of UTC. With no
        // second zone name there is no daylight saving.
        qputenv("TZ", "XXX-1");
        // The C library keeps the zone it read earlier, so it has to be told to read TZ again.
        tzset();
    }
    ~EastOfUtc()
    {
        // A variable that was unset is removed again, since an empty TZ is not the same as none.
        if (_hadZone)
            qputenv("TZ", _saved);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the zone a second time, possibly in the middle of another test.
    EastOfUtc(const EastOfUtc &) = delete;
    EastOfUtc &operator=(const EastOfUtc &) = delete;

private:
    QByteArray _saved;
    // Tells an unset variable from an empty one, which the saved bytes alone do not make clear.
    bool _hadZone;
};

Json entry(const char *json)
{
    return Json::parse(json);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Codes

struct CodeCase
{
    const char *name;
    QString code;
    TransactionLogCodes expected;
    // Separates the code UN_MAPPED, which is known and maps quietly, from unknown codes that end
    // up at the same value with a log line.
    bool notMapped;
};

class LogCodeByName : public ::testing::TestWithParam<CodeCase>
{
};

TEST_P(LogCodeByName, LowerCasesThenCamelCases)
{
    LogCapture capture;
    EXPECT_EQ(nameToTransactionLogCode(GetParam().code), GetParam().expected);
    if (GetParam().notMapped) {
        // The line quotes the code as it was given, not its lower-cased form.
        EXPECT_TRUE(capture.loggedOnce(
            u"=========================== NOT MAPPED: "_s + GetParam().code + u" ==========="_s));
    } else {
        EXPECT_EQ(capture.count(), 0);
    }
}

// TO_TRANSIT becomes to_transit and then toTransit; a space marks a word boundary just as an
// underscore does. IN_TRANSIT would become inTransit, which is no known code. A null string is
// reported as unmapped too.
INSTANTIATE_TEST_SUITE_P(Codes, LogCodeByName,
    ::testing::Values(
        CodeCase {"to_transit", u"TO_TRANSIT"_s, TransactionLogCodes::toTransit, false},
        CodeCase {"created", u"CREATED"_s, TransactionLogCodes::created, false},
        CodeCase {"words_with_space", u"to transit"_s, TransactionLogCodes::toTransit, false},
        CodeCase {"un_mapped", u"UN_MAPPED"_s, TransactionLogCodes::unMapped, false},
        CodeCase {"lower_case", u"rejected"_s, TransactionLogCodes::rejected, false},
        // Lower-cased first, so a code already in camel case loses its word boundary.
        CodeCase {"camel_case", u"toTransit"_s, TransactionLogCodes::unMapped, true},
        CodeCase {"unknown_code", u"IN_TRANSIT"_s, TransactionLogCodes::unMapped, true},
        CodeCase {"empty", QString(), TransactionLogCodes::unMapped, true}),
    qor_test::CaseName());

TEST(TransactionLogReader, UnknownCodeKeepsTheTextAndCountsAsEmpty)
{
    LogCapture capture;
    const TransactionLog log
        = TransactionLog::fromDynamic(entry(R"({"date": 0, "code": "IN_TRANSIT"})"));
    EXPECT_EQ(log.code(), u"IN_TRANSIT"_s);
    EXPECT_EQ(log.logCode(), TransactionLogCodes::unMapped);
    // Emptiness follows the mapped code, so an entry with a valid date and a code text still
    // counts as empty.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(capture.loggedOnce(u"NOT MAPPED: IN_TRANSIT"_s));
}

// ---------------------------------------------------------------------------------------------
// Dates

TEST(TransactionLogDate, IntegerIsMillisecondsInLocalTime)
{
    // Has to be in place before dates are read and formatted, and stays until the test ends.
    EastOfUtc zone;
    const TransactionLog epoch
        = TransactionLog::fromJson(entry(R"({"date": 0, "code": "CREATED"})"));
    // The moment is unaffected by the zone; only the formatted text shifts, from 00:00 to 01:00.
    EXPECT_EQ(epoch.date().microsecondsSinceEpoch(), 0);
    EXPECT_FALSE(epoch.date().isUtc());
    EXPECT_EQ(epoch.formattedDate(), u"01-01-1970 01:00"_s);

    const TransactionLog later = TransactionLog::fromJson(entry(R"({"date": 1709647620123})"));
    // Milliseconds are multiplied by 1000 and the 123 is kept, although the formatted text stops
    // at minutes.
    EXPECT_EQ(later.date().microsecondsSinceEpoch(), 1709647620123000);
    EXPECT_EQ(later.formattedDate(), u"05-03-2024 15:07"_s);
}

// Text ending in Z is UTC and shifts by an hour, from 14:07 to 15:07. Text without a zone is taken
// as local, so 08:05 stays 08:05.
TEST(TransactionLogDate, IsoTextShowsInLocalTime)
{
    EastOfUtc zone;
    const TransactionLog log
        = TransactionLog::fromJson(entry(R"({"date": "2024-03-05T14:07:00Z"})"));
    EXPECT_EQ(log.date(), DateTime::utc(2024, 3, 5, 14, 7));
    EXPECT_EQ(log.formattedDate(), u"05-03-2024 15:07"_s);
    // Single-digit fields are padded.
    const TransactionLog morning
        = TransactionLog::fromJson(entry(R"({"date": "2024-12-31T08:05:00"})"));
    EXPECT_EQ(morning.formattedDate(), u"31-12-2024 08:05"_s);
}

// Text that is no date does not fail the entry: it is dated now and its code survives. The moments
// taken before and after the read enclose the result.
TEST(TransactionLogDate, UnparsableTextIsNow)
{
    const DateTime before = DateTime::now();
    const TransactionLog log
        = TransactionLog::fromJson(entry(R"({"date": "yesterday", "code": "CREATED"})"));
    const DateTime after = DateTime::now();
    EXPECT_FALSE(log.date().isBefore(before));
    EXPECT_FALSE(log.date().isAfter(after));
    EXPECT_EQ(log.logCode(), TransactionLogCodes::created);
}

// A missing, mistyped or impossible date fails the whole entry: the placeholder, dated now,
// with one log line.
using UnreadableDate = entities_test::RecordTable;

// Each record has the valid code CREATED, so an empty result shows that the whole entry was
// dropped and not just its date.
TEST_P(UnreadableDate, GivesThePlaceholder)
{
    LogCapture capture;
    const DateTime before = DateTime::now();
    const TransactionLog log = TransactionLog::fromDynamic(entry(GetParam().record));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(log.code(), QString());
    EXPECT_FALSE(log.date().isBefore(before));
    EXPECT_TRUE(log.company().isSameObject(LogCompany::placeholder()));
    EXPECT_TRUE(log.user().isSameObject(User::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(u"Transaction log: mapping failed: "_s));
}

// Dates are held as microseconds in a signed 64-bit number, whose largest value is
// 9223372036854775807. The count 9223372036854776 times 1000 ends in 776000 and goes past it, and
// its negative falls below the minimum. The last value does not fit a signed 64-bit number even
// before the multiplication.
INSTANTIATE_TEST_SUITE_P(Dates, UnreadableDate,
    ::testing::Values(RecordCase {"no_date", R"({"code": "CREATED"})"},
        RecordCase {"null_date", R"({"date": null, "code": "CREATED"})"},
        RecordCase {"decimal_date", R"({"date": 12.5, "code": "CREATED"})"},
        RecordCase {"bool_date", R"({"date": true, "code": "CREATED"})"},
        RecordCase {
            "beyond_milliseconds_range", R"({"date": 9223372036854776, "code": "CREATED"})"},
        RecordCase {
            "before_milliseconds_range", R"({"date": -9223372036854776, "code": "CREATED"})"},
        RecordCase {"beyond_signed_range", R"({"date": 18446744073709551615, "code": "CREATED"})"}),
    qor_test::CaseName());

// The last count that fits: times 1000 it is 807 below the maximum, so one millisecond more would
// overflow.
TEST(TransactionLogDate, LargestMillisecondCountIsKept)
{
    const TransactionLog log = TransactionLog::fromJson(entry(R"({"date": 9223372036854775})"));
    EXPECT_EQ(log.date().microsecondsSinceEpoch(), 9223372036854775000);
}

// ---------------------------------------------------------------------------------------------
// Entries

TEST(TransactionLogReader, ReadsAFullEntry)
{
    LogCapture capture;
    const TransactionLog log = TransactionLog::fromDynamic(entry(R"({
        "date": 0, "code": "TO_TRANSIT", "reason": "late", "transporterNote": "gate 4",
        "company": {"_id": "C1", "name": "Acme", "city": "Gent", "kvk": "1", "__v": 0},
        "location": {"_id": "L1", "name": "Depot", "autoRelation": true, "_deleted": false,
                     "company": {"_id": "C1", "name": "Acme"}, "visibility": "PUBLIC"},
        "changes": {"added": {"note": "x"}, "updated": {"cc": [1, 2, 3]}},
        "user": {"_id": "U1", "firstName": "Ann", "lastName": "Lee"}})"));
    // No log line means that unknown keys such as kvk, __v and visibility are ignored and not
    // treated as errors.
    EXPECT_EQ(capture.count(), 0);
    EXPECT_EQ(log.logCode(), TransactionLogCodes::toTransit);
    EXPECT_TRUE(log.isNotEmpty());
    EXPECT_EQ(log.reason(), u"late"_s);
    EXPECT_EQ(log.transporterNote(), u"gate 4"_s);
    EXPECT_EQ(log.company().id(), u"C1"_s);
    EXPECT_EQ(log.company().name(), u"Acme"_s);
    EXPECT_EQ(log.location().id(), u"L1"_s);
    EXPECT_EQ(log.location().name(), u"Depot"_s);
    // The added note counts as one and the three elements of the updated cc list as three.
    EXPECT_EQ(log.changes().countRecords(), 4);
    EXPECT_EQ(log.changes().added(), entry(R"({"note": "x"})"));
    EXPECT_EQ(log.user().firstName(), u"Ann"_s);
}

TEST(TransactionLogReader, CompanyAndLocationAsText)
{
    const TransactionLog log = TransactionLog::fromJson(
        entry(R"({"date": 0, "company": "Acme", "location": "Depot", "changes": "x"})"));
    EXPECT_EQ(log.company().name(), u"Acme"_s);
    // A missing company id turns into the text "null", whereas a location given as text has an
    // empty id.
    EXPECT_EQ(log.company().id(), u"null"_s);
    EXPECT_EQ(log.location().name(), u"Depot"_s);
    EXPECT_EQ(log.location().id(), QString());
    EXPECT_EQ(log.changes().countRecords(), 0);
    // A company record without an id shows its text form too.
    EXPECT_EQ(LogCompany::fromDynamic(entry(R"({"name": "Acme"})")).id(), u"null"_s);
    // Company ids are converted to text, so the number 7 is accepted; a numeric user id fails the
    // entry.
    EXPECT_EQ(LogCompany::fromDynamic(entry(R"({"_id": 7})")).id(), u"7"_s);
    EXPECT_TRUE(LogCompany::fromDynamic(Json(5)).isSameObject(LogCompany::placeholder()));
}

// The numeric number field spoils only the location, which is replaced by its own placeholder with
// one log line.
TEST(TransactionLogReader, BadLocationKeepsTheRestOfTheEntry)
{
    LogCapture capture;
    const TransactionLog log = TransactionLog::fromDynamic(entry(R"({
        "date": 0, "code": "CREATED", "reason": "late",
        "location": {"_id": "L1", "name": "Depot", "number": 12}})"));
    EXPECT_EQ(log.logCode(), TransactionLogCodes::created);
    EXPECT_EQ(log.reason(), u"late"_s);
    EXPECT_TRUE(log.location().isSameObject(LogLocation::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(u"LogLocation"_s));
}

// Errors outside the location fail the whole entry.
using MistypedEntry = entities_test::RecordTable;

TEST_P(MistypedEntry, GivesThePlaceholder)
{
    LogCapture capture;
    const TransactionLog log = TransactionLog::fromDynamic(entry(GetParam().record));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(log.reason(), QString());
    EXPECT_TRUE(capture.loggedOnce(u"Transaction log: mapping failed: "_s));
}

// The date is valid in these records, so the failure comes from the mistyped field, be it at the
// top or nested in company, changes or user.
INSTANTIATE_TEST_SUITE_P(Entries, MistypedEntry,
    ::testing::Values(
        RecordCase {"numeric_reason", R"({"date": 0, "code": "CREATED", "reason": 5})"},
        RecordCase {"numeric_code", R"({"date": 0, "code": 1})"},
        RecordCase {
            "numeric_company_name", R"({"date": 0, "code": "CREATED", "company": {"name": 1}})"},
        RecordCase {
            "text_change", R"({"date": 0, "code": "CREATED", "changes": {"added": "note"}})"},
        RecordCase {"numeric_user_id", R"({"date": 0, "code": "CREATED", "user": {"_id": 1}})"}),
    qor_test::CaseName());

// Bare text is not taken for a code, so "CREATED" also gives an empty entry.
TEST(TransactionLogReader, NonRecordsGiveThePlaceholderQuietly)
{
    LogCapture capture;
    for (const Json &value : {Json(), Json("CREATED"), Json(3), Json::array()})
        EXPECT_TRUE(TransactionLog::fromDynamic(value).isEmpty());
    EXPECT_EQ(capture.count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Changes and user

using CountCase = entities_test::RecordExpecting<qint64>;

class ChangedRecords : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(ChangedRecords, CountsOnePerKeyAndPerListElement)
{
    EXPECT_EQ(
        LogChanges::fromDynamic(entry(GetParam().record)).countRecords(), GetParam().expected);
}

// In lists_and_note the sum is 2 + 1 + 1 from the added map and 2 from the deleted one, so 6. In
// unique_ids_of_new_and_old the two list entries give 2 and their unique ids add one more, not
// two. Without unique ids, three entries of whatever form count as 3. An empty list adds nothing,
// while a null under a list key counts as one.
INSTANTIATE_TEST_SUITE_P(Changes, ChangedRecords,
    ::testing::Values(CountCase {"none", R"({})", 0},
        CountCase {"added_and_updated",
            R"({"added": {"note": "x"}, "updated": {"cc": [1, 2, 3]}})", 4},
        CountCase {"empty_list", R"({"deleted": {"cc": []}})", 0},
        CountCase {"lists_and_note",
            R"({"added": {"attachments": [1, 2], "linkedShipments": [1], "note": 1},
                       "deleted": {"content": [1, 2]}})",
            6},
        CountCase {"unique_ids_of_new_and_old",
            R"({"updated": {"content": [{"new": {"uniqueIds": ["U1"]}},
                                               {"old": {"uniqueIds": ["U2"]}}]}})",
            3},
        CountCase {"entries_without_unique_ids",
            R"({"updated": {"content": [{"new": {"uniqueIds": []}}, 7,
                                               {"new": "x"}]}})",
            3},
        // Unique ids gained outside the updated map are no extra record.
        CountCase {"unique_ids_outside_updated",
            R"({"added": {"content": [{"new": {"uniqueIds": ["U1"]}}]}})", 1},
        // A list key holding something else is a plain key.
        CountCase {"list_key_of_other_value", R"({"updated": {"cc": "x", "content": null}})", 2}),
    qor_test::CaseName());

// The keys come out in a fixed order although the input has lastName first. A value that is not a
// record gives a user whose three keys are still written, with empty texts.
TEST(LogUser, ToJsonGolden)
{
    const User user
        = User::fromDynamic(entry(R"({"lastName": "Lee", "_id": "U1", "firstName": "Ann"})"));
    EXPECT_EQ(user.toJson().dump(), R"({"_id":"U1","firstName":"Ann","lastName":"Lee"})");
    EXPECT_EQ(User::fromDynamic(Json("U1")).toJson().dump(),
        R"({"_id":"","firstName":"","lastName":""})");
}
