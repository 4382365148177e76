#pragma once

#include <url_launcher_plugin/url_launcher_plugin_export.h>

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

inline constexpr QLatin1String urlLauncherChannelName("orvane/url_launcher");

/// Answers "canLaunch" and "launch" (argument "url") with a bool. Only http and https links are
/// opened, with the desktop's handler.
ORVANE_URL_LAUNCHER_PLUGIN_EXPORT void registerUrlLauncherPlugin(PluginRegistrar *registrar);
