/*
 * Checks amount texts mainly through formatDecimal, which chooses a form by symbol and magnitude;
 * each form has its own table of cases, and non-finite values have another. The long unit names
 * need a direct call to formatCompact, because formatDecimal uses the long form only up to 999999,
 * where no unit is written. Test names are built from the amounts, so within a table each pair of
 * amount and symbol presence must be unique.
 */
#include <formatters/numeric.h>

#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The no-break space that separates units and follows currency amounts.
const QString nb = QString(QChar(0x00A0));

struct AmountCase
{
    double value;
    QString symbol;
    QString expected;
};

void PrintTo(const AmountCase &c, std::ostream *os)
{
    *os << c.value << " \"" << c.symbol.toStdString() << '"';
}

// Names a case by its amount ("amount_minus_1234_5"), and "_in_currency" when it has a symbol.
std::string amountName(const ::testing::TestParamInfo<AmountCase> &info)
{
    const double value = info.param.value;
    // Twelve significant digits keep neighbouring cases apart: with six, 999999.5 and 1000000
    // would both become "1e+06" and their names would collide.
    const QString number = QString::number(std::fabs(value), 'g', 12).remove(u'+');
    // The sign bit tells -0.0 from 0, which a comparison with zero would not, so both can stand in
    // one table.
    return (std::signbit(value) ? "amount_minus_" : "amount_") + qor_test::testName(number)
        + (info.param.symbol.isEmpty() ? "" : "_in_currency");
}

class FormatDecimal : public ::testing::TestWithParam<AmountCase>
{
};

TEST_P(FormatDecimal, WritesTheAmount)
{
    EXPECT_EQ(formatDecimal(GetParam().value, GetParam().symbol), GetParam().expected);
}

// 999999 still takes this form because the switch to compact needs a larger magnitude. For
// 999.995, rounding to two decimals carries through all the nines to 1000, and grouping is applied
// afterwards.
INSTANTIATE_TEST_SUITE_P(CurrencyForm, FormatDecimal,
    ::testing::Values(AmountCase {1234.5, u"€ "_s, u"€ 1.234,50"_s + nb},
        AmountCase {999999, u"€"_s, u"€999.999,00"_s + nb},
        AmountCase {-1234.5, u"€ "_s, u"-€ 1.234,50"_s + nb},
        AmountCase {0, u"$"_s, u"$0,00"_s + nb},
        // Halves round away from zero, on the decimal the user typed.
        AmountCase {0.125, u"€"_s, u"€0,13"_s + nb}, AmountCase {2.675, u"€"_s, u"€2,68"_s + nb},
        AmountCase {999.995, u"€"_s, u"€1.000,00"_s + nb},
        AmountCase {-0.001, u"€"_s, u"€0,00"_s + nb}),
    amountName);

INSTANTIATE_TEST_SUITE_P(CompactCurrencyForm, FormatDecimal,
    ::testing::Values(AmountCase {1000000, u"€"_s, u"1"_s + nb + u"M" + nb + u"€"},
        AmountCase {1234567, u"€ "_s, u"1,23"_s + nb + u"M" + nb + u"€ "},
        AmountCase {-2500000, u"$"_s, u"-2,5"_s + nb + u"M" + nb + u"$"},
        AmountCase {3.2e12, u"€"_s, u"3,2"_s + nb + u"B" + nb + u"€"},
        // Past 999999 the compact form applies even where it does not abbreviate.
        AmountCase {999999.004, u"€"_s, u"999999"_s + nb + u"€"},
        AmountCase {999999.5, u"€"_s, u"1"_s + nb + u"M" + nb + u"€"}),
    amountName);

// Leading zeros do not count as significant, so 0.0012345 keeps the digits 123. A carry can add an
// integer digit: 99.95 becomes 100 and 9.995 becomes 10, with no decimals left to write.
INSTANTIATE_TEST_SUITE_P(LongCompactForm, FormatDecimal,
    ::testing::Values(AmountCase {0, {}, u"0"_s}, AmountCase {-0.0, {}, u"0"_s},
        AmountCase {1234.5, {}, u"1235"_s}, AmountCase {1234.4, {}, u"1234"_s},
        AmountCase {100.5, {}, u"101"_s}, AmountCase {1.5, {}, u"1,5"_s},
        AmountCase {12.345, {}, u"12,3"_s}, AmountCase {12.35, {}, u"12,4"_s},
        AmountCase {0.1234, {}, u"0,123"_s}, AmountCase {0.0012345, {}, u"0,00123"_s},
        AmountCase {99.95, {}, u"100"_s}, AmountCase {9.995, {}, u"10"_s},
        AmountCase {-0.5, {}, u"-0,5"_s}, AmountCase {2.0, {}, u"2"_s},
        AmountCase {999999, {}, u"999999"_s}, AmountCase {-999999, {}, u"-999999"_s}),
    amountName);

// 999999500000 first scales to 999999.5 million, which rounds to seven integer digits and is
// therefore rewritten as 1 in the next unit.
INSTANTIATE_TEST_SUITE_P(ShortCompactForm, FormatDecimal,
    ::testing::Values(AmountCase {-2500000, {}, u"-2,5"_s + nb + u"M"},
        AmountCase {1000000, {}, u"1"_s + nb + u"M"},
        // Above 999999 but still below a million when rounded.
        AmountCase {999999.4, {}, u"999999"_s}, AmountCase {999999.5, {}, u"1"_s + nb + u"M"},
        AmountCase {1234567, {}, u"1,23"_s + nb + u"M"},
        AmountCase {12345678, {}, u"12,3"_s + nb + u"M"},
        AmountCase {123456789, {}, u"123"_s + nb + u"M"},
        // No thousand-million form: millions run on, without grouping.
        AmountCase {2.5e9, {}, u"2500"_s + nb + u"M"},
        AmountCase {123456789012, {}, u"123457"_s + nb + u"M"},
        AmountCase {999999500000, {}, u"1"_s + nb + u"B"},
        AmountCase {1e12, {}, u"1"_s + nb + u"B"},
        AmountCase {1.2345e12, {}, u"1,23"_s + nb + u"B"},
        AmountCase {2.5e15, {}, u"2500"_s + nb + u"B"}),
    amountName);

// NaN fails the magnitude comparison and infinity passes it, so they reach different formatters.
// Each of those handles non-finite values first and leaves out the symbol.
INSTANTIATE_TEST_SUITE_P(NotANumber, FormatDecimal,
    ::testing::Values(AmountCase {std::numeric_limits<double>::quiet_NaN(), {}, u"NaN"_s},
        AmountCase {std::numeric_limits<double>::quiet_NaN(), u"€"_s, u"NaN"_s},
        AmountCase {std::numeric_limits<double>::infinity(), {}, u"∞"_s},
        AmountCase {-std::numeric_limits<double>::infinity(), u"€"_s, u"-∞"_s}),
    amountName);

TEST(FormatCompact, LongFormNamesTheUnits)
{
    EXPECT_EQ(formatCompact(2.5e6, CompactStyle::Long), u"2,5"_s + nb + u"milioi");
    EXPECT_EQ(formatCompact(999999.5, CompactStyle::Long), u"1"_s + nb + u"milioi");
    EXPECT_EQ(formatCompact(-1e12, CompactStyle::Long), u"-1"_s + nb + u"bilioi");
    EXPECT_EQ(formatCompact(2.5e6, CompactStyle::Short), u"2,5"_s + nb + u"M");
}

} // namespace
