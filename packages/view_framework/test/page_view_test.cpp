#include <view_framework/animation.h>
#include <view_framework/page_view.h>

#include <qor_test_support/param_names.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int pageWaitMs = 5000;

class PageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<QWidget *> pages;
        for (int i = 0; i < 3; ++i)
            pages.push_back(new QWidget);
        view.setPages(std::move(pages));
        view.setSettleDurationMs(30);
        view.resize(200, 100);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Where a page's left edge lies in the view: 0 for the page in view.
    int pageX(int page) const { return view.page(page)->mapTo(&view, QPoint(0, 0)).x(); }

    void drag(int fromX, int toX)
    {
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(fromX, 50));
        const int steps = 6;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(&view, QPoint(fromX + (toX - fromX) * i / steps, 50));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(toX, 50));
    }

    PageView view;
};

struct DragCase
{
    const char *name;
    int fromX;
    int toX;
    qreal settlesOn;
};

void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << "drag " << c.fromX << " -> " << c.toX;
}

class PageViewDrag : public PageViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PageViewDrag, ReleaseSettlesOnTheNearestPage)
{
    const DragCase c = GetParam();
    drag(c.fromX, c.toX);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, pageWaitMs));
    EXPECT_EQ(view.position(), c.settlesOn);
    EXPECT_EQ(pageX(static_cast<int>(c.settlesOn)), 0);
}

INSTANTIATE_TEST_SUITE_P(Drags, PageViewDrag, ::testing::Values(
    DragCase{"past_half_way", 190, 60, 1.0},       // past half way to the next page
    DragCase{"not_past_half_way", 190, 130, 0.0},  // not past half way: back
    DragCase{"before_first_page", 60, 190, 0.0},   // before the first page: held at it
    DragCase{"to_the_edge", 199, 0, 1.0}),         // a full page at most per drag
    qor_test::CaseName());

TEST_F(PageViewTest, AnimateToPageEndsOnThePageAndResizeKeepsIt)
{
    view.animateToPage(2, 40, easeInCurve());
    EXPECT_TRUE(view.isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, pageWaitMs));
    EXPECT_EQ(view.position(), 2.0);
    EXPECT_EQ(view.currentPage(), 2);
    EXPECT_EQ(pageX(2), 0);
    EXPECT_EQ(view.page(2)->size(), view.size());

    view.resize(320, 100);
    EXPECT_EQ(view.position(), 2.0);
    EXPECT_EQ(pageX(2), 0);
    EXPECT_EQ(view.page(2)->width(), 320);

    view.animateToPage(9, 0, easeInCurve());
    EXPECT_EQ(view.position(), 2.0) << "clamped to the last page";
    view.jumpToPage(-3);
    EXPECT_EQ(view.position(), 0.0);
}

TEST_F(PageViewTest, NewPagesKeepAPositionInRange)
{
    view.jumpToPage(2);
    view.setPages({new QWidget, new QWidget});
    EXPECT_EQ(view.count(), 2);
    EXPECT_EQ(view.position(), 1.0);
    view.setPages({});
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(view.position(), 0.0);
    EXPECT_EQ(view.page(0), nullptr);
}

TEST_F(PageViewTest, AMoveGoesOnAcrossNewPages)
{
    // A move under way to a page the new pages keep.
    view.animateToPage(2, 200, easeInCurve());
    view.setPages({new QWidget, new QWidget, new QWidget});
    EXPECT_TRUE(view.isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, pageWaitMs));
    EXPECT_EQ(view.position(), 2.0);

    // A move to a page the pages gain only afterwards.
    view.jumpToPage(0);
    view.animateToPage(3, 40, easeInCurve());
    view.setPages({new QWidget, new QWidget, new QWidget, new QWidget});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, pageWaitMs));
    EXPECT_EQ(view.position(), 3.0);

    // Fewer pages while a move runs to one they keep.
    view.jumpToPage(3);
    view.animateToPage(1, 200, easeInCurve());
    view.setPages({new QWidget, new QWidget, new QWidget});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, pageWaitMs));
    EXPECT_EQ(view.position(), 1.0);

    // Reached, the move is over: new pages leave the position alone.
    view.setPages({new QWidget, new QWidget, new QWidget, new QWidget});
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(view.position(), 1.0);
}

// A move to a page two away slides one page: its page is laid next to the one it leaves, and
// the page between is not drawn on the way. Where each page's left edge lies: the target beside
// the page in view, the page between in the target's place; after the move, all in order.
struct SkipCase
{
    const char *name;
    int from;
    int to;
    int targetXAtStart;
    int betweenXAtStart;
};

void PrintTo(const SkipCase &c, std::ostream *os)
{
    *os << c.from << " -> " << c.to;
}

class PageViewSkip : public PageViewTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(PageViewSkip, AMoveToAPageTwoAwayDrawsItNextToThePageItLeaves)
{
    const SkipCase c = GetParam();
    // Reached by a move of its own: an animation that ran before must not end the next early.
    view.jumpToPage(1);
    view.animateToPage(c.from, 30, QEasingCurve(QEasingCurve::Linear));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, pageWaitMs));
    view.animateToPage(c.to, 20000, QEasingCurve(QEasingCurve::Linear));
    EXPECT_EQ(pageX(c.to), c.targetXAtStart);
    EXPECT_EQ(pageX(1), c.betweenXAtStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.position() != c.from; }, pageWaitMs));
    EXPECT_GT(view.position(), std::min(c.from, c.to)) << "the position runs from page to page";
    EXPECT_LT(view.position(), std::max(c.from, c.to));

    // Asked again to the same page (new pages meanwhile), the move goes on as it was drawn.
    view.animateToPage(c.to, 30, QEasingCurve(QEasingCurve::Linear));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, pageWaitMs));
    EXPECT_EQ(view.position(), c.to);
    for (int page = 0; page < view.count(); ++page)
        EXPECT_EQ(pageX(page), (page - c.to) * 200) << "page " << page;
}

INSTANTIATE_TEST_SUITE_P(Moves, PageViewSkip, ::testing::Values(
    SkipCase{"forward", 0, 2, 200, 400},
    SkipCase{"back", 2, 0, -200, -400}),
    qor_test::CaseName());

TEST_F(PageViewTest, AMoveAskedAgainSoonAfterItBeganShowsItsNewPageAtOnce)
{
    // On to page 2 while the move to page 1 has hardly begun: page 1 is not passed over.
    const QEasingCurve linear(QEasingCurve::Linear);
    view.animateToPage(1, 20000, linear);
    QTest::qWait(20);
    view.animateToPage(2, 20000, linear);
    EXPECT_GT(pageX(2), 0);
    EXPECT_LE(pageX(2), 200) << "page 2 comes in beside page 0";
    EXPECT_GE(pageX(1), 200) << "page 1 is out of view";

    // A move begun from between pages passes the page that is in view.
    view.jumpToPosition(0.5);
    view.animateToPage(2, 20000, linear);
    EXPECT_EQ(pageX(1), 100);
    EXPECT_EQ(pageX(2), 300);
}

TEST_F(PageViewTest, GrabbingAMoveThatSkipsPagesPutsItOnItsPage)
{
    view.animateToPage(2, 20000, QEasingCurve(QEasingCurve::Linear));
    drag(100, 130);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, pageWaitMs));
    EXPECT_EQ(view.position(), 2.0);
    EXPECT_EQ(pageX(2), 0);
    EXPECT_EQ(pageX(1), -200);
}

} // namespace
