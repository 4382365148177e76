#include <url_launcher_plugin/url_launcher_plugin.h>

#include <platform_channel_p.h>

#include <QDesktopServices>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Other schemes (file, javascript, custom handlers) could run or open local things on the
// user's behalf; the application only ever opens web links.
bool isWebLink(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == u"https"_s || url.scheme() == u"http"_s);
}

} // namespace

void registerUrlLauncherPlugin(PluginRegistrar *registrar)
{
    OrvanePlugins::handlePlatformCalls(
        registrar, urlLauncherChannelName, [](const MethodCall &call, MethodReply reply) {
            const QUrl url(call.arguments.toMap().value(u"url"_s).toString(), QUrl::StrictMode);
            if (call.method == u"canLaunch"_s) {
                reply.success(isWebLink(url));
            } else if (call.method == u"launch"_s) {
                reply.success(isWebLink(url) && QDesktopServices::openUrl(url));
            } else {
                reply.notImplemented();
            }
        });
}
