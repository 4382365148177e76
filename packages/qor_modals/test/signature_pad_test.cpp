/*
 * Runs the full-screen draw pad against a fake location service and checks submitting, clearing,
 * cancelling and the position attempt. A test that needs other answers from the fake sets them
 * before open(), which publishes the service and then builds the pad. The pad's callbacks record
 * submitted files and cancels in the fixture. Submitting has no effect while the position attempt
 * is pending, so tests that submit successfully call waitUntilReady() first.
 */
#include <qor_modals/full_screen_draw_pad.h>
#include <qor_modals/signature_input.h>

#include <qor_buttons/action_button.h>
#include <qor_core_support/completion.h>
#include <qor_core_support/date_time.h>
#include <qor_elements/qor_spinner_overlay.h>
#include <qor_test_support/printers.h>
#include <view_framework/scope.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

/// A location service whose answers each test sets; an answer left empty never comes.
class FakePositionService final : public PositionService
{
public:
    std::optional<PermissionStatus> status = PermissionStatus::granted;
    std::optional<PermissionStatus> requested = PermissionStatus::granted;
    // Two levels of optional: an empty outer one means no answer ever comes, an empty inner one
    // means the service answered that it has no position.
    std::optional<std::optional<GeoPosition>> position {std::in_place, GeoPosition {52.37, 4.9}};
    bool fails = false;
    int requests = 0;

    QCoro::Task<PermissionStatus> checkPermission() override
    {
        // Nothing here completes _never, so the coroutine stays suspended and the dereference
        // below is reached only with a value.
        if (!status)
            co_await _never.wait();
        co_return *status;
    }
    QCoro::Task<PermissionStatus> requestPermission() override
    {
        ++requests;
        if (!requested)
            co_await _never.wait();
        co_return *requested;
    }
    QCoro::Task<std::optional<GeoPosition>> currentPosition(std::chrono::milliseconds) override
    {
        // Tested before the position, so a failing service fails whatever position is set. The
        // exception reaches the caller when it awaits the task.
        if (fails)
            throw std::runtime_error("location service is off");
        if (!position)
            co_await _never.wait();
        co_return *position;
    }

private:
    Completion _never;
};

class SignaturePad : public ::testing::Test
{
protected:
    void open(bool withService = true)
    {
        // Published before the pad is built, so the service is already in the host's scope when
        // the pad's constructor runs.
        if (withService)
            Scope::of(&_host)->publish<PositionService>(&service);
        pad = new FullScreenDrawPad(
            QStringLiteral("Sign"), QStringLiteral("Cancel"), QStringLiteral("Submit"),
            QStringLiteral("signature"), [this](const XFile &file) { submitted.push_back(file); },
            [this] { ++cancels; }, &_host);
        // Short, so that the cases in which the service never answers end well inside the default
        // timeout of qWaitFor.
        pad->setPositionTimeLimit(50ms);
        _host.resize(800, 600);
        pad->resize(800, 600);
        _host.show();
    }

    void waitUntilReady()
    {
        // qWaitFor keeps the event loop running, which lets timers and coroutines go on. A failed
        // assertion here leaves only this helper, and the calling test continues.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !pad->isLocationPending(); }));
    }

    void draw()
    {
        QWidget *area = pad->signatureInput()->drawingArea();
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 20));
        // A zigzag to the right: the first moves go to (40, 35), (60, 50) and (80, 20).
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(area, QPoint(20 + step * 20, 20 + (step % 3) * 15));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(220, 50));
    }

    void submit() { QTest::mouseClick(pad->submitButton(), Qt::LeftButton); }

    FakePositionService service;
    FullScreenDrawPad *pad = nullptr;
    std::vector<XFile> submitted;
    int cancels = 0;

private:
    // Declared last and so destroyed first, while the service and the members that the callbacks
    // write to still exist.
    QWidget _host;
};

TEST_F(SignaturePad, SubmitWritesAStampedBitmapAndCallsBackOnce)
{
    open();
    waitUntilReady();
    draw();
    ASSERT_FALSE(pad->signatureInput()->isEmpty());
    submit();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !submitted.empty(); }));
    // Presses while writing do not start a second write.
    submit();
    // Lets pending events run, so a second callback already queued would show in the count.
    QTest::qWait(0);
    ASSERT_EQ(submitted.size(), 1u);
    const QFileInfo info(submitted.front().path);
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("signature-")));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".jpg")));
    QFile file(info.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The two bytes that open a BMP file; the content is a bitmap although the name ends in .jpg.
    EXPECT_EQ(file.read(2), QByteArray("BM"));
    // The spinner stays after the callback: the pad does not return to drawing by itself.
    EXPECT_TRUE(pad->spinner()->isVisible());
}

TEST_F(SignaturePad, ClearedPadSubmitsNothingAndLetsTheUserGoOn)
{
    open();
    waitUntilReady();
    draw();
    QTest::mouseClick(pad->signatureInput()->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(pad->signatureInput()->isEmpty());
    submit();
    // Checked without running the event loop: an empty pad is turned down within the click itself,
    // with a message and no write.
    EXPECT_FALSE(pad->isWritingFile());
    EXPECT_FALSE(pad->spinner()->isVisible());
    EXPECT_FALSE(pad->message().isEmpty());
    EXPECT_TRUE(submitted.empty());

    // Drawing again takes the message away and the next submit goes through.
    draw();
    EXPECT_TRUE(pad->message().isEmpty());
    submit();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !submitted.empty(); }));
}

TEST_F(SignaturePad, CancelCallsBackAndTheFileGoesWithThePad)
{
    open();
    // A copy, because the path is still needed after the pad is deleted. The file exists before
    // anything is submitted.
    const std::optional<XFile> file = pad->imageFile();
    ASSERT_TRUE(file);
    EXPECT_TRUE(QFile::exists(file->path));
    QTest::mouseClick(pad->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    delete pad;
    EXPECT_FALSE(QFile::exists(file->path));
}

TEST_F(SignaturePad, WithoutALocationServiceThePadIsReadyAtOnce)
{
    open(false);
    // No event loop has run since open(), so the pad must be ready from its construction on.
    EXPECT_FALSE(pad->isLocationPending());
    EXPECT_TRUE(pad->submitButton()->isActive());
    EXPECT_EQ(pad->position(), std::nullopt);
}

TEST_F(SignaturePad, SubmitWaitsForThePositionAttempt)
{
    // The permission check now never answers, and only the 50 ms limit can end the attempt.
    service.status.reset();
    open();
    EXPECT_TRUE(pad->isLocationPending());
    EXPECT_FALSE(pad->submitButton()->isActive());
    draw();
    submit();
    EXPECT_FALSE(pad->isWritingFile());
    waitUntilReady();
    EXPECT_TRUE(pad->submitButton()->isActive());
    // The early click was dropped, not kept for later: becoming ready submits nothing.
    EXPECT_TRUE(submitted.empty());
}

TEST_F(SignaturePad, RefusedPermissionStampsNullTwice)
{
    service.status = PermissionStatus::denied;
    service.requested = PermissionStatus::denied;
    open();
    waitUntilReady();
    const DateTime time = DateTime::local(2024, 5, 31, 14, 3, 7, 250);
    // Each missing coordinate is written as its own null. The space after the time belongs to the
    // text.
    EXPECT_EQ(pad->stampText(time), QStringLiteral("Signed 2024-05-31 14:03:07.250 \n\nnull null"));
}

// One row of the table below: what the service answers, then the position the pad must end with
// and how often permission must have been requested.
struct PositionCase
{
    const char *name;
    std::optional<PermissionStatus> status;
    std::optional<PermissionStatus> requested;
    std::optional<std::optional<GeoPosition>> answer;
    bool fails;
    std::optional<GeoPosition> expected;
    int requests;
};

// GoogleTest finds this overload by argument type and prints the row's name instead of its raw
// bytes.
void PrintTo(const PositionCase &c, std::ostream *os)
{
    *os << c.name;
}

class PositionAttempt : public SignaturePad, public ::testing::WithParamInterface<PositionCase>
{
};

TEST_P(PositionAttempt, EndsWithTheServicesAnswerOrWithout)
{
    const PositionCase &c = GetParam();
    service.status = c.status;
    service.requested = c.requested;
    service.position = c.answer;
    service.fails = c.fails;
    open();
    waitUntilReady();
    EXPECT_TRUE(pad->submitButton()->isActive());
    EXPECT_EQ(pad->position(), c.expected);
    EXPECT_EQ(service.requests, c.requests);
}

constexpr GeoPosition amsterdam {52.37, 4.9};
using PS = PermissionStatus;
using Answer = std::optional<std::optional<GeoPosition>>;
const Answer found(std::in_place, amsterdam);
// The in_place tag fills the outer optional with an empty inner one. Plain std::nullopt would
// empty the outer one and mean the same as noAnswer.
const Answer foundNothing(std::in_place, std::nullopt);
const Answer noAnswer;

// A denied check leads to one request, a check denied forever to none. The row refusedForGood
// shows this: its request would be granted, yet the count stays 0 and there is no position. The
// three rows that never answer end through the time limit.
INSTANTIATE_TEST_SUITE_P(Services, PositionAttempt,
    ::testing::Values(
        PositionCase {"granted", PS::granted, PS::granted, found, false, amsterdam, 0},
        PositionCase {"grantedOnRequest", PS::denied, PS::granted, found, false, amsterdam, 1},
        PositionCase {"refusedOnRequest", PS::denied, PS::denied, found, false, std::nullopt, 1},
        PositionCase {"refusedForGoodOnRequest", PS::denied, PS::deniedForever, found, false,
            std::nullopt, 1},
        PositionCase {
            "refusedForGood", PS::deniedForever, PS::granted, found, false, std::nullopt, 0},
        PositionCase {
            "noPositionFound", PS::granted, PS::granted, foundNothing, false, std::nullopt, 0},
        PositionCase {"serviceFails", PS::granted, PS::granted, found, true, std::nullopt, 0},
        PositionCase {
            "permissionNeverAnswered", std::nullopt, PS::granted, found, false, std::nullopt, 0},
        PositionCase {
            "requestNeverAnswered", PS::denied, std::nullopt, found, false, std::nullopt, 1},
        PositionCase {
            "positionNeverAnswered", PS::granted, PS::granted, noAnswer, false, std::nullopt, 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
