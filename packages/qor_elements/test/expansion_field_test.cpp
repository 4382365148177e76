/*
 * Checks an expansion controller by itself and then together with the field that shows its state.
 * The controller tests need no widgets: they put recorders in the place of its callbacks and
 * compare which calls came, how often and in what order. The field tests share a fixture that
 * builds and shows a real field, drive it by clicks or through the controller, and wait for the
 * body and the arrow to come to rest before comparing final values. Each test declares its
 * controller before its field, so the field is destroyed first.
 */
#include <qor_buttons/icon_button_rotate.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_test_support/printers.h>
#include <qor_themes/material_icons.h>
#include <view_framework/animated_height_box.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// An upper limit, not a fixed delay: qWaitFor returns as soon as its condition holds, and gives
// false once this many milliseconds have passed.
constexpr int waitMs = 3000;

// Records, in order, what a controller told whom.
struct Journal
{
    std::vector<QString> entries;

    // The lambdas keep this journal's address, so it must stay alive and in place while the
    // controller can still call them. Assigning also replaces callbacks the controller already
    // held.
    void watch(CustomExpansionController &controller)
    {
        QObject::connect(&controller, &ChangeNotifier::changed, &controller,
            [this] { entries.push_back(u"notify"_s); });
        controller.animateButton = [this] { entries.push_back(u"animate"_s); };
        controller.onExpandField = [this] { entries.push_back(u"expand"_s); };
        controller.onCollapseField = [this] { entries.push_back(u"collapse"_s); };
    }
};

TEST(CustomExpansionController, TurnsTheArrowAfterTheListenersAndBeforeTheStateCallbacks)
{
    CustomExpansionController controller;
    Journal journal;
    journal.watch(controller);

    // One toggle is expected to add three entries, so two give six: the first three end in
    // "expand", the last three in "collapse".
    controller.toggleExpansion();
    EXPECT_TRUE(controller.isExpanded());
    controller.toggleExpansion();
    EXPECT_FALSE(controller.isExpanded());

    const std::vector<QString> expected {
        u"notify"_s, u"animate"_s, u"expand"_s, u"notify"_s, u"animate"_s, u"collapse"_s};
    EXPECT_EQ(journal.entries, expected);
}

TEST(CustomExpansionController, CollapseLeavesAShutOrDisposedControllerAlone)
{
    CustomExpansionController shut;
    Journal shutJournal;
    shutJournal.watch(shut);
    // There is nothing to collapse yet, so neither the signal nor a callback may fire.
    shut.collapseField();
    EXPECT_FALSE(shut.isExpanded());
    EXPECT_TRUE(shutJournal.entries.empty());

    CustomExpansionController open(true);
    Journal openJournal;
    openJournal.watch(open);
    // Disposed while open: the three calls below would each shut a live controller, so
    // isExpanded() staying true shows that they were ignored.
    open.dispose();
    open.collapseField();
    open.toggleExpansion();
    open.setIsExpanded(false);
    EXPECT_TRUE(open.isExpanded());
    EXPECT_TRUE(openJournal.entries.empty());
    // Disposing drops what owners had set, so a late call reaches nobody.
    open.animateButton();
    // The members are called without a check first, so dispose() has to leave something callable
    // in them.
    open.onExpandField();
    open.onCollapseField();
    EXPECT_TRUE(openJournal.entries.empty());
}

TEST(CustomExpansionController, ASilentChangeNotifiesNobody)
{
    CustomExpansionController controller;
    QSignalSpy changed(&controller, &ChangeNotifier::changed);
    // The second argument makes the change silent. The later count of 1, not 2, shows that the
    // skipped signal isn't made up for by the next change.
    controller.setIsExpanded(true, true);
    EXPECT_TRUE(controller.isExpanded());
    EXPECT_EQ(changed.count(), 0);
    controller.setIsExpanded(false);
    EXPECT_EQ(changed.count(), 1);
}

class ExpansionField : public ::testing::Test
{
protected:
    void SetUp() override { loadApplicationFonts(); }

    // The labels are kept as raw pointers so that tests can compare them with shownView(). A
    // second call overwrites them, so they belong to the field built last.
    std::unique_ptr<CustomExpansionField> makeField(
        CustomExpansionController *controller, bool enabled, bool showDivider = false)
    {
        collapsed = new QLabel(u"collapsed"_s);
        expanded = new QLabel(u"expanded"_s);
        body = new QLabel(u"body"_s);
        auto field = std::make_unique<CustomExpansionField>(controller, new QLabel(u"title"_s),
            collapsed, expanded, body, 300, bodyHeight, enabled, true, showDivider);
        field->resize(300, 200);
        // isVisible() is true only when the widget and its ancestors are shown, so the checks on
        // the body and the divider depend on this call.
        field->show();
        return field;
    }

    static void clickHeader(CustomExpansionField &field)
    {
        // The left end of the header, on the title: away from the arrow.
        QWidget *header = field.header();
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(5, header->height() / 2));
    }

    // Both halves are needed: "not animating" also holds before an animation starts, and the
    // height alone can match while one is still running.
    static bool settled(const CustomExpansionField &field, int height)
    {
        return !field.bodyBox()->isAnimating() && field.bodyBox()->height() == height;
    }

    const int bodyHeight = 120;
    QLabel *collapsed = nullptr;
    QLabel *expanded = nullptr;
    QLabel *body = nullptr;
};

TEST_F(ExpansionField, AClickOnTheHeaderOrTheArrowTogglesOnce)
{
    CustomExpansionController controller;
    QSignalSpy changed(&controller, &ChangeNotifier::changed);
    auto field = makeField(&controller, true);
    EXPECT_EQ(field->arrowIconName(), u"keyboard_arrow_down"_s);
    EXPECT_FALSE(field->arrow()->isHidden());
    EXPECT_EQ(field->bodyBox()->height(), 0);

    clickHeader(*field);
    EXPECT_TRUE(controller.isExpanded());
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*field, bodyHeight); }, waitMs));
    auto *arrow = static_cast<RotatingIconButton *>(field->arrow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrow->isAnimating(); }, waitMs));
    // Half a turn is 180 degrees, which makes the down arrow point up without a change of icon.
    EXPECT_DOUBLE_EQ(arrow->turns(), 0.5);
    EXPECT_EQ(field->shownView(), expanded);
    EXPECT_TRUE(body->isVisible());

    // If the click also reached the header, the field would toggle twice: the controller would be
    // open again and the count 3 instead of 2.
    QTest::mouseClick(arrow, Qt::LeftButton, {}, arrow->rect().center());
    EXPECT_FALSE(controller.isExpanded());
    EXPECT_EQ(changed.count(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*field, 0); }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !arrow->isAnimating(); }, waitMs));
    EXPECT_DOUBLE_EQ(arrow->turns(), 0.0);
    EXPECT_EQ(field->shownView(), collapsed);
    EXPECT_FALSE(body->isVisible());
    // The glyph stays the one picked at the start: only its turn changed.
    EXPECT_EQ(field->arrowIconName(), u"keyboard_arrow_down"_s);
}

TEST_F(ExpansionField, ANotEnabledFieldIgnoresClicksButFollowsItsController)
{
    CustomExpansionController controller;
    auto field = makeField(&controller, false);
    EXPECT_TRUE(field->arrow()->isHidden());

    clickHeader(*field);
    EXPECT_FALSE(controller.isExpanded());
    // The target is read instead of the height because it needs no waiting: an animation that had
    // only just begun would still have height 0.
    EXPECT_EQ(field->bodyBox()->targetHeight(), 0);

    controller.toggleExpansion();
    EXPECT_EQ(field->bodyBox()->targetHeight(), bodyHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(*field, bodyHeight); }, waitMs));
    EXPECT_EQ(field->shownView(), expanded);
    EXPECT_TRUE(field->arrow()->isHidden());
}

TEST_F(ExpansionField, AControllerMadeOpenShowsTheUpArrowAndTheWholeBodyAtOnce)
{
    CustomExpansionController controller(true);
    auto field = makeField(&controller, true, true);
    EXPECT_EQ(field->arrowIconName(), u"keyboard_arrow_up"_s);
    EXPECT_FALSE(field->bodyBox()->isAnimating());
    EXPECT_EQ(field->bodyBox()->height(), bodyHeight);
    EXPECT_EQ(field->shownView(), expanded);
    EXPECT_TRUE(field->divider()->isVisible());

    // The divider is checked without a wait, so it has to go when the state changes, not when the
    // body has finished closing.
    controller.collapseField();
    EXPECT_FALSE(field->divider()->isVisible());
}

TEST_F(ExpansionField, ACallersControllerKeepsWorkingAfterItsFieldIsGone)
{
    CustomExpansionController controller;
    auto field = makeField(&controller, true);
    clickHeader(*field);
    ASSERT_TRUE(controller.isExpanded());
    // Destroys the field while the controller lives on. The field was lent the controller, so it
    // must not dispose it.
    field.reset();

    EXPECT_FALSE(controller.isDisposed());
    // Made after the first click, so it counts from 0 and sees just the one toggle below.
    QSignalSpy changed(&controller, &ChangeNotifier::changed);
    int collapses = 0;
    controller.onCollapseField = [&collapses] { ++collapses; };
    // A toggle also runs animateButton, as the journal tests show, so this would fail if that
    // callback still reached into the destroyed field.
    controller.toggleExpansion();
    EXPECT_FALSE(controller.isExpanded());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(collapses, 1);

    // A new field takes the same controller up.
    auto again = makeField(&controller, true);
    clickHeader(*again);
    EXPECT_TRUE(controller.isExpanded());
    EXPECT_EQ(again->bodyBox()->targetHeight(), bodyHeight);
}

} // namespace
