/*
 * Pins down the parsing, text forms and epoch arithmetic of DateTime. Parsed instants are compared
 * in UTC, while local times are checked by round trips or against Qt, so the expected values do
 * not name the zone of the machine running them.
 */
#include <qor_core_support/date_time.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QDateTime>

struct ParseCase
{
    const char *name;
    const char *text;
    bool ok;
    const char *utcIso; // the parsed instant in UTC, when ok
};

class DateTimeParse : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(DateTimeParse, ReadsIsoTexts)
{
    const ParseCase c = GetParam();
    const auto parsed = DateTime::tryParse(QString::fromUtf8(c.text));
    // Stops the case on a mismatch, because the value is dereferenced below.
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (c.ok) {
        // Read only for accepted texts; refused cases leave `utcIso` null.
        EXPECT_EQ(parsed->toUtc().toIso8601String(), QString::fromUtf8(c.utcIso));
    }
}

// The accepted texts all carry a zone, which makes their UTC form the same on every machine. They
// also fix that a seventh fraction digit is cut and that year zero exists. "06-05-2024" is refused
// because the text must begin with a year of at least four digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateTimeParse,
    ::testing::Values(ParseCase{"microseconds",
                                "2024-05-06T13:45:12.123456Z", true, "2024-05-06T13:45:12.123456Z"},
                      ParseCase{"beyond_microseconds",
                                "2024-05-06T13:45:12.1234567Z", true, "2024-05-06T13:45:12.123456Z"},
                      ParseCase{"space_and_offset",
                                "2024-05-06 13:45:12+02:00", true, "2024-05-06T11:45:12.000Z"},
                      ParseCase{"basic_format",
                                "20240506T134512Z", true, "2024-05-06T13:45:12.000Z"},
                      ParseCase{"leap_day_minutes",
                                "2024-02-29T00:00Z", true, "2024-02-29T00:00:00.000Z"},
                      ParseCase{"year_zero",
                                "0000-01-01T00:00:00Z", true, "0000-01-01T00:00:00.000Z"},
                      ParseCase{"not_a_leap_year", "2023-02-29", false, nullptr},
                      ParseCase{"month_thirteen", "2024-13-01", false, nullptr},
                      ParseCase{"hour_24", "2024-05-06T24:00:00", false, nullptr},
                      ParseCase{"day_first", "06-05-2024", false, nullptr},
                      ParseCase{"empty", "", false, nullptr},
                      ParseCase{"word_for_time", "2024-05-06Tnoon", false, nullptr}),
    qor_test::CaseName());

TEST(DateTime, TextFormsKeepMicrosecondsOnlyWhenPresent)
{
    const DateTime withMicros = DateTime::local(2024, 5, 6, 13, 45, 12, 123, 456);
    EXPECT_EQ(withMicros.toString(), QStringLiteral("2024-05-06 13:45:12.123456"));
    EXPECT_EQ(withMicros.toIso8601String(), QStringLiteral("2024-05-06T13:45:12.123456"));
    // Without microseconds the fraction stays at three digits, its last zero included.
    EXPECT_EQ(DateTime::local(2024, 5, 6, 13, 45, 12, 120).toString(),
              QStringLiteral("2024-05-06 13:45:12.120"));
    EXPECT_EQ(DateTime::utc(2024, 5, 6).toString(), QStringLiteral("2024-05-06 00:00:00.000Z"));
    // The sign stands before the padding and does not count toward the four digits.
    EXPECT_EQ(DateTime::utc(-1, 12, 31).toDateString(), QStringLiteral("-0001-12-31"));
}

TEST(DateTime, LocalTextRoundTripsThroughParse)
{
    // The 457 microseconds beyond the millisecond force the six-digit form, so the round trip
    // would show any lost precision. The text has no zone suffix and must come back as local.
    const DateTime stamp = DateTime::fromMicrosecondsSinceEpoch(1715000000123457, false);
    const auto parsed = DateTime::tryParse(stamp.toString());
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, stamp);
    EXPECT_FALSE(parsed->isUtc());
}

TEST(DateTime, LocalFieldsAgreeWithQt)
{
    const qint64 ms = 1715000000123;
    const QDateTime qt = QDateTime::fromMSecsSinceEpoch(ms);
    // The second argument is left at its default; agreement with Qt's local fields shows that it
    // means local time.
    const DateTime ours = DateTime::fromMicrosecondsSinceEpoch(ms * 1000);
    EXPECT_EQ(ours.year(), qt.date().year());
    EXPECT_EQ(ours.day(), qt.date().day());
    EXPECT_EQ(ours.hour(), qt.time().hour());
    EXPECT_EQ(ours.millisecond(), 123);
    EXPECT_EQ(DateTime::local(2024, 5, 6, 13).hour(), 13);
}

TEST(DateTime, BeforeTheEpochFloorsCorrectly)
{
    // One microsecond before the epoch must land at the end of the previous day. Division that
    // cuts toward zero would give 0 milliseconds.
    const DateTime d = DateTime::fromMicrosecondsSinceEpoch(-1, true);
    EXPECT_EQ(d.toIso8601String(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
    EXPECT_EQ(d.millisecondsSinceEpoch(), -1);
}
