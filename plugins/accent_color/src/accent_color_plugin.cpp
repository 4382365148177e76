#include <accent_color_plugin/accent_color_plugin.h>

#include <platform_channel_p.h>

#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

void registerAccentColorPlugin(PluginRegistrar *registrar)
{
    OrvanePlugins::answerPlatformMethod(registrar, accentColorChannelName, u"getAccentColor"_s, [] {
        // The platform theme puts the system's accent into the highlight role.
        const QColor accent
            = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
        return QVariant(static_cast<qint64>(accent.rgba()));
    });
}
