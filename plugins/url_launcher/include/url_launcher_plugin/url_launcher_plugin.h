#pragma once

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

#ifdef orvane_url_launcher_plugin_EXPORTS
#define ORVANE_URL_LAUNCHER_PLUGIN_EXPORT Q_DECL_EXPORT
#else
#define ORVANE_URL_LAUNCHER_PLUGIN_EXPORT Q_DECL_IMPORT
#endif

inline constexpr QLatin1String urlLauncherChannelName("orvane/url_launcher");

/// Answers "canLaunch" and "launch" (argument "url") with a bool. Only http and https links are
/// opened, with the desktop's handler.
ORVANE_URL_LAUNCHER_PLUGIN_EXPORT void registerUrlLauncherPlugin(PluginRegistrar *registrar);
