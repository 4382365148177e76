/*
 * Checks five colour schemes with one parameterised test and pins how a swatch looks up its
 * shades. Each case carries a factory and the colours expected from it, so inherited defaults are
 * tested in the same way as overridden colours.
 */
#include <qor_colors/brisco_ui.h>
#include <qor_colors/kelvo_ui.h>
#include <qor_colors/qor_ui.h>
#include <qor_colors/tarn_ui.h>
#include <qor_colors/zup_ui.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

struct SchemeCase
{
    const char *name;
    // A factory instead of a finished scheme, since test parameters are copied and a unique_ptr
    // can't be.
    std::function<std::unique_ptr<AppColors>()> make;
    QRgb primary, primary100, secondary, secondary900, background;
};

// Lets the test framework print a case by its name instead of dumping its bytes.
void PrintTo(const SchemeCase &c, std::ostream *os)
{
    *os << c.name;
}

class Schemes : public ::testing::TestWithParam<SchemeCase>
{
};

TEST_P(Schemes, HoldTheirSwatchesAndFallBackToTheDefaults)
{
    const SchemeCase &c = GetParam();
    const auto scheme = c.make();
    EXPECT_EQ(scheme->primaryScheme().value(), c.primary);
    // A swatch receives its base value and its shades separately, so their agreement at 500 needs
    // a check of its own.
    EXPECT_EQ(scheme->primaryScheme().shade(500), c.primary);
    EXPECT_EQ(scheme->primaryScheme().shade(100), c.primary100);
    EXPECT_EQ(scheme->secondaryScheme().value(), c.secondary);
    EXPECT_EQ(scheme->secondaryScheme().shade(900), c.secondary900);
    EXPECT_EQ(scheme->tertiaryScheme(), scheme->primaryScheme());
    EXPECT_EQ(scheme->backgroundColor().rgba(), c.background);
    // One constant fits all cases: Qor returns this colour itself and the others inherit it.
    EXPECT_EQ(scheme->errorColor().rgba(), 0xFFE65050u);
}

// Zup is made with 0xFF123456, not its default, to show that the colour reaches the base value
// while shade 100 stays 0xFFB3DCD6.
INSTANTIATE_TEST_SUITE_P(All, Schemes,
    ::testing::Values(SchemeCase {"Qor", [] { return std::make_unique<QorAppColors>(); },
                          0xFF5C4EE1, 0xFFCECAF6, 0xFF6639E4, 0xFF3817D1, 0xFFEBEBEB},
        // A scheme with only a primary swatch uses it as its accent too.
        SchemeCase {"Zup", [] { return std::make_unique<ZupAppColors>(0xFF123456); }, 0xFF123456,
            0xFFB3DCD6, 0xFF123456, 0xFF005945, 0xFFF5F5F5},
        SchemeCase {"Tarn", [] { return std::make_unique<TarnAppColors>(); }, 0xFF0B2341,
            0xFFB6BDC6, 0xFF00BB33, 0xFF009614, 0xFFF5F5F5},
        SchemeCase {"Brisco", [] { return std::make_unique<BriscoAppColors>(); }, 0xFF056835,
            0xFFB4D2C2, 0xFF056835, 0xFF013A16, 0xFFF5F5F5},
        SchemeCase {"Kelvo", [] { return std::make_unique<KelvoAppColors>(); }, 0xFF00786F,
            0xFFB3D7D4, 0xFF00786F, 0xFF004840, 0xFFF5F5F5}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Swatch, HasExactlyTheTenShadeKeys)
{
    const Swatch swatch = QorAppColors().primaryScheme();
    EXPECT_EQ(swatch.shade(50), 0xFFEBEAFBu);
    EXPECT_EQ(swatch.shade(900), 0xFF3025CDu);
    EXPECT_EQ(swatch[300], QColor::fromRgba(0xFF8D83EA));
    // One key below the range, one between two valid keys and one above it: nothing is rounded or
    // clamped.
    EXPECT_THROW((void)swatch.shade(0), std::out_of_range);
    EXPECT_THROW((void)swatch.shade(150), std::out_of_range);
    EXPECT_THROW((void)swatch.shade(1000), std::out_of_range);
}

} // namespace
