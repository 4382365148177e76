/*
 * Checks the position path at two levels. The parameterized cases run the geolocation plugin on a
 * scripted source behind the published services, and compare the stamp the signature pad makes of
 * each outcome. The last test drives the channel directly, first with no handler on the messenger
 * and then with one that keeps its replies, and expects unavailable or no position from both.
 */
#include <platform/geolocation_channel.h>
#include <platform/platform_services.h>

#include <geolocation_plugin/geolocation_plugin.h>
#include <orvane_engine/messenger.h>
#include <orvane_engine/plugin_registrar.h>
#include <qor_core_support/date_time.h>
#include <qor_modals/full_screen_draw_pad.h>
#include <qor_test_support/printers.h>

#include <geolocation_plugin_test/scripted_position_source.h>

#include <QGeoPositionInfoSource>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct StampCase
{
    const char *name;
    std::optional<ScriptedPositionSource::Outcome>
        outcome; // none: the system has no position source
    const char *lastLine;
};

void PrintTo(const StampCase &c, std::ostream *os)
{
    *os << c.name;
}

// The pad under what the application publishes, with the geolocation plugin answering on the
// engine's messenger.
class SignatureStamp : public ::testing::TestWithParam<StampCase>
{
protected:
    void SetUp() override
    {
        const auto outcome = GetParam().outcome;
        // The outcome is captured by value, so the factory can still run after SetUp() has
        // returned.
        registerGeolocationPlugin(
            &_registrar, [outcome](QObject *parent) -> QGeoPositionInfoSource * {
                return outcome ? new ScriptedPositionSource(*outcome, parent) : nullptr;
            });
        publishPlatformServices(&_host, &_messenger);
    }

    Messenger _messenger;
    PluginRegistrar _registrar {u"geolocation"_s, &_messenger, nullptr, nullptr};
    // Declared last and so destroyed first: the pad and the published channel go while the
    // messenger still lives.
    QWidget _host;
};

TEST_P(SignatureStamp, CarriesThePlatformsPositionOrNullWithoutOne)
{
    auto *pad = new FullScreenDrawPad(
        u"Sign"_s, u"Cancel"_s, u"Submit"_s, u"signature"_s, [](const XFile &) {}, [] {}, &_host);
    // Only a source that stays silent makes the pad wait its limit out.
    pad->setPositionTimeLimit(300ms);
    _host.resize(600, 400);
    _host.show();
    // Five seconds is only a ceiling; the wait ends as soon as the pad stops pending, which for
    // the silent source follows its 300 ms limit.
    ASSERT_TRUE(QTest::qWaitFor([pad] { return !pad->isLocationPending(); }, 5000));
    const QString expected
        = u"Signed 2024-05-31 14:03:07.250 \n\n"_s + QString::fromUtf8(GetParam().lastLine);
    EXPECT_EQ(pad->stampText(DateTime::local(2024, 5, 31, 14, 3, 7, 250)), expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, SignatureStamp,
    ::testing::Values(
        StampCase {"position", ScriptedPositionSource::Outcome::position, "52.37 4.9"},
        StampCase {"denied", ScriptedPositionSource::Outcome::denied, "null null"},
        StampCase {"no_source", std::nullopt, "null null"},
        StampCase {"silent", ScriptedPositionSource::Outcome::silent, "null null"},
        StampCase {
            "not_a_position", ScriptedPositionSource::Outcome::invalidPosition, "null null"}),
    [](const auto &info) { return std::string(info.param.name); });

// Runs a task to its end on the event loop. The outer optional stays empty when the task throws,
// so a test can tell an exception from a task that finished without a position.
template<typename T>
std::optional<T> settle(QCoro::Task<T> task)
{
    std::optional<T> result;
    // Everything is passed as a parameter, since a coroutine's frame keeps its parameters but not
    // a lambda's captures.
    auto run = [](QCoro::Task<T> task, std::optional<T> *into) -> QCoro::Task<> {
        try {
            *into = co_await std::move(task);
        } catch (...) { }
    };
    QCoro::waitFor(run(std::move(task), &result));
    return result;
}

TEST(GeolocationChannel, AMissingOrSilentPluginAnswersWithinTheBound)
{
    // Settled, with no position.
    const auto none = std::make_optional(std::optional<GeoPosition>());
    Messenger messenger;
    GeolocationChannel missing(&messenger, 50ms);
    EXPECT_EQ(settle(missing.checkPermission()), PermissionStatus::unavailable);
    EXPECT_EQ(settle(missing.currentPosition(50ms)), none);

    // A plugin that keeps every reply and never answers.
    std::vector<MethodReply> kept;
    messenger.setHandler(ChannelSide::platform, u"orvane/geolocation"_s,
        [&kept](const MethodCall &, MethodReply reply) { kept.push_back(std::move(reply)); });
    GeolocationChannel silent(&messenger, 50ms);
    EXPECT_EQ(settle(silent.checkPermission()), PermissionStatus::unavailable);
    EXPECT_EQ(settle(silent.requestPermission()), PermissionStatus::unavailable);
    EXPECT_EQ(settle(silent.currentPosition(50ms)), none);
    // One kept reply for each of the three requests shows that they reached the handler and ended
    // by the bound.
    EXPECT_EQ(kept.size(), 3u);
    // The handler refers to kept, which is destroyed before the messenger, so it is removed first.
    messenger.setHandler(ChannelSide::platform, u"orvane/geolocation"_s, {});
}

} // namespace
