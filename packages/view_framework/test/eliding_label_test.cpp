/*
 * Lays out short texts in an ElidingLabel at widths measured from sample words, then checks the
 * broken lines, the cut marked by "…" and the heights. The label and widthOf() measure with the
 * same testFont(), so a case names its width by the text that fits in it. The table of cases
 * covers line limits and ways of breaking; the two plain tests cover heights and a layout that
 * must be worked out again. No label is shown: displayedText() and heightForWidth() give the
 * results directly.
 */
#include <view_framework/eliding_label.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QFont testFont()
{
    // A size in pixels does not depend on the screen's DPI, and the heights of 72 and 48 checked
    // further down rest on it.
    QFont font;
    font.setPixelSize(12);
    return font;
}

// The width in which `sample` just fits, so a test can say "as wide as these words".
int widthOf(const QString &sample)
{
    // Rounding up and adding a pixel keeps the sample itself from wrapping: an advance of 60.2
    // gives 62.
    return static_cast<int>(std::ceil(QFontMetricsF(testFont()).horizontalAdvance(sample))) + 1;
}

struct ElideCase
{
    const char *name;
    QString text;
    QString fits; // the label is as wide as this text
    // 0 sets no limit.
    int maxLines;
    // When false, a word is split just where it is longer than a whole line.
    bool wrapAnywhere;
    // Lines as drawn; a line ending in "…" only has to start with what comes before the "…".
    QStringList lines;
    bool exactCut = false; // the cut line must be exactly as given
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages.
void PrintTo(const ElideCase &c, std::ostream *os)
{
    *os << c.name;
}

class ElidingLabelLines : public ::testing::TestWithParam<ElideCase> {};

TEST_P(ElidingLabelLines, WrapsAndCutsTheLastShownLine)
{
    const ElideCase &c = GetParam();
    ElidingLabel label;
    label.setFont(testFont());
    label.setMaxLines(c.maxLines);
    label.setWrapAnywhere(c.wrapAnywhere);
    label.setText(c.text);
    label.resize(widthOf(c.fits), 200);

    const QStringList shown = label.displayedText().split(u'\n');
    // This has to stop the test on a mismatch, since the loop uses the index of a shown line to
    // read c.lines.
    ASSERT_EQ(shown.size(), c.lines.size()) << label.displayedText().toStdString();
    bool cut = false;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QString &want = c.lines.at(i);
        if (want.endsWith(u'…')) {
            cut = true;
            EXPECT_TRUE(shown.at(i).endsWith(u'…')) << shown.at(i).toStdString();
            // How many letters fit beside the "…" depends on the font, so for "gamma…" a drawn
            // "gamma d…" passes too.
            EXPECT_TRUE(shown.at(i).startsWith(want.chopped(1))) << shown.at(i).toStdString();
            if (c.exactCut) {
                EXPECT_EQ(shown.at(i), want);
            }
            EXPECT_LE(QFontMetricsF(testFont()).horizontalAdvance(shown.at(i)), label.width());
        } else {
            EXPECT_EQ(shown.at(i), want);
        }
    }
    EXPECT_EQ(label.isElided(), cut);
}

// In "hard_breaks" the width has room for all three words, yet the second line must be exactly
// "beta…": the mark stands for the dropped third line, and "gamma" is not pulled up.
INSTANTIATE_TEST_SUITE_P(Texts, ElidingLabelLines, ::testing::Values(
    ElideCase{"one_line", u"alpha beta gamma delta"_s, u"alpha beta"_s, 1, false,
        {u"alpha b…"_s}},
    ElideCase{"two_lines", u"alpha beta gamma delta epsilon"_s, u"gamma delta"_s, 2, false,
        {u"alpha beta"_s, u"gamma…"_s}},
    ElideCase{"unlimited", u"alpha beta gamma delta epsilon"_s, u"gamma delta"_s, 0, false,
        {u"alpha beta"_s, u"gamma delta"_s, u"epsilon"_s}},
    ElideCase{"fits_in_the_limit", u"alpha beta gamma delta"_s, u"gamma delta"_s, 2, false,
        {u"alpha beta"_s, u"gamma delta"_s}},
    ElideCase{"hard_breaks", u"alpha\nbeta\ngamma"_s, u"alpha beta gamma"_s, 2, false,
        {u"alpha"_s, u"beta…"_s}, true},
    ElideCase{"word_longer_than_the_line", u"abcdefghijkl mn"_s, u"abcdef"_s, 0, false,
        {u"abcdef"_s, u"ghijkl"_s, u"mn"_s}},
    ElideCase{"wrap_anywhere", u"abcdef ghijkl"_s, u"abcdef gh"_s, 0, true,
        {u"abcdef gh"_s, u"ijkl"_s}},
    ElideCase{"words_without_wrap_anywhere", u"abcdef ghijkl"_s, u"abcdef gh"_s, 0, false,
        {u"abcdef"_s, u"ghijkl"_s}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ElidingLabel, HeightFollowsLinesAndLineHeightMultiple)
{
    ElidingLabel label;
    label.setFont(testFont());
    label.setText(u"alpha beta gamma delta epsilon"_s);
    const int width = widthOf(u"gamma delta"_s);
    label.setLineHeight(2.0);
    // Three lines of twice the 12 px font.
    EXPECT_EQ(label.heightForWidth(width), 72);
    label.setMaxLines(2);
    // Two lines of 24 px.
    EXPECT_EQ(label.heightForWidth(width), 48);
    label.setMaxLines(0);
    // With 0 the font's own line spacing counts, and the rounding up is done once on the sum of
    // the three lines.
    label.setLineHeight(0);
    EXPECT_EQ(label.heightForWidth(width),
        static_cast<int>(std::ceil(3 * QFontMetricsF(testFont()).lineSpacing())));
    // Unconstrained, the hint is one line as wide as the text.
    EXPECT_EQ(label.sizeHint().height(), label.heightForWidth(label.sizeHint().width()));
    EXPECT_EQ(label.heightForWidth(label.sizeHint().width()),
        static_cast<int>(std::ceil(QFontMetricsF(testFont()).lineSpacing())));
}

TEST(ElidingLabel, NewTextReplacesTheCachedLayout)
{
    ElidingLabel label;
    label.setFont(testFont());
    label.resize(widthOf(u"alpha beta"_s), 100);
    label.setText(u"alpha beta gamma"_s);
    // Reading the text here makes the label lay it out, so the next setText() has an old result to
    // replace.
    EXPECT_EQ(label.displayedText(), u"alpha beta\ngamma"_s);
    label.setText(u"delta"_s);
    EXPECT_EQ(label.displayedText(), u"delta"_s);
    label.resize(widthOf(u"de"_s), 100);
    label.setWrapAnywhere(true);
    // Where the word breaks depends on the font; joined again, the pieces must give every letter
    // and no "…".
    EXPECT_EQ(label.displayedText().remove(u'\n'), u"delta"_s);
    EXPECT_GT(label.displayedText().count(u'\n'), 0);
}

} // namespace
