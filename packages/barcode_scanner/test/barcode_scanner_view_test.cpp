/*
 * Tests decoding, the view and its layers without a camera. Codes rendered as pictures are decoded
 * directly, submitted in a burst or fed to the view through handleFrame(). The view's fixture
 * keeps its store in a plain list and records the batches handed to the host. Decoding, batching
 * and animation need a running event loop, so the tests wait with QTest instead of sleeping.
 */
#include <barcode_scanner/barcode_scanner.h>
#include <barcode_scanner/frame_decoder.h>
#include <barcode_scanner/scanner_controller.h>
#include <barcode_scanner/scanner_layers.h>

#include <barcode_scanner_test/rendered_code.h>

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace barcode_scanner;
using barcode_scanner_test::renderCode;

namespace {

// An upper bound only: qWaitFor() returns as soon as its condition holds.
constexpr int kViewWaitMs = 5000;

TEST(FrameDecoding, ReadsARenderedQrCodeAndCode128)
{
    const QImage qr = renderCode(ZXing::BarcodeFormat::QRCode, u"UID-0042,pallet 7"_s, {300, 300});
    const QImage linear = renderCode(ZXing::BarcodeFormat::Code128, u"8712345000017"_s, {420, 120});
    // The comma is part of the text, so the result must be one string and not two.
    EXPECT_EQ(decodeBarcodes(qr), QStringList {u"UID-0042,pallet 7"_s});
    EXPECT_EQ(decodeBarcodes(linear), QStringList {u"8712345000017"_s});

    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // A picture without a code and a null image both give an empty list, not an error.
    EXPECT_EQ(decodeBarcodes(blank), QStringList());
    EXPECT_EQ(decodeBarcodes(QImage()), QStringList());
}

// A camera delivers far more frames than can be decoded: a burst leaves the first frame and
// the newest one, never a queue of all of them.
TEST(FrameDecoding, ABurstOfFramesDecodesOnlyTheFirstAndTheNewest)
{
    FrameDecoder decoder;
    QStringList found;
    QObject::connect(&decoder, &FrameDecoder::codesDetected,
        [&found](const QStringList &codes) { found += codes; });
    const QImage first = renderCode(ZXing::BarcodeFormat::QRCode, u"first"_s, {200, 200});
    const QImage middle = renderCode(ZXing::BarcodeFormat::QRCode, u"middle"_s, {200, 200});
    const QImage last = renderCode(ZXing::BarcodeFormat::QRCode, u"last"_s, {200, 200});
    // The decoder is idle, so this frame starts at once and leaves the slot empty. The 31 frames
    // after it overwrite one another there until only the last is left.
    decoder.submitFrame(first);
    for (int i = 0; i < 30; ++i)
        decoder.submitFrame(middle);
    decoder.submitFrame(last);
    ASSERT_TRUE(QTest::qWaitFor([&found] { return found.size() >= 2; }, kViewWaitMs));
    // Three more intervals give a wrongly kept middle frame time to show up.
    QTest::qWait(int(FrameDecoder::frameInterval.count()) * 3);
    EXPECT_EQ(found, (QStringList {u"first"_s, u"last"_s}));
    EXPECT_EQ(decoder.decodedFrames(), 2);
}

class BarcodeScannerViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambdas are not coroutines themselves. They call the static ones below with a
        // pointer to the store, so no suspended coroutine relies on a lambda's captures.
        _controller = std::make_unique<ScannerController>(
            QColor(Qt::blue), QColor(Qt::yellow), [this] { return load(&_stored); },
            [this](const QStringList &codes) { _handed.append(codes); },
            [this](const QStringList &codes) { return save(&_stored, codes); }, [] {});
        _view = std::make_unique<BarcodeScanner>(_controller.get(), 20, 5);
        _view->resize(600, 400);
        // The show event starts the worker, so each test begins with a view that has already
        // looked for a camera.
        _view->show();
    }

    static QCoro::Task<QStringList> load(const QStringList *stored)
    {
        co_return QStringList(*stored);
    }
    static QCoro::Task<> save(QStringList *stored, QStringList codes)
    {
        *stored = std::move(codes);
        co_return;
    }

    // Members are destroyed in reverse order: the view goes before the controller it points to,
    // and the controller before the store its callbacks use.
    QStringList _stored;
    std::unique_ptr<ScannerController> _controller;
    std::unique_ptr<BarcodeScanner> _view;
    QList<QStringList> _handed;
};

// This machine has no camera, as most desks have none: the view says so and starts anyway.
TEST_F(BarcodeScannerViewTest, WithoutACameraSaysSoAndStillStarts)
{
    ASSERT_TRUE(_view->isStarted());
    EXPECT_FALSE(_view->hasCamera());
    EXPECT_TRUE(_view->noCameraLabel()->isVisible());
    EXPECT_TRUE(_view->noCameraLabel()->text().contains(u"No camera found"_s));
    EXPECT_FALSE(_view->animation()->isVisible());
    // QRect's corners are inclusive: the last column of a view 600 wide is 599, and less the inset
    // of 20 that is 579.
    EXPECT_EQ(_view->scanWindow(), QRect(QPoint(20, 20), QPoint(579, 354)));
}

// The path camera frames take: the same code in many frames reaches the host once.
TEST_F(BarcodeScannerViewTest, FramesFedToTheViewReachTheControllerOnce)
{
    const QImage frame = renderCode(ZXing::BarcodeFormat::QRCode, u"PAL-000123"_s, {240, 240});
    for (int i = 0; i < 8; ++i) {
        _view->handleFrame(frame);
        // A pause of one interval lets several of the eight frames be decoded. Without it nearly
        // all would be overwritten and no repeat would be tested.
        QTest::qWait(int(FrameDecoder::frameInterval.count()));
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_handed.isEmpty(); }, kViewWaitMs));
    // The first batch has arrived. This wait gives a second, unwanted one time to follow.
    QTest::qWait(500);
    EXPECT_GE(_view->decoder()->decodedFrames(), 2);
    EXPECT_EQ(_handed, QList<QStringList> {{u"PAL-000123"_s}});
    // The controller's list is read back from the store, so this also shows that the code was
    // saved.
    EXPECT_EQ(_controller->codesList(), QStringList {u"PAL-000123"_s});
    // The picture shows; the notice that there is no camera no longer covers it.
    EXPECT_FALSE(_view->noCameraLabel()->isVisible());
}

TEST(ScannerLayers, TogglingTwiceRestartsTheSweepFromTheTop)
{
    // Without a load function the controller has nothing to wait for, and the other empty
    // functions are skipped.
    ScannerController controller(QColor(Qt::blue), QColor(Qt::yellow), {}, {}, {}, {});
    QWidget host;
    host.resize(400, 300);
    // Declared after its parent, the sweep is destroyed first and leaves the host's children. The
    // other way round the host would delete an object on the stack.
    ScannerAnimation sweep(&controller, &host);
    sweep.setScanWindow(QRect(20, 20, 360, 235));
    host.show();
    QTest::qWait(300);
    ASSERT_TRUE(sweep.isRunningBackwards());
    // The sweep has to have left 1, or the restart checked below could not be told from no
    // movement at all.
    ASSERT_LT(sweep.value(), 1.0);

    controller.toggleScanningBar();
    EXPECT_TRUE(sweep.isStopped());
    EXPECT_EQ(sweep.value(), 0.0);
    EXPECT_FALSE(sweep.bar()->isVisible());
    controller.toggleScanningBar();
    EXPECT_FALSE(sweep.isStopped());
    EXPECT_TRUE(sweep.isRunningBackwards());
    // The sweep is running again and may already have dropped a little below 1, hence the
    // tolerance.
    EXPECT_NEAR(sweep.value(), 1.0, 0.05);
    EXPECT_TRUE(sweep.bar()->isVisible());
}

TEST(ScannerLayers, HighlightFlashesCornersAndBarAndBackAgain)
{
    ScannerController controller(QColor(Qt::blue), QColor(Qt::yellow), {}, {}, {}, {});
    QWidget host;
    host.resize(400, 300);
    ScannerCrossHairs corners(&controller, 5, &host);
    ScannerAnimation sweep(&controller, &host);
    host.show();
    EXPECT_EQ(corners.currentColor(), QColor(Qt::blue));

    controller.highlightCrossHairs();
    controller.highlightSearchBar();
    // Stops 50 ms short of the turning point, where the colours are near the highlight and far
    // from blue.
    QTest::qWait(int(ScannerController::flashDuration.count()) - 50);
    EXPECT_NE(corners.currentColor(), QColor(Qt::blue));
    EXPECT_NE(sweep.bar()->currentColor(), QColor(Qt::blue));
    // Blue again means that the backward pass has run as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return corners.currentColor() == QColor(Qt::blue); }, 2000));

    // Hooks of a view that has gone do nothing, and a disposed controller drops them all.
    controller.dispose();
    controller.highlightCrossHairs();
    controller.toggleScanningBar();
    // The toggle hook went with dispose(), so the call before this did not reach the sweep.
    EXPECT_FALSE(sweep.isStopped());
}

TEST(ScannerLayers, CornerBracketsCoverOnlyTheCorners)
{
    // Box 200 × 160, thickness 5: arms of 20.
    const QPainterPath corners = cornersPath(200, 160, 5);
    // Points 1 or 2 pixels within the arms: 19 is below the arm's end at 20, and 181 is past 180,
    // where the right arms begin.
    for (const QPointF inside : {QPointF(1, 1), QPointF(19, 2), QPointF(2, 19), QPointF(198, 2),
             QPointF(197, 19), QPointF(198, 158), QPointF(181, 157), QPointF(2, 158)})
        EXPECT_TRUE(corners.contains(inside)) << inside.x() << "," << inside.y();
    // 21 and 179 lie just beyond the arms. (10, 10) is within the arms' reach but further in than
    // their thickness of 5.
    for (const QPointF outside : {QPointF(21, 2), QPointF(2, 21), QPointF(100, 2), QPointF(100, 80),
             QPointF(10, 10), QPointF(179, 2)})
        EXPECT_FALSE(corners.contains(outside)) << outside.x() << "," << outside.y();
}

} // namespace
