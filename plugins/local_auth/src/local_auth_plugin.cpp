#include <local_auth_plugin/local_auth_plugin.h>

using namespace Qt::StringLiterals;

void registerLocalAuthPlugin(PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    MethodChannel channel(
        registrar->messenger(), QString(localAuthChannelName), ChannelSide::platform);
    channel.setMethodCallHandler([](const MethodCall &call, MethodReply reply) {
        if (call.method == u"isDeviceSupported"_s || call.method == u"canCheckBiometrics"_s
            || call.method == u"authenticate"_s) {
            // Without a biometric service nobody can be checked, so nobody is authenticated.
            reply.success(false);
            return;
        }
        reply.notImplemented();
    });
}
