/*
 * Answers one method with the version string that the linked SQLite library reports at run time,
 * not a header constant.
 */
#include <sqlite_libraries_plugin/sqlite_libraries_plugin.h>

#include <platform_channel_p.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

void registerSqliteLibrariesPlugin(PluginRegistrar *registrar)
{
    OrvanePlugins::answerPlatformMethod(registrar, sqliteLibrariesChannelName, u"libraryVersion"_s,
        [] { return QVariant(QString::fromUtf8(sqlite3_libversion())); });
}
