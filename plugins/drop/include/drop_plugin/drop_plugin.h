#pragma once

#include <drop_plugin/drop_plugin_export.h>

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

inline constexpr QLatin1String dropChannelName("orvane/drop");

/// Makes the engine's view accept files dropped from the desktop and tells the application:
/// "entered" (x, y) when files are dragged over the view, "exited" when they leave it, "dropped"
/// (x, y, files: a list of path and name) when they are dropped. Drags that carry no local file are
/// not accepted.
ORVANE_DROP_PLUGIN_EXPORT void registerDropPlugin(PluginRegistrar *registrar);
