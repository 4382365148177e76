#pragma once

#include <orvane_embedding/embedding.h>

/// Registers the nine platform plugins on a running engine, in their fixed order: drop, accent
/// colour, file selector, push core, geolocation, local authentication, permissions, SQLite
/// libraries, URL launcher.
void RegisterPlatformPlugins(PluginRegistry &registry);
