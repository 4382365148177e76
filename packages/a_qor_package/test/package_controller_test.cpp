/*
 * Exercises the page controller and the page widget against a running Qt event loop, mostly by
 * counting the notices that listeners hear. The fixture lets the controller's first timer run out,
 * so a test starts with an idle timer and no notices. Without a view the scroller reports a jump
 * synchronously, so counts can be checked right after the call; notices held back by the interval
 * need the event loop to turn. The page tests instead count builds, scrolls and disposals, to show
 * which pages survive a new count and who deletes the controller.
 */
#include <a_qor_package/package_controller.h>
#include <a_qor_package/package_page.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <view_framework/page_view.h>

#include <gtest/gtest.h>

#include <QListView>
#include <QPointer>
#include <QStringListModel>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An upper bound only: qWaitFor returns as soon as its condition holds, so a generous value costs
// time only when a test fails.
constexpr int waitMs = 5000;

// Element ids here are row numbers written as text, which makes the expected scroll target
// readable from the id.
class RowsController : public QorPackageController<QString>
{
public:
    explicit RowsController(int *disposals = nullptr)
        : _disposals(disposals)
    { }

    int matchElementIdToIndex(const QString &id) const override
    {
        // toInt fails on an empty or non-numeric id, which then maps to row 0; "250" maps to row
        // 250.
        bool ok = false;
        const int index = id.toInt(&ok);
        return ok ? index : 0;
    }
    void scrollToActiveElement() override
    {
        ++scrolls;
        QorPackageController<QString>::scrollToActiveElement();
    }
    void dispose() override
    {
        // Counted before the base call, which marks the controller disposed; a second dispose()
        // therefore adds nothing.
        if (_disposals && !isDisposed())
            ++*_disposals;
        QorPackageController<QString>::dispose();
    }

    int scrolls = 0;

private:
    // Not owned and may be null; the counter must outlive the controller, whose dispose() writes
    // to it.
    int *_disposals;
};

class PackageControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QObject::connect(&controller, &ChangeNotifier::changed, [this] { ++notices; });
        // The armed timer of a new controller ends on the first turn of the event loop.
        EXPECT_TRUE(controller.animationIsRunning());
        // While this timer runs, a movement counts as one inside the interval and is held back, so
        // the first jump of a test would not notify at once.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !controller.animationIsRunning(); }, waitMs));
        EXPECT_EQ(notices, 0) << "the first timer notifies nobody";
    }

    RowsController controller;
    int notices = 0;
};

TEST_F(PackageControllerTest, SwipeNotifiesAtOnceAndOnceMoreWhenTheIntervalEnds)
{
    PageScroller *pages = controller.pageScroller();
    pages->jumpTo(0.1);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(controller.animationIsRunning());
    pages->jumpTo(0.3);
    // 0.49 still rounds to 0, just short of the switch that 0.5 brings.
    pages->jumpTo(0.49);
    EXPECT_EQ(controller.activePage(), 0);
    pages->jumpTo(0.5);
    EXPECT_EQ(controller.activePage(), 1) << "half way rounds to the next page";
    pages->jumpTo(0.8);
    EXPECT_EQ(notices, 1) << "held back while the interval runs";

    // The first notice also marked a trailing one as due. Sending that does not start the timer
    // again, so the next jump, to 1.0, notifies at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return notices == 2; }, waitMs));
    EXPECT_FALSE(controller.animationIsRunning());
    pages->jumpTo(1.0);
    EXPECT_EQ(notices, 3);

    // Backwards the same: -0.5 would round away from zero, 0.5 to page 1.
    ASSERT_TRUE(QTest::qWaitFor([this] { return notices == 4; }, waitMs));
    pages->jumpTo(0.6);
    EXPECT_EQ(controller.activePage(), 1);
    pages->jumpTo(0.4);
    EXPECT_EQ(controller.activePage(), 0);
}

TEST_F(PackageControllerTest, SetPageNotifiesAtOnceAndTheActivePageFollowsHalfWay)
{
    PageView view;
    view.setPages({new QWidget, new QWidget, new QWidget});
    view.resize(200, 100);
    controller.pageScroller()->attach(&view);

    // Every movement: the active page is the nearest page, never ahead of it.
    int movements = 0;
    int mismatches = 0;
    // The controller connected to this signal when it was constructed, and Qt calls direct
    // connections in the order they were made, so activePage() is already updated for the same
    // movement here.
    QObject::connect(controller.pageScroller(), &PageScroller::pageChanged, [&](qreal page) {
        ++movements;
        if (controller.activePage() != static_cast<int>(std::round(page)))
            ++mismatches;
    });

    // setPage arms the timer before the slide starts, so the single notice comes from setPage
    // itself and not from a movement. The active page stays 0 until the position reaches 0.5.
    controller.setPage(2);
    EXPECT_EQ(notices, 1) << "before the animation ends";
    EXPECT_TRUE(view.isAnimating());
    EXPECT_EQ(controller.activePage(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, waitMs));
    EXPECT_EQ(view.position(), 2.0);
    EXPECT_EQ(controller.pageScroller()->page(), 2.0);
    EXPECT_EQ(controller.activePage(), 2);
    // More than one movement shows that the view slid; with a single jump the mismatch count would
    // have checked the end position alone.
    EXPECT_GT(movements, 1);
    EXPECT_EQ(mismatches, 0);
}

// The listeners show what belongs to the active page: a move that makes another page the active
// one is told, also when no movement comes after it (the last frame of a slide).
TEST_F(PackageControllerTest, AMoveOntoAnotherPageIsToldWhenNoOtherFollows)
{
    controller.pageScroller()->jumpTo(1.0);
    EXPECT_EQ(controller.activePage(), 1);
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return notices == 2; }, waitMs));

    // Reached while a notice is held back: the held notice tells it.
    controller.pageScroller()->jumpTo(1.2);
    EXPECT_EQ(notices, 3);
    // The active page goes from round(1.2) = 1 to 2 while the timer runs, so the change only marks
    // the trailing notice as due.
    controller.pageScroller()->jumpTo(2.0);
    EXPECT_EQ(notices, 3);
    // No page has index -1, so reading 2 later proves that this listener ran. It is connected
    // after the third notice and hears only the held one.
    int told = -1;
    QObject::connect(
        &controller, &ChangeNotifier::changed, [&] { told = controller.activePage(); });
    ASSERT_TRUE(QTest::qWaitFor([this] { return notices == 4; }, waitMs));
    EXPECT_EQ(told, 2);
}

TEST_F(PackageControllerTest, SetPageHoldsNoticesBackBeforeThePagesMove)
{
    PageView view;
    view.setPages({new QWidget, new QWidget, new QWidget});
    view.resize(200, 100);
    controller.pageScroller()->attach(&view);
    // If the timer were left to the first movement, that movement would notify at once, while its
    // position still rounds to page 0.
    controller.setPage(2);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(controller.animationIsRunning()) << "listeners would offer page 0's actions";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, waitMs));
    // Movements late in the slide can arm the timer again, so the end of the slide is awaited
    // first and the timer after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.animationIsRunning(); }, waitMs));
    EXPECT_EQ(controller.activePage(), 2);

    // The page it is on already: nothing to hold back.
    controller.setPage(2);
    // Page 2 equals the active page, so setPage skips the timer; the position does not change
    // either, so no movement arms it.
    EXPECT_FALSE(controller.animationIsRunning());
}

TEST_F(PackageControllerTest, SilentNotifyAndElementIdNotices)
{
    controller.notifyListeners(true);
    EXPECT_EQ(notices, 0);
    controller.notifyListeners();
    EXPECT_EQ(notices, 1);
    // Changing the id notifies directly, without the interval that limits page movements, so the
    // second notice follows the first immediately.
    controller.setActiveElementId(u"12"_s);
    EXPECT_EQ(notices, 2);
    EXPECT_EQ(controller.activeElementId(), u"12"_s);
}

TEST_F(PackageControllerTest, ScrollsTheAttachedListToTheActiveElement)
{
    controller.setActiveElementId(u"250"_s);
    controller.scrollToActiveElement(); // no list: nothing happens
    EXPECT_FALSE(controller.listScroller()->isAnimating());

    QStringList rows;
    // Each row's text equals its index, and enough rows follow row 250 to let it reach the top of
    // the list.
    for (int i = 0; i < 1000; ++i)
        rows.append(QString::number(i));
    QStringListModel model(rows);
    QListView list;
    list.setModel(&model);
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    controller.listScroller()->attach(&list);
    // Asks for the row one pixel below the top edge of the viewport, which is the row the scroll
    // should have brought there.
    const auto topRow = [&list] { return list.indexAt(QPoint(5, 1)).row(); };

    controller.scrollToActiveElement();
    EXPECT_TRUE(controller.listScroller()->isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.listScroller()->isAnimating(); }, waitMs));
    EXPECT_EQ(topRow(), 250);

    controller.setActiveElementId(QString());
    controller.scrollToActiveElement();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.listScroller()->isAnimating(); }, waitMs));
    EXPECT_EQ(topRow(), 0) << "no element id: the first row";
}

TEST_F(PackageControllerTest, DisposeTwiceDisposesOnceAndSilencesEverything)
{
    // 0.2 still rounds to page 0, but the movement notifies and leaves a trailing notice pending
    // for dispose() to cancel.
    controller.pageScroller()->jumpTo(0.2);
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(controller.animationIsRunning());
    controller.dispose();
    controller.dispose();
    EXPECT_TRUE(controller.isDisposed());
    EXPECT_TRUE(controller.pageScroller()->isDisposed());
    EXPECT_FALSE(controller.animationIsRunning()) << "the held notice is cancelled";
    controller.notifyListeners();
    controller.setActiveElementId(u"3"_s);
    // A disposed scroller ignores the jump, so the active page stays 0 although 1.0 would round to
    // 1.
    controller.pageScroller()->jumpTo(1.0);
    EXPECT_EQ(controller.activePage(), 0);
    EXPECT_EQ(notices, 1);
}

TEST(PackageControllerBatches, TheBaseFetchesNothing)
{
    RowsController controller;
    // The optional tells an empty batch that was delivered from no batch at all; a plain list
    // would look the same in both cases.
    std::optional<QList<QString>> batch;
    std::exception_ptr error;
    QCoro::waitFor(testing_support::catchInto(controller.fetchBatch(10), &batch, &error));
    ASSERT_TRUE(batch.has_value());
    EXPECT_TRUE(batch->isEmpty());
}

std::unique_ptr<QWidget> namedPage(int index)
{
    auto page = std::make_unique<QWidget>();
    // The name carries the index the page was built for, so a test can tell which page sits at a
    // position.
    page->setObjectName(QString::number(index));
    return page;
}

TEST(PackagePage, PublishesTheControllerAndRebuildsOnlyWhenTheCountChanges)
{
    // The page's callbacks and its controller keep references to these counters, so they are
    // declared before the page and outlive it.
    int disposals = 0;
    int count = 2;
    int built = 0;
    auto page = std::make_unique<QorPackagePage>(
        [&built](int index) {
            ++built;
            return namedPage(index);
        },
        [&count] { return count; }, std::make_unique<RowsController>(&disposals));
    PageView *view = page->pageView();
    // A QPointer becomes null when its object is deleted, which lets the end of the test observe
    // the deletion without a dangling pointer.
    QPointer<QorPackageControllerBase> controller = page->controller();
    ASSERT_TRUE(controller);
    EXPECT_EQ(Scope::find<QorPackageControllerBase>(view), controller.data());
    EXPECT_EQ(Scope::find<RowsController>(view), controller.data());
    EXPECT_EQ(controller->pageScroller()->view(), view);
    ASSERT_EQ(view->count(), 2);
    EXPECT_EQ(view->page(1)->objectName(), u"1"_s);
    EXPECT_EQ(built, 2);

    // A notice with the same count keeps the pages and their state.
    QPointer<QWidget> first = view->page(0);
    // The notice runs refresh() synchronously; the counter still says 2, the number already built,
    // so no rebuild starts.
    controller->notifyListeners();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(view->page(0), first.data());

    // A new count builds only the pages past the old end; those whose index stays are kept.
    count = 3;
    // Indexes 0 and 1 are found in the view and reused; the builder runs for index 2 alone, taking
    // the total from 2 to 3.
    controller->notifyListeners();
    ASSERT_EQ(view->count(), 3);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(view->page(0), first.data());
    EXPECT_EQ(view->page(2)->objectName(), u"2"_s);
    QPointer<QWidget> last = view->page(2);
    count = 1;
    controller->notifyListeners();
    EXPECT_EQ(view->count(), 1);
    EXPECT_EQ(view->page(0), first.data());
    EXPECT_FALSE(last) << "a page past the new end goes";
    EXPECT_EQ(built, 3);

    // After the frame, the page asks the controller to scroll to its element.
    auto *rows = static_cast<RowsController *>(controller.data());
    // Each refresh queues its own scroll for after the frame, so several may be waiting; the check
    // asks for an increase, not for an exact number.
    const int scrolls = rows->scrolls;
    QCoreApplication::processEvents();
    EXPECT_GT(rows->scrolls, scrolls);

    page.reset();
    EXPECT_FALSE(controller) << "the page owns the controller";
    EXPECT_EQ(disposals, 1);
}

TEST(PackagePage, AsksTheCounterBeforeEachPage)
{
    int count = 3;
    QorPackagePage page(
        [&count](int index) {
            // The loop tests 0 < 3 and 1 < 3, then building page 1 lowers the count, and 2 < 2
            // ends it with two pages. A count read once up front would have built a third.
            if (index == 1)
                count = 2; // building a page may change how many there are
            return namedPage(index);
        },
        [&count] { return count; }, std::make_unique<RowsController>());
    EXPECT_EQ(page.pageView()->count(), 2);

    int none = 0;
    QorPackagePage empty(
        [&none](int index) {
            // With a count of 0 the loop ends before its first pass, so the builder is never
            // called.
            ++none;
            return namedPage(index);
        },
        [] { return 0; }, std::make_unique<RowsController>());
    EXPECT_EQ(empty.pageView()->count(), 0);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(empty.pageView()->position(), 0.0);
}

} // namespace
