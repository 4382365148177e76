/*
 * Checks how the two full-screen pages close, and how the media page zooms and pans. The
 * FullScreenWidget tests count calls of the callback they hand in. The media tests push the page
 * onto a navigator above a plain first page and read the page count: 2 while it is open, 1 once it
 * has closed. Input goes to the widgets as Qt events, so they are shown first.
 */
#include <qor_modals/full_screen_media.h>
#include <qor_modals/full_screen_widget.h>

#include <qor_test_support/printers.h>
#include <view_framework/navigator.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QToolButton *closeIcon(QWidget *page)
{
    return page->findChild<QToolButton *>(QStringLiteral("closeButton"));
}

TEST(FullScreenWidgetTest, CloseIconCallsBackAndTheBodyIsShown)
{
    int closes = 0;
    // Made without a parent; the page becomes its parent and so deletes it.
    auto *body = new QLabel(QStringLiteral("scanner"));
    FullScreenWidget page(QStringLiteral("Scan"), body, [&closes] { ++closes; });
    page.resize(600, 400);
    page.show();
    EXPECT_EQ(body->parentWidget(), &page);
    EXPECT_TRUE(body->isVisible());
    // Integer centres are rounded, so one pixel of difference is allowed.
    EXPECT_NEAR(body->geometry().center().x(), page.rect().center().x(), 1);
    QTest::mouseClick(closeIcon(&page), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST(FullScreenWidgetTest, EscapeClosesThePageAsTheCloseIconDoes)
{
    int closes = 0;
    auto *body = new QLineEdit;
    FullScreenWidget page(QStringLiteral("Scan"), body, [&closes] { ++closes; });
    page.resize(600, 400);
    page.show();
    QApplication::setActiveWindow(&page);
    // Focus takes effect only in an active window, so the test stops here without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    body->setFocus();
    // The key goes to the focused field first, so the count shows that Escape also works from
    // there.
    QTest::keyClick(body, Qt::Key_Escape);
    EXPECT_EQ(closes, 1) << "from a field inside the page";
    body->clearFocus();
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_EQ(closes, 2) << "and with the focus nowhere in particular";
}

class FullScreenMediaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RouteTable routes;
        routes.routes[QStringLiteral("/")] = [](const QVariant &) {
            auto page = std::make_unique<QLabel>(QStringLiteral("list of pictures"));
            page->setAutoFillBackground(true);
            return page;
        };
        _navigator = std::make_unique<Navigator>(routes);
        _navigator->resize(800, 600);
        _navigator->pushNamed(QStringLiteral("/"));
        _navigator->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(_navigator.get()));
        auto page = std::make_unique<FullScreenMedia>(QStringLiteral("files/picture.png"),
            QStringLiteral("Picture"), QStringLiteral("At the dock"));
        // The navigator owns the page after the push. This pointer is only borrowed, so the tests
        // that close the page look at nothing but the page count afterwards.
        media = page.get();
        _navigator->push(std::move(page));
    }

    [[nodiscard]] int pages() const { return _navigator->pageCount(); }

    FullScreenMedia *media = nullptr;

private:
    std::unique_ptr<Navigator> _navigator;
};

TEST_F(FullScreenMediaTest, OpensOverABlurredPictureOfThePageBeneath)
{
    EXPECT_EQ(pages(), 2);
    EXPECT_FALSE(media->backdrop().isNull());
    EXPECT_EQ(media->findChild<QLabel *>(QStringLiteral("caption"))->text(),
        QStringLiteral("At the dock"));
}

TEST_F(FullScreenMediaTest, ClickOnThePictureClosesThePage)
{
    // Qt itself gives the viewport of a scroll area this object name. A press and release on one
    // spot is a click, not a drag.
    QTest::mouseClick(
        media->viewer()->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport")),
        Qt::LeftButton);
    EXPECT_EQ(pages(), 1);
}

TEST_F(FullScreenMediaTest, CloseIconClosesThePage)
{
    QTest::mouseClick(closeIcon(media), Qt::LeftButton);
    EXPECT_EQ(pages(), 1);
}

TEST_F(FullScreenMediaTest, WheelZoomsWithinBoundsAndDragPansWithoutClosing)
{
    QWidget *viewport
        = media->viewer()->findChild<QWidget *>(QStringLiteral("qt_scrollarea_viewport"));
    ASSERT_TRUE(viewport);
    const QPointF centre = QRectF(viewport->rect()).center();
    const auto wheel = [&](int delta) {
        // The vertical angle delta of 120 stands for one wheel notch.
        QWheelEvent event(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, delta),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    wheel(120);
    EXPECT_GT(media->zoom(), 1);
    // At 1.25 a notch, the eighth would already pass 5 (about 5.96). The rest run against the
    // limit, so the zoom can be compared exactly.
    for (int i = 0; i < 20; ++i)
        wheel(120);
    EXPECT_EQ(media->zoom(), 5);

    auto *area = qobject_cast<QScrollArea *>(media->viewer());
    ASSERT_TRUE(area);
    // Zooming about the centre leaves the bars away from their ends, with room to move back by 60
    // and 40.
    const QPoint scrolled(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    QTest::mousePress(viewport, Qt::LeftButton, {}, centre.toPoint());
    // One move is enough: it passes the drag distance and pans by its whole length, as the last
    // position is still that of the press.
    QTest::mouseMove(viewport, centre.toPoint() + QPoint(60, 40));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre.toPoint() + QPoint(60, 40));
    // A release after a drag must not count as the click that closes the page.
    EXPECT_EQ(pages(), 2);
    EXPECT_EQ(QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()),
        scrolled - QPoint(60, 40));

    for (int i = 0; i < 20; ++i)
        wheel(-120);
    EXPECT_EQ(media->zoom(), 1);
}

} // namespace
