/*
 * Sends hand-made mouse and tablet events to the drawing area and checks the stroke widths that
 * result, then checks that the clear button empties the input. A 600 by 400 input is shown before
 * each test. The helpers deliver events synchronously, so a test can read the strokes as soon as a
 * helper returns. Mouse events carry a timestamp chosen by the test, while pen events carry a
 * pressure.
 */
#include <qor_modals/signature_input.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#if QT_CONFIG(tabletevent)
#include <QTabletEvent>
#endif
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class SignatureInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        input.resize(600, 400);
        input.show();
    }

    // Sends the event at a set time, so the pointer's speed is the test's and not the clock's.
    void mouse(QEvent::Type type, QPointF pos, quint64 timestamp)
    {
        // The state after the event: a release leaves no button held, a move still holds the left
        // one. The button that causes the event is passed separately and is none for a move.
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, area()->mapToGlobal(pos),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(timestamp);
        QCoreApplication::sendEvent(area(), &event);
    }

    // A straight stroke of `steps` moves of 10 pixels, each `interval` ms after the last.
    std::vector<qreal> stroke(quint64 interval, int steps = 12)
    {
        quint64 time = 1000;
        mouse(QEvent::MouseButtonPress, {20, 100}, time);
        // With 12 steps the moves run from x = 30 to x = 140, so press and moves give 13 points.
        // The release repeats the last position and time and must add no width.
        for (int i = 1; i <= steps; ++i)
            mouse(QEvent::MouseMove, {20.0 + 10 * i, 100}, time += interval);
        mouse(QEvent::MouseButtonRelease, {20.0 + 10 * steps, 100}, time);
        return input.strokes().back().widths;
    }

#if QT_CONFIG(tabletevent)
    void pen(QEvent::Type type, QPointF pos, qreal pressure)
    {
        QTabletEvent event(type, &_stylus, pos, area()->mapToGlobal(pos), pressure, 0, 0, 0, 0, 0,
            Qt::NoModifier, Qt::LeftButton,
            type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QCoreApplication::sendEvent(area(), &event);
    }
#endif

    [[nodiscard]] QWidget *area() const { return input.drawingArea(); }

    SignatureInput input;

private:
    QPointingDevice _stylus {QStringLiteral("stylus"), 7, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3};
};

TEST_F(SignatureInputTest, FastStrokesAreThinnerThanSlowOnesAndStayWithinBounds)
{
    // 10 pixels in 40 ms is 0.25 pixels per ms; the second stroke makes 10 pixels per ms, forty
    // times as fast.
    const std::vector<qreal> slow = stroke(40);
    const std::vector<qreal> fast = stroke(1);
    ASSERT_EQ(input.strokes().size(), 2u);
    ASSERT_EQ(slow.size(), 13u);
    EXPECT_GT(slow.back(), fast.back() + 2);
    for (const auto &widths : {slow, fast}) {
        for (qreal width : widths) {
            EXPECT_GE(width, minimumStrokeWidth);
            EXPECT_LE(width, maximumStrokeWidth);
        }
    }
}

#if QT_CONFIG(tabletevent)
TEST_F(SignatureInputTest, PenPressureSetsTheWidth)
{
    pen(QEvent::TabletPress, {50, 50}, 0);
    // Twenty moves at full pressure leave room for a gradual rise from the thin start.
    for (int i = 1; i <= 20; ++i)
        pen(QEvent::TabletMove, {50.0 + 5 * i, 50}, 1);
    pen(QEvent::TabletRelease, {150, 50}, 1);
    ASSERT_EQ(input.strokes().size(), 1u);
    const std::vector<qreal> &widths = input.strokes().front().widths;
    EXPECT_EQ(widths.front(), minimumStrokeWidth);
    EXPECT_NEAR(widths.back(), maximumStrokeWidth, 0.01);
}

#endif

TEST_F(SignatureInputTest, RefreshIconClearsEveryStroke)
{
    (void)stroke(10);
    (void)stroke(10);
    int changes = 0;
    // Connected after drawing, so only signals from the clearing count: two strokes go, one signal
    // comes.
    QObject::connect(&input, &SignatureInput::strokesChanged, [&changes] { ++changes; });
    input.clearButton()->click();
    EXPECT_TRUE(input.isEmpty());
    EXPECT_EQ(changes, 1);
}

} // namespace
