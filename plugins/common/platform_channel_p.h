#pragma once

#include <orvane_engine/messenger.h>
#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>
#include <QVariant>

#include <functional>
#include <utility>

namespace OrvanePlugins {

/// Sets `handler` as the platform side of the channel `channelName` on the registrar's
/// messenger; without a registrar nothing is registered. The handler stays with the messenger
/// after the channel object is gone.
inline void handlePlatformCalls(
    PluginRegistrar *registrar, QLatin1String channelName, MethodHandler handler)
{
    if (!registrar)
        return;
    MethodChannel channel(registrar->messenger(), QString(channelName), ChannelSide::platform);
    channel.setMethodCallHandler(std::move(handler));
}

/// Answers the one method `method` of the channel's platform side with what `answer` gives; every
/// other method is not implemented.
inline void answerPlatformMethod(PluginRegistrar *registrar, QLatin1String channelName,
    const QString &method, std::function<QVariant()> answer)
{
    handlePlatformCalls(registrar, channelName,
        [method, answer = std::move(answer)](const MethodCall &call, MethodReply reply) {
            if (call.method != method) {
                reply.notImplemented();
                return;
            }
            reply.success(answer());
        });
}

} // namespace OrvanePlugins
