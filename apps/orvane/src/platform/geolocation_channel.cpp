/*
 * Turns each request for a permission or position into one method call on the messenger and waits
 * a bounded time for the reply. The three public methods go through ask(), which gives the reply
 * or nothing; permissionOf() or the coordinate checks then reduce that to a status or a position.
 * Failures are logged here and returned as plain values, so a caller cannot tell a missing plugin
 * from a late one.
 */
#include "platform/geolocation_channel.h"

#include "platform_log_p.h"

#include <orvane_engine/messenger.h>
#include <qor_core_support/completion.h>

#include <QVariantMap>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPlatform, "orvane.platform")

namespace {

// The plugin is reached only by its channel's name, never linked.
const QString geolocationChannel = u"orvane/geolocation"_s;

// Shared by the waiting coroutine and the reply callback, so a reply that comes after the time
// limit still writes into live memory.
struct PendingReply
{
    Completion answered;
    std::optional<MethodResult> result;
};

QString reasonOf(const MethodResult &result)
{
    return result.kind() == MethodResult::Kind::notImplemented ? u"no plugin on the channel"_s
                                                               : result.errorCode();
}

// The plugin's answer, or nothing when none came within `limit` (or no messenger is left).
QCoro::Task<std::optional<MethodResult>> ask(QPointer<Messenger> messenger, QString method,
    QVariant arguments, std::chrono::milliseconds limit)
{
    if (!messenger)
        co_return std::nullopt;
    auto pending = std::make_shared<PendingReply>();
    ResultCallback onResult = [pending](const MethodResult &result) {
        // The result goes in first, because the waiter reads it as soon as the completion is set.
        pending->result = result;
        pending->answered.complete();
    };
    messenger->send(ChannelSide::platform, geolocationChannel,
        MethodCall {std::move(method), std::move(arguments)}, std::move(onResult));
    const bool inTime = co_await pending->answered.wait(limit);
    if (!inTime)
        co_return std::nullopt;
    co_return pending->result;
}

// Three exact words are mapped; silence, an error or any other text gives unavailable.
PermissionStatus permissionOf(const std::optional<MethodResult> &result)
{
    if (!result) {
        qCInfo(lcPlatform) << "the geolocation plugin did not answer in time";
        return PermissionStatus::unavailable;
    }
    if (!result->isSuccess()) {
        qCInfo(lcPlatform) << "no permission status:" << reasonOf(*result);
        return PermissionStatus::unavailable;
    }
    const QString status = result->value().toString();
    if (status == u"granted"_s)
        return PermissionStatus::granted;
    if (status == u"denied"_s)
        return PermissionStatus::denied;
    if (status == u"deniedForever"_s)
        return PermissionStatus::deniedForever;
    return PermissionStatus::unavailable;
}

// Reads one coordinate in degrees, or nothing when the key is missing or the value is no number in
// range. With a bound of 90, 90.0 passes and 90.5 does not.
std::optional<double> coordinate(const QVariantMap &position, const QString &name, double bound)
{
    const QVariant value = position.value(name);
    bool isNumber = false;
    const double degrees = value.toDouble(&isNumber);
    // NaN compares false with every bound, so the range test alone would let it through.
    if (!isNumber || !std::isfinite(degrees) || std::abs(degrees) > bound)
        return std::nullopt;
    return degrees;
}

} // namespace

// The messenger is not owned: once it is destroyed the pointer turns null, and later requests give
// nothing without sending.
GeolocationChannel::GeolocationChannel(Messenger *messenger, std::chrono::milliseconds replyLimit)
    : _messenger(messenger)
    , _replyLimit(replyLimit)
{ }

QCoro::Task<PermissionStatus> GeolocationChannel::checkPermission()
{
    // Nothing of this object is touched after the wait: the service may end meanwhile.
    const std::optional<MethodResult> answer
        = co_await ask(_messenger, u"checkPermission"_s, QVariant(), _replyLimit);
    co_return permissionOf(answer);
}

QCoro::Task<PermissionStatus> GeolocationChannel::requestPermission()
{
    const std::optional<MethodResult> answer
        = co_await ask(_messenger, u"requestPermission"_s, QVariant(), _replyLimit);
    co_return permissionOf(answer);
}

QCoro::Task<std::optional<GeoPosition>> GeolocationChannel::currentPosition(
    std::chrono::milliseconds timeLimit)
{
    // The caller's limit is both told to the plugin and used for the wait, in place of
    // _replyLimit.
    const QVariantMap arguments {{u"timeLimitMs"_s, qlonglong(timeLimit.count())}};
    const std::optional<MethodResult> answer
        = co_await ask(_messenger, u"getCurrentPosition"_s, arguments, timeLimit);
    if (!answer) {
        qCInfo(lcPlatform) << "no position came in time";
        co_return std::nullopt;
    }
    if (!answer->isSuccess()) {
        qCInfo(lcPlatform) << "no position:" << reasonOf(*answer);
        co_return std::nullopt;
    }
    const QVariantMap position = answer->value().toMap();
    const std::optional<double> latitude = coordinate(position, u"latitude"_s, 90);
    const std::optional<double> longitude = coordinate(position, u"longitude"_s, 180);
    // One bad coordinate discards the pair.
    if (!latitude || !longitude) {
        qCWarning(lcPlatform) << "the geolocation plugin answered a position that is none";
        co_return std::nullopt;
    }
    co_return GeoPosition {*latitude, *longitude};
}
