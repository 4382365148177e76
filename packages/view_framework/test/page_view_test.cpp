#include <view_framework/animation.h>
#include <view_framework/page_view.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 5000;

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, waitMs));
    EXPECT_EQ(view.position(), c.settlesOn);
    EXPECT_EQ(pageX(static_cast<int>(c.settlesOn)), 0);
}

INSTANTIATE_TEST_SUITE_P(Drags, PageViewDrag, ::testing::Values(
    DragCase{190, 60, 1.0},   // past half way to the next page
    DragCase{190, 130, 0.0},  // not past half way: back
    DragCase{60, 190, 0.0},   // before the first page: held at it
    DragCase{199, 0, 1.0}));  // a full page at most per drag

TEST_F(PageViewTest, AnimateToPageEndsOnThePageAndResizeKeepsIt)
{
    view.animateToPage(2, 40, easeInCurve());
    EXPECT_TRUE(view.isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, waitMs));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, waitMs));
    EXPECT_EQ(view.position(), 2.0);

    // A move to a page the pages gain only afterwards.
    view.jumpToPage(0);
    view.animateToPage(3, 40, easeInCurve());
    view.setPages({new QWidget, new QWidget, new QWidget, new QWidget});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, waitMs));
    EXPECT_EQ(view.position(), 3.0);

    // Fewer pages while a move runs to one they keep.
    view.jumpToPage(3);
    view.animateToPage(1, 200, easeInCurve());
    view.setPages({new QWidget, new QWidget, new QWidget});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isAnimating(); }, waitMs));
    EXPECT_EQ(view.position(), 1.0);

    // Reached, the move is over: new pages leave the position alone.
    view.setPages({new QWidget, new QWidget, new QWidget, new QWidget});
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(view.position(), 1.0);
}

} // namespace
