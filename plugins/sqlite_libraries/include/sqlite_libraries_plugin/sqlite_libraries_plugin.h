#pragma once

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

#ifdef orvane_sqlite_libraries_plugin_EXPORTS
#define ORVANE_SQLITE_LIBRARIES_PLUGIN_EXPORT Q_DECL_EXPORT
#else
#define ORVANE_SQLITE_LIBRARIES_PLUGIN_EXPORT Q_DECL_IMPORT
#endif

inline constexpr QLatin1String sqliteLibrariesChannelName("orvane/sqlite_libraries");

/// Provides the SQLite library to the application; answers "libraryVersion" with the version of the
/// library that the program carries.
ORVANE_SQLITE_LIBRARIES_PLUGIN_EXPORT void registerSqliteLibrariesPlugin(
    PluginRegistrar *registrar);
