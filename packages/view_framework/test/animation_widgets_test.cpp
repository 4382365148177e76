/*
 * Tests the package's animated and interactive widgets with real Qt events and running animations,
 * so a QApplication must exist before they run. Each test builds its own widgets. Short durations
 * let an animation finish within the test, a very long one holds it open, and zero checks the path
 * without animation.
 */
#include <view_framework/animated_height_box.h>
#include <view_framework/animation.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/flow_layout.h>
#include <view_framework/list_scroller.h>
#include <view_framework/long_press.h>
#include <view_framework/post_frame.h>
#include <view_framework/progress_ring.h>
#include <view_framework/refresh_shortcut.h>
#include <view_framework/rotating_icon.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An upper bound, not a delay: qWaitFor() returns as soon as its condition holds.
constexpr int waitMs = 5000;

// A child with a natural size, to see hints followed and the box clip rather than squeeze.
class Sized : public QWidget
{
public:
    explicit Sized(QSize hint)
        : _hint(hint)
    { }
    QSize sizeHint() const override { return _hint; }

private:
    QSize _hint;
};

std::unique_ptr<QWidget> sizedChild(int width, int height)
{
    return std::make_unique<Sized>(QSize(width, height));
}

TEST(Animation, EaseInIsTheSlowStartCubic)
{
    const QEasingCurve curve = easeInCurve();
    EXPECT_DOUBLE_EQ(curve.valueForProgress(0.0), 0.0);
    EXPECT_DOUBLE_EQ(curve.valueForProgress(1.0), 1.0);
    // cubic-bezier(0.42, 0, 1, 1) is about 0.315 at half time: slow start, no overshoot.
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.315, 0.01);
    // A straight line would give 0.1 here.
    EXPECT_LT(curve.valueForProgress(0.1), 0.05);
}

TEST(AfterFrame, RunsOnTheNextTurnAndNotForADeadContext)
{
    int runs = 0;
    auto alive = std::make_unique<QObject>();
    auto dead = std::make_unique<QObject>();
    afterFrame(alive.get(), [&runs] { ++runs; });
    // Adds 100 so that a call for the dead context would show in the sum as 101 instead of 1.
    afterFrame(dead.get(), [&runs] { runs += 100; });
    // Nothing has run yet: the work is queued, not called directly.
    EXPECT_EQ(runs, 0);
    // Deleted between the queueing and the delivery, which is the case under test.
    dead.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(CrossFadeSwitcher, FirstChildShowsAtOnceAndTheOldOneGoesAfterTheFade)
{
    CrossFadeSwitcher switcher(40);
    switcher.resize(100, 50);
    switcher.show();
    QSignalSpy switched(&switcher, &CrossFadeSwitcher::switched);

    // The QPointer turns null once the widget is deleted, which is how the test sees the old child
    // go. Ownership is released here and handed over in the call below.
    QPointer<QWidget> first = sizedChild(30, 20).release();
    switcher.switchTo(std::unique_ptr<QWidget>(first.data()));
    EXPECT_EQ(switcher.current(), first.data());
    // There is nothing to fade from, so the first child comes without animation or graphics
    // effect.
    EXPECT_FALSE(switcher.isAnimating());
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->graphicsEffect(), nullptr);
    EXPECT_EQ(switcher.sizeHint(), QSize(30, 20));

    QPointer<QWidget> second = sizedChild(60, 40).release();
    switcher.switchTo(std::unique_ptr<QWidget>(second.data()));
    EXPECT_EQ(switcher.current(), second.data());
    // The hint follows the new child at once, while the fade still runs.
    EXPECT_EQ(switcher.sizeHint(), QSize(60, 40));
    EXPECT_TRUE(first) << "the old child stays for the fade";
    EXPECT_TRUE(switcher.isAnimating());

    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, waitMs));
    EXPECT_FALSE(switcher.isAnimating());
    EXPECT_EQ(second->graphicsEffect(), nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->geometry(), switcher.rect());
    // One signal per switch, the unanimated first one included.
    EXPECT_EQ(switched.count(), 2);
}

TEST(CrossFadeSwitcher, SwitchDuringAFadeEndsItAndZeroDurationSwitchesAtOnce)
{
    // Ten seconds outlast the test, so a child that goes has been removed by a switch and not by a
    // fade that ran out.
    CrossFadeSwitcher switcher(10000);
    switcher.show();
    QPointer<QWidget> a = sizedChild(1, 1).release();
    QPointer<QWidget> b = sizedChild(1, 1).release();
    QPointer<QWidget> c = sizedChild(1, 1).release();
    switcher.switchTo(std::unique_ptr<QWidget>(a.data()));
    switcher.switchTo(std::unique_ptr<QWidget>(b.data()));
    // When c arrives, a is the one fading out and is deleted; b takes its place as the fading
    // child.
    switcher.switchTo(std::unique_ptr<QWidget>(c.data()));
    EXPECT_FALSE(a) << "at most the current and one fading child";
    EXPECT_TRUE(b);

    switcher.setDurationMs(0);
    // No next child and no fade: both the fading b and the current c must go at once.
    switcher.switchTo(nullptr);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_EQ(switcher.current(), nullptr);
    EXPECT_FALSE(switcher.isAnimating());
}

TEST(AnimatedHeightBox, ReachesTheTargetClipsTheChildAndReportsFinished)
{
    AnimatedHeightBox box(40);
    box.resize(120, 0);
    box.show();
    QSignalSpy finished(&box, &AnimatedHeightBox::finished);
    auto child = sizedChild(120, 90);
    QWidget *raw = child.get();
    box.setChild(child.release());
    // A child with a natural height of 90 does not open the box; only the target height does.
    EXPECT_EQ(box.height(), 0);

    box.setTargetHeight(80);
    EXPECT_TRUE(box.isAnimating());
    EXPECT_EQ(box.targetHeight(), 80);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, waitMs));
    EXPECT_FALSE(box.isAnimating());
    EXPECT_EQ(box.height(), 80);
    // At a box height of 80 the lowest 10 px of the child are cut off.
    EXPECT_EQ(raw->height(), 90) << "the child keeps its height and is clipped";
    EXPECT_EQ(raw->width(), box.width());

    // Without animation the height is set within the call, yet finished is still emitted, which
    // makes the count 2.
    box.setTargetHeight(0, false);
    EXPECT_EQ(box.height(), 0);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_FALSE(box.isAnimating());
}

TEST(RotatingIcon, AnimationEndsExactlyOnTheTurn)
{
    RotatingIcon icon;
    icon.show();
    icon.animateTo(0.5, 30);
    EXPECT_TRUE(icon.isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !icon.isAnimating(); }, waitMs));
    // Compared without tolerance: the last step must land on the end value itself.
    EXPECT_EQ(icon.turns(), 0.5);
    icon.animateTo(0, 0);
    EXPECT_EQ(icon.turns(), 0.0);
    EXPECT_FALSE(icon.isAnimating());
}

TEST(ProgressRing, SpinsOnlyWhileIndeterminateAndVisible)
{
    ProgressRing ring;
    // No value is set, so only the missing visibility holds the spin back.
    EXPECT_FALSE(ring.isSpinning()) << "hidden";
    ring.show();
    EXPECT_TRUE(ring.isSpinning());
    ring.setValue(0.25);
    EXPECT_FALSE(ring.isSpinning());
    EXPECT_EQ(ring.value(), std::optional<qreal>(0.25));
    // Dropping the value starts the spin again without a new show event.
    ring.setValue(std::nullopt);
    EXPECT_TRUE(ring.isSpinning());
    ring.hide();
    EXPECT_FALSE(ring.isSpinning());
    // Out of range and set while hidden: the value is still taken, clamped to 1.0.
    ring.setValue(7.0);
    EXPECT_EQ(ring.value(), std::optional<qreal>(1.0));
}

TEST(LongPress, FiresOnceWhenHeldAndNotForAClickOrALeavingPointer)
{
    QWidget widget;
    widget.resize(100, 100);
    widget.show();
    int fired = 0;
    // The hold time is 20 ms, short enough to wait for.
    LongPress *press = LongPress::attach(&widget, [&fired] { ++fired; }, 20);

    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(press->isPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired > 0; }, waitMs));
    EXPECT_FALSE(press->isPending()) << "one press fires once";
    // Still true after the press has fired; the click below shows that a new press resets it.
    EXPECT_TRUE(press->fired());
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(fired, 1);

    // Press and release follow each other directly, so the hold time is not reached.
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(press->isPending()) << "a release cancels";
    EXPECT_FALSE(press->fired());

    QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(50, 50));
    // x = 150 lies outside the 100 px wide widget while the button is still down.
    QTest::mouseMove(&widget, QPoint(150, 50));
    EXPECT_FALSE(press->isPending()) << "leaving the widget cancels";
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, QPoint(150, 50));
    // Still the one from the first press: neither the click nor the leaving pointer added to it.
    EXPECT_EQ(fired, 1);
}

TEST(ListScroller, BringsTheRowToTheTop)
{
    QStringList rows;
    for (int i = 0; i < 1000; ++i)
        rows.append(QString::number(i));
    QStringListModel model(rows);
    QListView view;
    view.setModel(&model);
    view.resize(200, 300);
    view.show();
    // The view needs its real size and layout before indexAt() can tell which row is on top.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    ListScroller scroller;
    EXPECT_FALSE(scroller.isAttached());
    scroller.scrollToIndex(500, 0); // not attached: nothing
    scroller.attach(&view);
    EXPECT_EQ(scroller.view(), &view);

    // Probes one pixel below the top edge, so it gives the row that starts the visible part.
    const auto topRow = [&view] { return view.indexAt(QPoint(5, 1)).row(); };
    scroller.scrollToIndex(500, 40);
    EXPECT_TRUE(scroller.isAnimating());
    // Read before the event loop turns, so the view has not moved yet.
    EXPECT_EQ(topRow(), 0) << "the scroll animates from where it was";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scroller.isAnimating(); }, waitMs));
    EXPECT_EQ(topRow(), 500);

    scroller.scrollToIndex(700, 0);
    EXPECT_EQ(topRow(), 700);
    // The model ends at row 999, so 5000 must leave the view where it was.
    scroller.scrollToIndex(5000, 0);
    EXPECT_EQ(topRow(), 700) << "rows out of range are ignored";

    scroller.detach();
    // After detach() the view must stay at 700 although row 10 exists.
    scroller.scrollToIndex(10, 0);
    EXPECT_EQ(topRow(), 700);
}

TEST(FlowLayout, WrapsIntoRunsAndReportsHeightForWidth)
{
    QWidget host;
    // As the positions below show, 8 is the gap between chips in a run and 4 the gap between runs.
    auto *flow = new FlowLayout(&host, 8, 4);
    std::vector<QWidget *> chips;
    for (int i = 0; i < 3; ++i) {
        auto *chip = new QWidget;
        chip->setFixedSize(40, 20);
        flow->addWidget(chip);
        chips.push_back(chip);
    }
    // Two 40 px chips and one gap fit in 100 px; the third starts a second run.
    EXPECT_EQ(flow->heightForWidth(100), 20 + 4 + 20);
    // All three need 3 * 40 + 2 * 8 = 136 px, which fits in 200 and makes a single run.
    EXPECT_EQ(flow->heightForWidth(200), 20);
    // The natural size is that of one run without wrapping.
    EXPECT_EQ(flow->sizeHint(), QSize(40 * 3 + 8 * 2, 20));
    flow->setGeometry(QRect(0, 0, 100, 44));
    EXPECT_EQ(chips[0]->geometry(), QRect(0, 0, 40, 20));
    EXPECT_EQ(chips[1]->geometry(), QRect(48, 0, 40, 20));
    // The third chip would end at 136, past 100, so it wraps to x = 0 and y = 20 + 4.
    EXPECT_EQ(chips[2]->geometry(), QRect(0, 24, 40, 20));
}

TEST(RefreshTrigger, ButtonAndF5InsideTheWidgetRefresh)
{
    QWidget page;
    page.resize(300, 200);
    auto *field = new QLineEdit(&page);
    int refreshes = 0;
    RefreshTrigger *trigger = RefreshTrigger::attach(&page, [&refreshes] { ++refreshes; });
    page.show();
    // Shortcuts depend on the active window and the focus, so the test waits for activation before
    // it sends keys.
    QApplication::setActiveWindow(&page);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // The page has no layout, so the trigger is placed by hand: with 300 px both right edges are
    // at 299.
    EXPECT_EQ(trigger->geometry().right(), page.rect().right()) << "kept in the top-right corner";

    QTest::mouseClick(trigger->button(), Qt::LeftButton);
    EXPECT_EQ(refreshes, 1);
    field->setFocus();
    // The key goes to a child with the focus, not to the page, to show that the shortcut covers
    // children too.
    QTest::keyClick(field, Qt::Key_F5);
    EXPECT_EQ(refreshes, 2);
}

} // namespace
