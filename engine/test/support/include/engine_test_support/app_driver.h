#pragma once

#include <orvane_engine/messenger.h>

#include <QTest>
#include <QVariantMap>

#include <optional>

// Drives the test application module: sends a message from the application's side through the
// module's driver channel and waits for the module's answer.
namespace engine_test_support {

inline constexpr int waitLimitMs = 10000;

/// The driver's answer to `method`, or nothing when none came in time.
inline std::optional<QVariant> askModule(
    Messenger *messenger, const QString &method, const QVariant &arguments = {})
{
    std::optional<QVariant> answer;
    messenger->send(ChannelSide::application, QStringLiteral("orvane_test/driver"),
        MethodCall {method, arguments},
        [&answer](const MethodResult &result) { answer = result.value(); });
    (void)QTest::qWaitFor([&answer] { return answer.has_value(); }, waitLimitMs);
    return answer;
}

/// Has the module send `method` on `channel` to the plugins; their answer as a map with
/// "kind" ("success", "error", "notImplemented"), "value", "code" and "message".
inline QVariantMap callPlugin(Messenger *messenger, const QString &channel, const QString &method,
    const QVariant &arguments = {})
{
    const auto answer = askModule(messenger, QStringLiteral("call"),
        QVariantMap {{QStringLiteral("channel"), channel}, {QStringLiteral("method"), method},
            {QStringLiteral("arguments"), arguments}});
    return answer ? answer->toMap()
                  : QVariantMap {{QStringLiteral("kind"), QStringLiteral("timeout")}};
}

} // namespace engine_test_support
