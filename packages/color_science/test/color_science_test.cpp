/*
 * Pins the colour library to known results and to properties that must hold for many colours.
 * Scheme roles, solver answers and harmonized pairs come from tables of cases and are compared as
 * exact ARGB values, passed through hex() so that a failure shows readable text. Hue, chroma, tone
 * and lightness are compared within tolerances. Two sweeps, one over the sRGB cube and one beyond
 * the gamut, check round trips and limits instead of fixed colours.
 */
#include <color_science/cam16.h>
#include <color_science/harmonize.h>
#include <color_science/hct.h>
#include <color_science/tonal_palette.h>
#include <color_science/tonal_scheme.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::string hex(QRgb argb)
{
    // "0x", eight digits and the terminating null fill the eleven characters exactly.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", argb);
    return text;
}

struct RoleCase
{
    QRgb seed;
    const char *role;
    // A pointer to member lets one test body read whichever role the case names.
    QRgb TonalScheme::*member;
    QRgb expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// RoleCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const RoleCase &c, std::ostream *os)
{
    *os << hex(c.seed) << ' ' << c.role;
}

// One token gives both the printed text and the member pointer, so a case cannot be labelled with
// a role other than the one it reads.
#define ROLE(seed, name, expected)                                                                 \
    RoleCase                                                                                       \
    {                                                                                              \
        seed, #name, &TonalScheme::name, expected                                                  \
    }

class LightScheme : public ::testing::TestWithParam<RoleCase>
{
};

TEST_P(LightScheme, RoleHasTheReferenceColour)
{
    const RoleCase &c = GetParam();
    EXPECT_EQ(hex(TonalScheme::light(c.seed).*c.member), hex(c.expected));
}

// The first seed comes back unchanged as primary, while the second, whose tone is about 43, gives
// the darker 0xFF5446D9 because primary is read at tone 40. The lambda joins role and seed, as in
// "primary_0xFF6750A4", so a role may appear once per seed: GoogleTest needs unique names of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Seeds, LightScheme,
    ::testing::Values(ROLE(0xFF6750A4, primary, 0xFF6750A4),
        ROLE(0xFF6750A4, primaryContainer, 0xFFE9DDFF),
        ROLE(0xFF6750A4, onPrimaryContainer, 0xFF22005D), ROLE(0xFF6750A4, secondary, 0xFF625B71),
        ROLE(0xFF6750A4, tertiary, 0xFF7E5260), ROLE(0xFF6750A4, error, 0xFFBA1A1A),
        ROLE(0xFF6750A4, errorContainer, 0xFFFFDAD6), ROLE(0xFF6750A4, background, 0xFFFFFBFF),
        ROLE(0xFF6750A4, onSurface, 0xFF1C1B1E), ROLE(0xFF6750A4, surfaceVariant, 0xFFE7E0EB),
        ROLE(0xFF6750A4, onSurfaceVariant, 0xFF49454E), ROLE(0xFF6750A4, outline, 0xFF7A757F),
        ROLE(0xFF6750A4, outlineVariant, 0xFFCAC4CF), ROLE(0xFF6750A4, inversePrimary, 0xFFCFBCFF),
        ROLE(0xFF6750A4, onPrimary, 0xFFFFFFFF), ROLE(0xFF6750A4, shadow, 0xFF000000),
        ROLE(0xFF6750A4, surfaceTint, 0xFF6750A4), ROLE(0xFF5C4EE1, primary, 0xFF5446D9),
        ROLE(0xFF5C4EE1, primaryContainer, 0xFFE3DFFF),
        ROLE(0xFF5C4EE1, onPrimaryContainer, 0xFF140067), ROLE(0xFF5C4EE1, secondary, 0xFF5E5C71),
        ROLE(0xFF5C4EE1, secondaryContainer, 0xFFE4DFF9), ROLE(0xFF5C4EE1, tertiary, 0xFF7B5267),
        ROLE(0xFF5C4EE1, tertiaryContainer, 0xFFFFD8E9), ROLE(0xFF5C4EE1, onSurface, 0xFF1C1B1F),
        ROLE(0xFF5C4EE1, surfaceVariant, 0xFFE5E1EC),
        ROLE(0xFF5C4EE1, onSurfaceVariant, 0xFF47464F), ROLE(0xFF5C4EE1, outline, 0xFF787680),
        ROLE(0xFF5C4EE1, inverseSurface, 0xFF313034),
        ROLE(0xFF5C4EE1, inversePrimary, 0xFFC5C0FF)),
    [](const auto &info) { return info.param.role + ("_" + hex(info.param.seed)); });

struct SolveCase
{
    double hue, chroma, tone;
    QRgb expected;
};

void PrintTo(const SolveCase &c, std::ostream *os)
{
    *os << '(' << c.hue << ", " << c.chroma << ", " << c.tone << ')';
}

class HctSolve : public ::testing::TestWithParam<SolveCase>
{
};

TEST_P(HctSolve, FindsTheColourOfThatHueChromaAndTone)
{
    const SolveCase &c = GetParam();
    EXPECT_EQ(hex(Hct::from(c.hue, c.chroma, c.tone).toArgb()), hex(c.expected));
}

// The request 25, 84, 40 is the error palette at tone 40 and gives the same colour as the error
// role above. Zero chroma gives a grey, and tones 0 and 100 give black and white even when chroma
// is asked for.
INSTANTIATE_TEST_SUITE_P(Requests, HctSolve,
    ::testing::Values(SolveCase {270, 36, 40, 0xFF485D92}, SolveCase {25, 84, 40, 0xFFBA1A1A},
        SolveCase {120, 48, 90, 0xFFD9EC7B}, SolveCase {0, 0, 50, 0xFF777777},
        // Beyond the gamut: the most chromatic colour.
        SolveCase {300, 200, 60, 0xFFA078FF}, SolveCase {0, 50, 0, 0xFF000000},
        SolveCase {0, 50, 100, 0xFFFFFFFF}),
    [](const auto &info) {
        // The conversion drops decimals, which keeps the point out of the test name. Cases that
        // differ only after the point would get the same name, and GoogleTest rejects duplicates.
        const auto whole = [](double value) { return std::to_string(int(value)); };
        return "hue_" + whole(info.param.hue) + "_chroma_" + whole(info.param.chroma) + "_tone_"
            + whole(info.param.tone);
    });

TEST(Hct, ReadsHueChromaAndToneOfAColour)
{
    const Hct hct = Hct::fromArgb(0xFF5C4EE1);
    // The tolerance is half a unit of the fourth decimal, the precision to which the expected
    // values are written.
    EXPECT_NEAR(hct.hue(), 289.1726, 0.00005);
    EXPECT_NEAR(hct.chroma(), 69.9098, 0.00005);
    EXPECT_NEAR(hct.tone(), 43.0038, 0.00005);
}

// Every colour of a grid over the sRGB cube must come back from its own hue, chroma and tone,
// both through the solver and through the inverse appearance model.
TEST(Hct, EveryColourOfTheCubeComesBackFromItsHueChromaAndTone)
{
    int failures = 0;
    // Since 255 is 17 times 15, each channel takes 18 values including both ends, which makes 5832
    // colours with black, white and the pure primaries among them.
    for (int r = 0; r <= 255; r += 15) {
        for (int g = 0; g <= 255; g += 15) {
            for (int b = 0; b <= 255; b += 15) {
                const QRgb argb = qRgb(r, g, b);
                const Hct hct = Hct::fromArgb(argb);
                const QRgb solved = Hct::from(hct.hue(), hct.chroma(), hct.tone()).toArgb();
                const Cam16 cam = Cam16::fromArgb(argb);
                // The argument order differs between the two models: lightness, chroma, hue here,
                // but hue, chroma, tone for Hct::from.
                const QRgb inverted = Cam16::fromJch(cam.j(), cam.chroma(), cam.hue()).toArgb();
                // The counter advances only on a mismatch, because && stops before it otherwise.
                // All mismatches are counted but only the first ten are reported, so a broad
                // failure does not flood the log; the final check reports the total.
                if ((solved != argb || inverted != argb) && ++failures <= 10)
                    ADD_FAILURE() << hex(argb) << " solved " << hex(solved) << " inverted "
                                  << hex(inverted);
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Asked for more chroma than exists, the answer still has the requested tone and hue and is
// at least as chromatic as any colour the solver gives for a smaller request there.
TEST(Hct, BeyondTheGamutKeepsToneAndHueAndTakesTheMostChroma)
{
    for (int hue = 0; hue < 360; hue += 15) {
        for (int tone = 10; tone <= 90; tone += 20) {
            const Hct edge = Hct::from(hue, 250, tone);
            EXPECT_NEAR(edge.tone(), tone, 0.5) << hue << ' ' << tone;
            // Measures the shorter way round the hue circle. For a requested hue of 0 and a result
            // of 359, the inner difference is 179 and dh is 1, not 359.
            const double dh = 180.0 - std::abs(std::abs(edge.hue() - hue) - 180.0);
            // Dark edges have little chroma, so one 8-bit step moves the hue by a degree or two.
            EXPECT_LT(dh, 3.0) << hue << ' ' << tone;
            // The smaller request asks for 90 percent of the chroma reached at the edge. The 0.5
            // leaves room for the rounding of both answers to 8-bit channels.
            EXPECT_GE(edge.chroma() + 0.5, Hct::from(hue, edge.chroma() * 0.9, tone).chroma())
                << hue << ' ' << tone;
        }
    }
}

TEST(Cam16, WhiteIsFullLightnessAndBlackNone)
{
    const Cam16 white = Cam16::fromArgb(0xFFFFFFFF);
    EXPECT_NEAR(white.j(), 100.0, 1e-9);
    EXPECT_NEAR(white.jstar(), 100.0, 1e-9);
    const Cam16 black = Cam16::fromArgb(0xFF000000);
    EXPECT_NEAR(black.j(), 0.0, 1e-9);
    EXPECT_NEAR(black.chroma(), 0.0, 1e-9);
    const Cam16 a = Cam16::fromArgb(0xFF6750A4), b = Cam16::fromArgb(0xFF5C4EE1);
    EXPECT_NEAR(a.distance(a), 0.0, 1e-12);
    EXPECT_GT(a.distance(b), 0.0);
    // Distance must not depend on which colour is the receiver.
    EXPECT_DOUBLE_EQ(a.distance(b), b.distance(a));
}

TEST(TonalPalette, CachedTonesMatchTheSolver)
{
    const TonalPalette palette(270, 36);
    EXPECT_EQ(hex(palette.tone(40)), hex(0xFF485D92));
    // The repeated call takes the stored tone instead of solving again, so it covers the cache
    // path.
    EXPECT_EQ(hex(palette.tone(40)), hex(0xFF485D92));
    EXPECT_EQ(hex(palette.tone(100)), hex(0xFFFFFFFF));
    // Tones above 100 are clamped, so this reads the entry for 100.
    EXPECT_EQ(hex(palette.tone(150)), hex(0xFFFFFFFF));
    const TonalPalette fromSeed = TonalPalette::fromArgb(0xFF5C4EE1);
    EXPECT_NEAR(fromSeed.hue(), 289.1726, 0.00005);
    EXPECT_NEAR(fromSeed.chroma(), 69.9098, 0.00005);
}

TEST(CorePalette, DerivesTheSixPalettesFromTheSeed)
{
    // Grey has almost no chroma, so the lower limit of 48 decides the primary palette.
    const CorePalette core = CorePalette::of(0xFF777777);
    // A grey seed still gets a usable primary chroma; the error palette ignores the seed.
    EXPECT_DOUBLE_EQ(core.a1.chroma(), 48.0);
    EXPECT_DOUBLE_EQ(core.a2.chroma(), 16.0);
    EXPECT_DOUBLE_EQ(core.a3.chroma(), 24.0);
    EXPECT_DOUBLE_EQ(core.n1.chroma(), 4.0);
    EXPECT_DOUBLE_EQ(core.n2.chroma(), 8.0);
    EXPECT_DOUBLE_EQ(core.error.hue(), 25.0);
    EXPECT_DOUBLE_EQ(core.error.chroma(), 84.0);
    // This seed's chroma is already above 48, so it passes through unchanged.
    const CorePalette vivid = CorePalette::of(0xFF5C4EE1);
    EXPECT_NEAR(vivid.a1.chroma(), 69.9098, 0.00005);
    EXPECT_NEAR(vivid.a3.hue(), 289.1726 + 60.0, 0.00005);
}

struct HarmonizeCase
{
    QRgb design, source, expected;
};

void PrintTo(const HarmonizeCase &c, std::ostream *os)
{
    *os << hex(c.design) << " toward " << hex(c.source);
}

class Harmonize : public ::testing::TestWithParam<HarmonizeCase>
{
};

TEST_P(Harmonize, TurnsTheHueTowardTheSource)
{
    const HarmonizeCase &c = GetParam();
    EXPECT_EQ(hex(harmonize(c.design, c.source)), hex(c.expected));
}

// In the first two pairs the blue channel rises toward the violet source, from 0x50 to 0x78 and
// from 0x50 to 0x71. In the last two, design and source are equal, so there is no hue difference
// to close and the colour must come back exactly.
INSTANTIATE_TEST_SUITE_P(Pairs, Harmonize,
    ::testing::Values(HarmonizeCase {0xFFE65050, 0xFF5C4EE1, 0xFFE44D78},
        HarmonizeCase {0xFF4CAF50, 0xFF5C4EE1, 0xFF00B171},
        HarmonizeCase {0xFF5C4EE1, 0xFF5C4EE1, 0xFF5C4EE1},
        HarmonizeCase {0xFF6750A4, 0xFF6750A4, 0xFF6750A4}),
    [](const auto &info) {
        return hex(info.param.design) + "_towards_" + hex(info.param.source);
    });

} // namespace
