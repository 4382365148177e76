/*
 * Keeps a registry of named apps in memory and edits it through channel calls. The handler alone
 * holds the map, by shared pointer, so the map lives as long as the handler does. Each call passes
 * the same checks in turn: known method, non-empty name, then whether the app exists.
 */
#include <push_core_plugin/push_core_plugin.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct PushApp
{
    QVariantMap options;
    QVariantMap settings;
};

QVariantMap describe(const QString &name, const PushApp &app)
{
    return {{u"name"_s, name}, {u"options"_s, app.options}, {u"settings"_s, app.settings}};
}

} // namespace

void registerPushCorePlugin(PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    // One registry per engine: its apps end with the engine's channels.
    auto apps = std::make_shared<std::map<QString, PushApp>>();
    MethodChannel channel(
        registrar->messenger(), QString(pushCoreChannelName), ChannelSide::platform);
    channel.setMethodCallHandler([apps](const MethodCall &call, MethodReply reply) {
        const QVariantMap arguments = call.arguments.toMap();
        const QString name = arguments.value(u"name"_s).toString();
        // Handled before the name check because a listing needs no name. The map is ordered by
        // key, so the list comes sorted by name.
        if (call.method == u"listApps"_s) {
            QVariantList list;
            for (const auto &[appName, app] : *apps)
                list.append(describe(appName, app));
            reply.success(list);
            return;
        }
        if (call.method != u"createApp"_s && call.method != u"configureApp"_s
            && call.method != u"deleteApp"_s) {
            reply.notImplemented();
            return;
        }
        if (name.isEmpty()) {
            reply.error(u"invalid-arguments"_s, u"an app needs a name"_s);
            return;
        }
        const auto found = apps->find(name);
        if (call.method == u"createApp"_s) {
            if (found != apps->end()) {
                reply.error(u"duplicate-app"_s, u"an app of this name exists"_s);
                return;
            }
            PushApp app {arguments.value(u"options"_s).toMap(), {}};
            // The description is taken before `app` is moved into the map, which leaves its
            // contents unspecified.
            reply.success(describe(name, app));
            apps->emplace(name, std::move(app));
            return;
        }
        if (found == apps->end()) {
            reply.error(u"no-app"_s, u"no app of this name"_s);
            return;
        }
        if (call.method == u"configureApp"_s) {
            const QVariantMap settings = arguments.value(u"settings"_s).toMap();
            // Merges key by key: {a: 1} configured with {a: 2, b: 3} becomes {a: 2, b: 3}, and
            // keys not mentioned stay.
            for (auto it = settings.cbegin(); it != settings.cend(); ++it)
                found->second.settings.insert(it.key(), it.value());
            reply.success();
        } else {
            apps->erase(found);
            reply.success();
        }
    });
}
