#include <sqlite_libraries_plugin/sqlite_libraries_plugin.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

void registerSqliteLibrariesPlugin(PluginRegistrar *registrar)
{
    if (!registrar)
        return;
    MethodChannel channel(
        registrar->messenger(), QString(sqliteLibrariesChannelName), ChannelSide::platform);
    channel.setMethodCallHandler([](const MethodCall &call, MethodReply reply) {
        if (call.method != u"libraryVersion"_s) {
            reply.notImplemented();
            return;
        }
        reply.success(QString::fromUtf8(sqlite3_libversion()));
    });
}
