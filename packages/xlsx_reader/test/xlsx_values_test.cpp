/*
 * Checks the conversions between the raw texts of a workbook and the values shown for its cells,
 * each on its own and without a workbook. Format codes and builtin format ids are sorted into a
 * NumberKind, which in turn decides how a serial number is written as a date, a time or a
 * duration. Plain numbers and cell references are parsed from text. Most checks are tables of
 * cases run by one parameterised test each, so a new case usually needs only a new row.
 */
#include "xlsx_values_p.h"

#include <qor_test_support/param_names.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

using namespace xlsx_detail;

namespace xlsx_detail {
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of NumberKind;
// elsewhere failures would show the kind as raw bytes or a number. A kind not listed here prints
// as "Number".
void PrintTo(NumberKind kind, std::ostream *os)
{
    *os << (kind == NumberKind::Date       ? "Date"
            : kind == NumberKind::DateTime ? "DateTime"
            : kind == NumberKind::Time     ? "Time"
            : kind == NumberKind::Duration ? "Duration"
                                           : "Number");
}
} // namespace xlsx_detail

namespace {

// The test body reads only `code` and `kind`; `name` is there for the name generator of the
// instantiation.
struct FormatCase
{
    const char *name;
    const char *code;
    NumberKind kind;
};

class FormatCode : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatCode, IsClassifiedByItsDateAndTimeParts)
{
    EXPECT_EQ(classifyFormatCode(GetParam().code), GetParam().kind) << GetParam().code;
}

// Several codes hold letters that look like date parts but are not: the d in [Red], the quoted
// "days", the d after a backslash and the E of an exponent all leave the kind at Number. In "d
// [h]:mm" the day outweighs the elapsed hours, so the result is DateTime and not Duration.
INSTANTIATE_TEST_SUITE_P(Codes, FormatCode,
    ::testing::Values(FormatCase {"iso_date", "yyyy-mm-dd", NumberKind::Date},
        FormatCase {"day_month_year", "d/m/yy", NumberKind::Date},
        FormatCase {"month_year", "mmm-yy", NumberKind::Date},
        FormatCase {"locale_long_date", "[$-409]mmmm d, yyyy;@", NumberKind::Date},
        FormatCase {"date_and_time", "dd/mm/yyyy hh:mm", NumberKind::DateTime},
        // a time without a date is a time of day; elapsed parts make it a duration
        FormatCase {"am_pm_time", "h:mm AM/PM", NumberKind::Time},
        FormatCase {"minutes_seconds", "mm:ss", NumberKind::Time},
        FormatCase {"time_with_fraction", "hh:mm:ss.000", NumberKind::Time},
        FormatCase {"hours_minutes", "h:mm", NumberKind::Time},
        FormatCase {"elapsed_hours", "[h]:mm:ss", NumberKind::Duration},
        FormatCase {"elapsed_minutes", "[mm]", NumberKind::Duration},
        FormatCase {"elapsed_seconds", "[ss].00", NumberKind::Duration},
        FormatCase {"quoted_hour", "hh\"h\"", NumberKind::Time},
        FormatCase {"locale_am_pm_time", "[$-409]h:mm:ss AM/PM;@", NumberKind::Time},
        FormatCase {"day_and_elapsed_hours", "d [h]:mm", NumberKind::DateTime},
        // m between date parts is a month, after an hour a minute
        FormatCase {"date_then_time", "yyyy-mm-dd hh:mm", NumberKind::DateTime},
        FormatCase {"general", "General", NumberKind::Number},
        FormatCase {"percent", "0.00%", NumberKind::Number},
        FormatCase {"quoted_days", "#,##0.00 \"days\"", NumberKind::Number},
        FormatCase {"coloured_sections", "[Red]0.00;[Blue]-0.00", NumberKind::Number},
        FormatCase {"scientific", "0.00E+00", NumberKind::Number},
        FormatCase {"accounting", "_(* #,##0_)", NumberKind::Number},
        FormatCase {"escaped_letter", "0 \\d", NumberKind::Number},
        FormatCase {"text_section", "@", NumberKind::Number},
        // only the first section decides
        FormatCase {"first_section_decides", "0;yyyy", NumberKind::Number},
        FormatCase {"empty", "", NumberKind::Number}),
    qor_test::CaseName());

TEST(BuiltinFormat, KnowsTheFixedDateAndTimeFormats)
{
    EXPECT_EQ(builtinFormatKind(14), NumberKind::Date);
    EXPECT_EQ(builtinFormatKind(17), NumberKind::Date);
    // 18-21, 45 and 47 show a time of day, 46 ("[h]:mm:ss") elapsed time, 22 a date and time
    for (const int id : {18, 19, 20, 21, 45, 47})
        EXPECT_EQ(builtinFormatKind(id), NumberKind::Time) << id;
    EXPECT_EQ(builtinFormatKind(46), NumberKind::Duration);
    EXPECT_EQ(builtinFormatKind(22), NumberKind::DateTime);
    EXPECT_EQ(builtinFormatKind(57), NumberKind::Date);
    EXPECT_EQ(builtinFormatKind(0), NumberKind::Number);
    EXPECT_EQ(builtinFormatKind(49), NumberKind::Number);
    // Custom formats are numbered from 164 and get their code from the workbook's style sheet, so
    // the builtin lookup has to answer Number for it.
    EXPECT_EQ(builtinFormatKind(164), NumberKind::Number);
}

struct NumberCase
{
    const char *name;
    const char *stored;
    const char *text;
};

class NumberText : public ::testing::TestWithParam<NumberCase>
{
};

// Parses the stored text and writes the value back, so "12.0" goes through 12 and comes out as
// "12". The expected text must not lose digits either: 0.30000000000000004 keeps all of them
// because a shorter form would read back as another double.
TEST_P(NumberText, IsTheShortestFormThatReadsBack)
{
    double value = 0;
    ASSERT_TRUE(parseNumber(GetParam().stored, &value));
    char out[kNumberTextCapacity];
    // formatNumber() returns the length of what it wrote, and the string is built from that length
    // rather than from a terminating zero.
    EXPECT_EQ(std::string(out, std::size_t(formatNumber(value, out))), GetParam().text);
    // Integers already in their text form skip the conversion; they must be exactly those.
    if (isPlainInteger(GetParam().stored)) {
        // This guards the shortcut against texts such as "007" or "-0". If isPlainInteger()
        // accepted them, they would be shown as stored, while the table expects "7" and "0".
        EXPECT_EQ(std::string(GetParam().stored), GetParam().text);
    }
}

// 9007199254740991 is 2^53 - 1, the end of the range in which a double holds every integer
// exactly. The exponent cases show that an upper-case E in the file comes out in lower case, with
// at least two digits: "1.5E-7" becomes "1.5e-07".
INSTANTIATE_TEST_SUITE_P(Numbers, NumberText,
    ::testing::Values(NumberCase {"whole", "12", "12"}, NumberCase {"negative", "-3", "-3"},
        NumberCase {"zero", "0", "0"},
        NumberCase {"minus_zero", "-0", "0"}, NumberCase {"negative_leading_zeros", "-007", "-7"},
        NumberCase {"trailing_zero", "12.0", "12"},
        NumberCase {"leading_zeros", "007", "7"}, NumberCase {"decimal", "3.25", "3.25"},
        NumberCase {"tenth", "0.1", "0.1"},
        NumberCase {"float_noise", "0.30000000000000004", "0.30000000000000004"},
        NumberCase {"largest_exact_integer", "9007199254740991", "9007199254740991"},
        NumberCase {"big_exponent", "1E+20", "1e+20"},
        NumberCase {"small_exponent", "1.5E-7", "1.5e-07"},
        NumberCase {"long_decimal", "123456.789", "123456.789"}),
    qor_test::CaseName());

// The whole text has to be a number, so a leading blank and trailing letters are refused as well.
// "1e999" is well formed but too large for a double. The suite name does not clash with the
// fixture's, whose tests run under the prefix "Numbers/".
TEST(NumberText, RefusesWhatIsNoFiniteNumber)
{
    double value = 0;
    for (const char *text : {"", "abc", "1.5x", "1e999", "nan", "inf", " 1", "0x10"})
        EXPECT_FALSE(parseNumber(text, &value)) << text;
}

struct SerialCase
{
    double serial;
    NumberKind kind;
    bool date1904;
    const char *text; // "" when the serial is no date
};

class SerialDate : public ::testing::TestWithParam<SerialCase>
{
};

TEST_P(SerialDate, FollowsTheWorkbooksCalendar)
{
    const SerialCase &c = GetParam();
    char out[kNumberTextCapacity];
    // The out buffer is read only up to the returned length, so an expected "" means that a
    // refused serial must return 0.
    const int length = formatSerialDate(c.serial, c.kind, c.date1904, out);
    EXPECT_EQ(std::string(out, std::size_t(length)), c.text) << c.serial;
}

// Short names for the table below. T is a date with a time, while H is the time of day alone.
constexpr auto D = NumberKind::Date;
constexpr auto T = NumberKind::DateTime;
constexpr auto H = NumberKind::Time;
constexpr auto E = NumberKind::Duration;

// Names a case by the kind read, the serial ("minus_0_5") and the 1904 calendar when it is used.
std::string serialName(const ::testing::TestParamInfo<SerialCase> &info)
{
    // Number has no entry, so a case of that kind would make at() throw while the tests are being
    // named.
    static const std::map<NumberKind, std::string> kinds {{D, "date"}, {T, "date_time"},
        {H, "time"}, {E, "duration"}};
    // gtest needs a unique name for each case. Sixteen digits keep serials such as
    // 45356.99999999999 from being rounded to a neighbour, and the kind and the calendar suffix
    // tell apart cases that share a serial, such as 0. The signs are replaced by hand: -0.5
    // becomes "minus_0.5", and 1e+300 loses its plus.
    const QString serial = QString::number(info.param.serial, 'g', 16)
                               .replace(u'-', QStringLiteral("minus_"))
                               .replace(u'+', QString());
    return kinds.at(info.param.kind) + '_' + qor_test::testName(serial)
        + (info.param.date1904 ? "_1904" : "");
}

// The whole part counts days and the fraction is the share of a day: 0.75 * 24 gives 18:00, and
// 0.123456 * 86400 gives 10666.598 seconds, or 02:57:46.598. The 1904 calendar starts 1462 days
// later, so 43894.75 there is the same moment as 45356.75 here. 0.99999999999 rounds up to a full
// day, which a time of day wraps to 00:00:00 and a duration shows as 24:00:00.
INSTANTIATE_TEST_SUITE_P(Serials, SerialDate,
    ::testing::Values(SerialCase {0, D, false, "1899-12-31"},
        SerialCase {1, D, false, "1900-01-01"}, SerialCase {59, D, false, "1900-02-28"},
        // the day that never was reads as the day before it
        SerialCase {60, D, false, "1900-02-28"}, SerialCase {61, D, false, "1900-03-01"},
        SerialCase {45356, D, false, "2024-03-05"}, SerialCase {45356.75, D, false, "2024-03-05"},
        SerialCase {45356.75, T, false, "2024-03-05T18:00:00"},
        SerialCase {45356.123456, T, false, "2024-03-05T02:57:46.598"},
        SerialCase {0.5, T, false, "1899-12-31T12:00:00"},
        // rounding to the millisecond may carry into the next day
        SerialCase {45356.99999999999, T, false, "2024-03-06T00:00:00"},
        SerialCase {0, D, true, "1904-01-01"},
        SerialCase {43894.75, T, true, "2024-03-05T18:00:00"},
        SerialCase {2958465, D, false, "9999-12-31"}, SerialCase {2958466, D, false, ""},
        SerialCase {-1, D, false, ""}, SerialCase {1e300, D, false, ""},
        // a time-only format reads as the time of day, whatever the day
        SerialCase {0, H, false, "00:00:00"}, SerialCase {0.5, H, false, "12:00:00"},
        SerialCase {45356.354166666664, H, false, "08:30:00"},
        SerialCase {45356.123456, H, false, "02:57:46.598"}, SerialCase {0.25, H, true, "06:00:00"},
        SerialCase {1.75, H, false, "18:00:00"}, SerialCase {0.99999999999, H, false, "00:00:00"},
        SerialCase {-0.5, H, false, ""}, SerialCase {2958466, H, false, ""},
        // elapsed time counts its hours past a day
        SerialCase {0, E, false, "00:00:00"}, SerialCase {0.5, E, false, "12:00:00"},
        SerialCase {1.5, E, false, "36:00:00"}, SerialCase {1.5, E, true, "36:00:00"},
        SerialCase {0.99999999999, E, false, "24:00:00"},
        SerialCase {1000.0000115740741, E, false, "24000:00:01"},
        SerialCase {0.000005787, E, false, "00:00:00.500"}, SerialCase {-1, E, false, ""}),
    serialName);

// `column` and `row` count from 0 and matter only when the status is Ok; the refused cases fill
// them with 0.
struct RefCase
{
    const char *text;
    RefStatus status;
    int column;
    int row;
};

class CellReference : public ::testing::TestWithParam<RefCase>
{
};

TEST_P(CellReference, IsReadWithinTheBounds)
{
    const RefCase &c = GetParam();
    CellRef ref;
    // The bounds are counts, not last indexes. XFD is 24 * 676 + 6 * 26 + 4 = 16384, which is
    // index 16383 and just fits; XFE is one too many. In the same way row 1048576 passes and
    // 1048577 does not.
    ASSERT_EQ(parseCellRef(c.text, 16384, 1048576, &ref), c.status) << c.text;
    if (c.status == RefStatus::Ok) {
        EXPECT_EQ(ref.column, c.column) << c.text;
        EXPECT_EQ(ref.row, c.row) << c.text;
    }
}

// A reference without a row is accepted and reports row -1, which leaves the row to the caller.
// Row 0 is refused because references count from 1. The very long references would overflow an int
// if read to the end without a limit, yet they must still be reported as out of range, not as Bad
// or as some wrapped position.
INSTANTIATE_TEST_SUITE_P(References, CellReference,
    ::testing::Values(RefCase {"A1", RefStatus::Ok, 0, 0}, RefCase {"C5", RefStatus::Ok, 2, 4},
        RefCase {"aa10", RefStatus::Ok, 26, 9},
        RefCase {"XFD1048576", RefStatus::Ok, 16383, 1048575}, RefCase {"A", RefStatus::Ok, 0, -1},
        RefCase {"1", RefStatus::Bad, 0, 0}, RefCase {"A0", RefStatus::Bad, 0, 0},
        RefCase {"A1x", RefStatus::Bad, 0, 0}, RefCase {"$A$1", RefStatus::Bad, 0, 0},
        RefCase {"XFE1", RefStatus::ColumnOutOfRange, 0, 0},
        RefCase {"ZZZZZZZZZZZZ1", RefStatus::ColumnOutOfRange, 0, 0},
        RefCase {"A1048577", RefStatus::RowOutOfRange, 0, 0},
        RefCase {"A99999999999999999999", RefStatus::RowOutOfRange, 0, 0}),
    [](const auto &info) { return "ref_" + qor_test::testName(info.param.text); });

} // namespace
