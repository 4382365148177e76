/*
 * Tests three small pieces on their own: a search box that shares its text with a controller, the
 * blur function, and an overlay that covers its parent with a blurred picture of it. The blur is
 * checked against the mathematics of a Gaussian, the overlay by sampling its backdrop and by
 * clicking through the window. The overlay makes its backdrop some time after it is shown or
 * resized, so those steps wait for it.
 */
#include "../src/box_blur_p.h"

#include <qor_elements/qor_spinner_overlay.h>
#include <qor_elements/text_search_box.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_test_support/printers.h>
#include <qor_themes/material_icons.h>
#include <view_framework/progress_ring.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Upper limit in milliseconds for each wait on a backdrop; a wait ends as soon as its condition
// holds.
constexpr int viewWaitMs = 3000;

TEST(TextSearchBox, ReportsEveryEditAndAnEmptyTextWhenCleared)
{
    loadApplicationFonts();
    TextEditingController controller;
    std::vector<QString> reported;
    // The box gets a pointer to the controller and a callback that refers to the vector, so both
    // are declared before it and outlive it.
    TextSearchBox box(&controller, [&reported](const QString &text) { reported.push_back(text); });
    box.show();

    QTest::keyClicks(&box, u"ab"_s);
    EXPECT_EQ(controller.text(), u"ab"_s);
    EXPECT_EQ(reported, (std::vector<QString> {u"a"_s, u"ab"_s}));

    box.clearAction()->trigger();
    EXPECT_EQ(controller.text(), QString());
    EXPECT_EQ(box.text(), QString());
    EXPECT_EQ(reported, (std::vector<QString> {u"a"_s, u"ab"_s, QString()}));

    // The owner's own change shows, and is not reported back to it.
    controller.setText(u"pallet"_s);
    EXPECT_EQ(box.text(), u"pallet"_s);
    EXPECT_EQ(reported.size(), 3u);
}

TEST(GaussianBlur, SpreadsAPointAsAGaussianOfTheSigma)
{
    // The odd size puts pixel 20 exactly in the middle, 20 pixels from each border, so the blur
    // does not reach an edge.
    QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    image.setPixelColor(20, 20, Qt::white);
    const QImage blurred = qor_elements_detail::gaussianBlur(image, 2);

    // A unit impulse through a 2D Gaussian of sigma 2 peaks at 1 / (2 pi sigma^2).
    const double peak = 255.0 / (2 * M_PI * 4);
    // The peak is about 10.1, so with the tolerance a red value from 8 to 13 passes.
    EXPECT_NEAR(blurred.pixelColor(20, 20).red(), peak, 3.0);
    EXPECT_GT(blurred.pixelColor(22, 20).red(), 0);
    // Ten pixels are five sigma from the centre, where the Gaussian has fallen far below half a
    // grey level and rounds to 0.
    EXPECT_EQ(blurred.pixelColor(30, 20).red(), 0);
    EXPECT_EQ(blurred.pixelColor(20, 20).alpha(), 255);
    // A blur moves light about without adding or losing any, so the sum stays near the single
    // white pixel's 255. The margin of 40 allows for rounding each pixel to a whole level.
    long total = 0;
    for (int y = 0; y < blurred.height(); ++y)
        for (int x = 0; x < blurred.width(); ++x)
            total += blurred.pixelColor(x, y).red();
    EXPECT_NEAR(double(total), 255.0, 40.0);
}

TEST(QorSpinnerOverlay, CoversItsParentBlurredAndTakesItsClicks)
{
    loadApplicationFonts();
    QWidget page;
    page.resize(300, 200);
    auto *button = new QPushButton(u"Beneath"_s, &page);
    button->setGeometry(0, 0, 300, 200);
    button->setStyleSheet(u"background: black; border: none;"_s);
    auto *white = new QWidget(&page);
    white->setGeometry(150, 0, 150, 200);
    white->setStyleSheet(u"background: white;"_s);
    white->setAttribute(Qt::WA_StyledBackground);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, &page, [&clicks] { ++clicks; });
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    auto *overlay = new QorSpinnerOverlay(50, 2, &page);
    overlay->show();
    EXPECT_EQ(overlay->geometry(), page.rect());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->backdrop().isNull(); }, viewWaitMs));
    EXPECT_EQ(overlay->ring()->size(), QSize(50, 50));
    EXPECT_EQ(overlay->ring()->geometry().center(), overlay->rect().center());
    EXPECT_FALSE(overlay->ring()->value().has_value());

    // The black and white edge at x = 150 is soft: a grey a pixel to its left.
    const QImage backdrop = overlay->backdrop();
    // The backdrop is stored in device pixels, so positions are scaled: at a ratio of 2, x = 149
    // is read at 298.
    const qreal ratio = backdrop.devicePixelRatio();
    const int y = int(100 * ratio);
    const int edgeGrey = backdrop.pixelColor(int(149 * ratio), y).red();
    EXPECT_GT(edgeGrey, 20);
    EXPECT_LT(edgeGrey, 235);
    EXPECT_LT(backdrop.pixelColor(int(20 * ratio), y).red(), 10);

    // Through the window, as a user's click comes: it lands on whatever is on top.
    QTest::mouseClick(page.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 0);

    page.resize(400, 300);
    // The old backdrop is still there after the resize, so a null check would pass at once; the
    // size tells when the new one has arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return overlay->backdrop().size() == page.size() * ratio; }, viewWaitMs));
    EXPECT_EQ(overlay->geometry(), page.rect());

    delete overlay;
    // The same click as before, now with nothing above the button. That it counts shows the
    // earlier zero was due to the overlay and not to a click that missed.
    QTest::mouseClick(page.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
}

} // namespace
