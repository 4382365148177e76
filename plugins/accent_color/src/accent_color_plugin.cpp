#include <accent_color_plugin/accent_color_plugin.h>

#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

void registerAccentColorPlugin(PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    MethodChannel channel(
        registrar->messenger(), QString(accentColorChannelName), ChannelSide::platform);
    channel.setMethodCallHandler([](const MethodCall &call, MethodReply reply) {
        if (call.method != u"getAccentColor"_s) {
            reply.notImplemented();
            return;
        }
        // The platform theme puts the system's accent into the highlight role.
        const QColor accent
            = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        reply.success(static_cast<qint64>(accent.rgba()));
    });
}
