#pragma once

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

#ifdef orvane_permissions_plugin_EXPORTS
#define ORVANE_PERMISSIONS_PLUGIN_EXPORT Q_DECL_EXPORT
#else
#define ORVANE_PERMISSIONS_PLUGIN_EXPORT Q_DECL_IMPORT
#endif

inline constexpr QLatin1String permissionsChannelName("orvane/permissions");

/// Registered for completeness: the application asks for no permission, so every message to the
/// channel answers "not implemented".
ORVANE_PERMISSIONS_PLUGIN_EXPORT void registerPermissionsPlugin(PluginRegistrar *registrar);
