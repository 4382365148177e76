#pragma once

#include <permissions_plugin/permissions_plugin_export.h>

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

inline constexpr QLatin1String permissionsChannelName("orvane/permissions");

/// Registered for completeness: the application asks for no permission, so every message to the
/// channel answers "not implemented".
ORVANE_PERMISSIONS_PLUGIN_EXPORT void registerPermissionsPlugin(PluginRegistrar *registrar);
