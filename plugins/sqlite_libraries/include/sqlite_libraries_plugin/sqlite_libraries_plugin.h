#pragma once

#include <sqlite_libraries_plugin/sqlite_libraries_plugin_export.h>

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

inline constexpr QLatin1String sqliteLibrariesChannelName("orvane/sqlite_libraries");

/// Provides the SQLite library to the application; answers "libraryVersion" with the version of the
/// library that the program carries.
ORVANE_SQLITE_LIBRARIES_PLUGIN_EXPORT void registerSqliteLibrariesPlugin(
    PluginRegistrar *registrar);
