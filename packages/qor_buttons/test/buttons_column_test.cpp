/*
 * Checks how the actions column expands, collapses and refreshes, mainly through simulated clicks
 * on its buttons and its toggle. An Owner answers the column's callbacks from plain lists and
 * records the presses, so a test edits those lists and then builds, clicks or refreshes. State,
 * counts and target sizes are expected at once, while the sizes and turns that animate towards
 * them are awaited with eventually().
 */
#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_buttons/icon_button_rotate.h>

#include <qor_test_support/wait_until.h>
#include <qor_themes/app_theme.h>

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using testing_support::eventually;

// An owner of a column: its actions and what happened to them.
struct Owner
{
    // One action while collapsed and three while expanded, so a change of state shows in the
    // button count.
    QStringList collapsed {u"save"_s};
    QStringList expanded {u"save"_s, u"delete"_s, u"print"_s};
    QStringList keepExpanded {u"print"_s};
    QStringList disabled;
    QString savedLabel = u"Save"_s;
    // Each press with the expanded state the column had when the press arrived.
    QList<std::pair<QString, bool>> presses;
    // The press callback reads the state through this pointer, so it must be set before a button
    // is pressed; build() sees to that.
    QorActionButtonsColumn *column = nullptr;

    // The lambdas hold this object's address, so the Owner must stay in place and outlive the
    // column. They read the lists at the time of the call, which lets a test change them later.
    QorActionButtonsColumn::Callbacks callbacks()
    {
        QorActionButtonsColumn::Callbacks c;
        c.actions = [this](bool isExpanded) { return isExpanded ? expanded : collapsed; };
        c.enabled = [this](const QString &a) { return !disabled.contains(a); };
        // Labels other than that of save are the action in capitals: print becomes PRINT.
        c.label = [this](const QString &a) { return a == u"save"_s ? savedLabel : a.toUpper(); };
        c.keepExpanded = [this](const QString &a) { return keepExpanded.contains(a); };
        c.press = [this](const QString &a) { presses.append({a, column->isExpanded()}); };
        // An invalid colour means the caller has no preference, and the button then keeps its
        // theme colour.
        c.backgroundColor
            = [](const QString &a) { return a == u"delete"_s ? QColor(Qt::red) : QColor(); };
        return c;
    }
};

class ColumnTest : public ::testing::Test
{
protected:
    // Tests adjust the owner first and build afterwards. A failed ASSERT leaves just this
    // function, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void build()
    {
        window.resize(400, 400);
        auto *layout = new QVBoxLayout(&window);
        // Takes up the spare height, so the column is not stretched beyond what it asks for.
        layout->addStretch();
        owner.column = new QorActionButtonsColumn(owner.callbacks());
        layout->addWidget(owner.column);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QorActionButtonsColumn &column() { return *owner.column; }

    // Declared before the window: members are destroyed in reverse order, so the column goes with
    // the window while the owner behind its callbacks still exists.
    Owner owner;
    QWidget window;
};

} // namespace

struct ToggleCase
{
    int fullListSize;
    // The expected target width of the toggle, 0 where there should be none.
    int toggleWidth;

    friend void PrintTo(const ToggleCase &c, std::ostream *os)
    {
        *os << c.fullListSize << " actions in the full list";
    }
};

class ColumnToggle : public ::testing::TestWithParam<ToggleCase>
{
};

TEST_P(ColumnToggle, ShowsOnlyWhenTheFullListHasMoreThanOneAction)
{
    Owner owner;
    owner.collapsed = {};
    owner.expanded = {};
    for (int i = 0; i < GetParam().fullListSize; ++i)
        owner.expanded.append(u"a%1"_s.arg(i));
    QorActionButtonsColumn column(owner.callbacks());
    // The target can be read without showing the column, so no window or waiting is needed here.
    EXPECT_EQ(column.toggleTargetWidth(), GetParam().toggleWidth);
    // Nothing to show while collapsed: the column takes no height.
    EXPECT_EQ(column.targetHeight(), 0);
    EXPECT_EQ(column.height(), 0);
}

INSTANTIATE_TEST_SUITE_P(FullLists, ColumnToggle,
    ::testing::Values(
        ToggleCase {0, 0}, ToggleCase {1, 0}, ToggleCase {2, 50}, ToggleCase {5, 50}),
    [](const auto &info) { return std::to_string(info.param.fullListSize) + "_actions"; });

// The action save is not among those that keep the state, so its click expands the column before
// the callback runs and records true. For delete the same order collapses the column first and
// records false.
TEST_F(ColumnTest, ThePressOfAnActionThatDoesNotKeepTheStateTogglesFirst)
{
    ASSERT_NO_FATAL_FAILURE(build());
    ASSERT_EQ(column().buttonCount(), 1);
    // One button accounts for 65 pixels of height, so three must reach 195.
    EXPECT_EQ(column().height(), 65);

    QTest::mouseClick(column().button(0), Qt::LeftButton);
    ASSERT_EQ(owner.presses.size(), 1);
    EXPECT_EQ(owner.presses[0], std::make_pair(u"save"_s, true)) << "pressed after expanding";
    EXPECT_TRUE(column().isExpanded());
    EXPECT_EQ(column().buttonCount(), 3);
    // The target is final right after the click; the actual height and the toggle's half turn
    // arrive later.
    EXPECT_EQ(column().targetHeight(), 3 * 65);
    EXPECT_TRUE(eventually([&] { return column().height() == 3 * 65; }));
    EXPECT_TRUE(eventually([&] { return column().toggleButton()->turns() == 0.5; }));

    // An action that keeps the state leaves the column expanded.
    QTest::mouseClick(column().button(2), Qt::LeftButton);
    EXPECT_EQ(owner.presses.last(), std::make_pair(u"print"_s, true));
    EXPECT_TRUE(column().isExpanded());

    // Collapsing from the lower buttons removes the one pressed: it must survive its click.
    QTest::mouseClick(column().button(1), Qt::LeftButton);
    EXPECT_EQ(owner.presses.last(), std::make_pair(u"delete"_s, false));
    // The collapsed list holds save alone, so the delete button just clicked is among those
    // removed.
    EXPECT_EQ(column().buttonCount(), 1);
    EXPECT_TRUE(eventually([&] { return column().height() == 65; }));
    EXPECT_TRUE(eventually([&] { return column().toggleButton()->turns() == 0.0; }));
}

TEST_F(ColumnTest, TheToggleFlipsTheStateAndRefreshKeepsItWhileUpdatingInPlace)
{
    ASSERT_NO_FATAL_FAILURE(build());
    // Waits for the toggle's holder to open to its full 50 pixels before the click is sent.
    EXPECT_TRUE(eventually([&] { return column().toggleButton()->parentWidget()->width() == 50; }));
    QTest::mouseClick(column().toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(column().isExpanded());
    EXPECT_TRUE(owner.presses.isEmpty());
    // A QPointer turns null if refresh() deletes the button, so a new button that happens to get
    // the same address cannot pass for the old one.
    QPointer<QorActionButton> first = column().button(0);

    owner.savedLabel = u"Store"_s;
    owner.disabled = {u"delete"_s};
    column().refresh();
    EXPECT_TRUE(column().isExpanded());
    ASSERT_EQ(column().buttonCount(), 3);
    EXPECT_EQ(column().button(0), first.data()) << "updated in place";
    EXPECT_EQ(first->label(), u"Store"_s);
    EXPECT_FALSE(column().button(1)->isActive());
    // The owner still answers red for delete, but the action is disabled now, so the theme's
    // inactive colours are expected.
    EXPECT_EQ(column().button(1)->colors().foreground, currentTheme(first).disabledColor);
    EXPECT_NE(column().button(1)->colors().background, QColor(Qt::red))
        << "inactive colours win over the caller's";
    EXPECT_EQ(column().button(2)->label(), u"PRINT"_s);

    // The full list shrinks to one: the toggle goes.
    owner.expanded = {u"save"_s};
    column().refresh();
    // The target drops at once, while the holder's width shrinks over time.
    EXPECT_EQ(column().toggleTargetWidth(), 0);
    EXPECT_TRUE(eventually([&] { return column().toggleButton()->parentWidget()->width() == 0; }));
    EXPECT_EQ(column().buttonCount(), 1);
}

TEST_F(ColumnTest, ACallerColourReachesItsButton)
{
    // Putting the full list in the collapsed state brings the red delete button on screen without
    // a click.
    owner.collapsed = owner.expanded;
    ASSERT_NO_FATAL_FAILURE(build());
    EXPECT_EQ(column().button(1)->colors().background, QColor(Qt::red));
    // For save the owner returns an invalid colour, so the theme's primary shows.
    EXPECT_EQ(column().button(0)->colors().background, currentTheme(&column()).colorScheme.primary);
}
