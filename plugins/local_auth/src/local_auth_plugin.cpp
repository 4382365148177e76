#include <local_auth_plugin/local_auth_plugin.h>

#include <platform_channel_p.h>

using namespace Qt::StringLiterals;

void registerLocalAuthPlugin(PluginRegistrar *registrar)
{
    OrvanePlugins::handlePlatformCalls(
        registrar, localAuthChannelName, [](const MethodCall &call, MethodReply reply) {
            if (call.method == u"isDeviceSupported"_s || call.method == u"canCheckBiometrics"_s
                || call.method == u"authenticate"_s) {
                // Without a biometric service nobody can be checked, so nobody is authenticated.
                reply.success(false);
                return;
            }
            reply.notImplemented();
        });
}
