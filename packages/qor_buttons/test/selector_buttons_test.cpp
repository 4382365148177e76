/*
 * Covers the selector button, the grid that arranges such buttons and the auth button. Each grid
 * case pairs a window width with a button count and checks the rows formed with a maximum button
 * width of 300. The windows are exposed before anything is measured, because layouts and the
 * grid's column count depend on the real window size.
 */
#include <qor_buttons/auth_button.h>
#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>

#include <qor_test_support/wait_until.h>
#include <qor_themes/app_theme.h>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using testing_support::eventually;

// The buttons start without a parent; the grid that receives them becomes their owner.
QList<QorSelectorButton *> buttons(int count)
{
    QList<QorSelectorButton *> list;
    for (int i = 0; i < count; ++i)
        list.append(new QorSelectorButton(u"Choice %1"_s.arg(i), {}, false));
    return list;
}

} // namespace

TEST(SelectorButton, ASelectedCardSitsOneStepLowerAndTapsReachTheCallback)
{
    int taps = 0;
    QorSelectorButton button(
        u"Rotterdam"_s, [&] { ++taps; }, false, 30, 2);
    EXPECT_EQ(button.effectiveElevation(), 2);
    const AppTheme &theme = currentTheme(&button);
    EXPECT_EQ(button.edgeColor(), theme.disabledColor);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    button.setSelected(true);
    EXPECT_EQ(button.effectiveElevation(), 1);
    // The elevation changes at once, but the strip blends over half a second, so its final colour
    // is awaited.
    EXPECT_TRUE(eventually([&] { return button.edgeColor() == theme.colorScheme.primary; }));
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    // Selected at elevation 0, the step down would give -1 without the clamp.
    QorSelectorButton flat(u"Flat"_s, {}, true, 30, 0);
    EXPECT_EQ(flat.effectiveElevation(), 0) << "never below the ground";
}

struct GridCase
{
    int windowWidth;
    int buttonCount;
    // The expected columns, from which the rows follow: 5 buttons at 4 per row need 2.
    int perRow;
    int rows;

    friend void PrintTo(const GridCase &c, std::ostream *os)
    {
        *os << c.buttonCount << " buttons in a window " << c.windowWidth << " wide";
    }
};

class SelectorGrid : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(SelectorGrid, RowsHoldTheWindowWidthOverTheMaximumRoundedUp)
{
    const GridCase c = GetParam();
    QWidget window;
    window.resize(c.windowWidth, 400);
    auto *layout = new QVBoxLayout(&window);
    // Without margins the grid spans the whole window, so each share can be computed from the
    // window's width.
    layout->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QorSelectorButtonGrid(buttons(c.buttonCount), 300);
    layout->addWidget(grid);
    layout->addStretch();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(grid->buttonsPerRow(), c.perRow);
    EXPECT_EQ(grid->rowCount(), c.rows);

    // Every button, the last row's too, is one share of the width wide.
    const int share = c.windowWidth / c.perRow;
    for (QorSelectorButton *button : grid->buttons())
        EXPECT_NEAR(button->width(), share, 1) << button->label().toStdString();
}

// A width of 900 holds exactly three buttons and 901 tips over to four, while 200 is narrower than
// one button and still gets one per row.
INSTANTIATE_TEST_SUITE_P(Widths, SelectorGrid,
    ::testing::Values(GridCase {1000, 5, 4, 2}, GridCase {900, 4, 3, 2}, GridCase {901, 4, 4, 1},
        GridCase {200, 2, 1, 2}),
    [](const auto &info) {
        return std::to_string(info.param.buttonCount) + "_buttons_in_"
            + std::to_string(info.param.windowWidth);
    });

TEST(SelectorGrid, ARowIsCutAgainWhenTheWindowIsResized)
{
    QWidget window;
    window.resize(1000, 400);
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new QorSelectorButtonGrid(buttons(5), 300);
    layout->addWidget(grid);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(grid->buttonsPerRow(), 4);
    window.resize(600, 400);
    // 600 / 300 gives 2 per row, and 5 buttons then need 3 rows. The layout's margins play no
    // part, as the grid goes by the window's width.
    EXPECT_TRUE(eventually([&] { return grid->buttonsPerRow() == 2; }));
    EXPECT_EQ(grid->rowCount(), 3);

    // Replacing the buttons deletes those no longer given.
    QPointer<QorSelectorButton> gone = grid->buttons().first();
    grid->setButtons(buttons(1));
    // Dropped buttons go through deleteLater(), so they vanish once events are processed; the rows
    // are rebuilt within setButtons() itself.
    EXPECT_TRUE(eventually([&] { return gone.isNull(); }));
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST(AuthActionButton, TheDisabledColourShowsWhilePressedOrDisabled)
{
    int presses = 0;
    AuthActionButton button([&] { ++presses; }, u"Continue"_s, QColor(Qt::darkBlue));
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    const QColor disabled = currentTheme(&button).disabledColor;
    EXPECT_EQ(button.height(), 48);
    EXPECT_EQ(button.currentBackground(), QColor(Qt::darkBlue));
    // The press and the release are sent separately so that the colour can be read while the
    // button is held down.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.currentBackground(), disabled);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The callback has run once by the time the release has been handled.
    EXPECT_EQ(presses, 1);
    button.setEnabled(false);
    // The same colour as while pressed, now without the mouse being involved.
    EXPECT_EQ(button.currentBackground(), disabled);
}
