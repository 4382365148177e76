#include <platform/geolocation_channel.h>
#include <platform/platform_services.h>

#include <geolocation_plugin/geolocation_plugin.h>
#include <orvane_engine/messenger.h>
#include <orvane_engine/plugin_registrar.h>
#include <qor_core_support/date_time.h>
#include <qor_modals/full_screen_draw_pad.h>
#include <qor_test_support/printers.h>

#include <QGeoPositionInfoSource>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A position source that answers each request as the test chose, as a platform's would.
class ScriptedSource final : public QGeoPositionInfoSource
{
public:
    enum class Outcome { position, invalidPosition, denied, silent };

    ScriptedSource(Outcome outcome, QObject *parent)
        : QGeoPositionInfoSource(parent)
        , _outcome(outcome)
    { }

    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override
    {
        return AllPositioningMethods;
    }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return _error; }
    void startUpdates() override { }
    void stopUpdates() override { }
    void requestUpdate(int) override
    {
        QTimer::singleShot(1, this, [this] {
            switch (_outcome) {
            case Outcome::position:
                Q_EMIT positionUpdated(
                    QGeoPositionInfo(QGeoCoordinate(52.37, 4.9), QDateTime::currentDateTimeUtc()));
                break;
            case Outcome::invalidPosition:
                Q_EMIT positionUpdated(
                    QGeoPositionInfo(QGeoCoordinate(), QDateTime::currentDateTimeUtc()));
                break;
            case Outcome::denied:
                _error = AccessError;
                Q_EMIT errorOccurred(AccessError);
                break;
            case Outcome::silent:
                break;
            }
        });
    }

private:
    Outcome _outcome;
    Error _error = NoError;
};

struct StampCase
{
    const char *name;
    std::optional<ScriptedSource::Outcome> outcome; // none: the system has no position source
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
        registerGeolocationPlugin(
            &_registrar, [outcome](QObject *parent) -> QGeoPositionInfoSource * {
                return outcome ? new ScriptedSource(*outcome, parent) : nullptr;
            });
        publishPlatformServices(&_host, &_messenger);
    }

    Messenger _messenger;
    PluginRegistrar _registrar {u"geolocation"_s, &_messenger, nullptr, nullptr};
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
    ASSERT_TRUE(QTest::qWaitFor([pad] { return !pad->isLocationPending(); }, 5000));
    const QString expected
        = u"Signed 2024-05-31 14:03:07.250 \n\n"_s + QString::fromUtf8(GetParam().lastLine);
    EXPECT_EQ(pad->stampText(DateTime::local(2024, 5, 31, 14, 3, 7, 250)), expected);
}

INSTANTIATE_TEST_SUITE_P(Sources, SignatureStamp,
    ::testing::Values(StampCase {"position", ScriptedSource::Outcome::position, "52.37 4.9"},
        StampCase {"denied", ScriptedSource::Outcome::denied, "null null"},
        StampCase {"no_source", std::nullopt, "null null"},
        StampCase {"silent", ScriptedSource::Outcome::silent, "null null"},
        StampCase {"not_a_position", ScriptedSource::Outcome::invalidPosition, "null null"}),
    [](const auto &info) { return std::string(info.param.name); });

template<typename T>
std::optional<T> settle(QCoro::Task<T> task)
{
    std::optional<T> result;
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
    EXPECT_EQ(kept.size(), 3u);
    messenger.setHandler(ChannelSide::platform, u"orvane/geolocation"_s, {});
}

} // namespace
