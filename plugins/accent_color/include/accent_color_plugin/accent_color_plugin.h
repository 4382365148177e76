#pragma once

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

#ifdef orvane_accent_color_plugin_EXPORTS
#define ORVANE_ACCENT_COLOR_PLUGIN_EXPORT Q_DECL_EXPORT
#else
#define ORVANE_ACCENT_COLOR_PLUGIN_EXPORT Q_DECL_IMPORT
#endif

inline constexpr QLatin1String accentColorChannelName("orvane/accent_color");

/// Answers "getAccentColor" with the system accent colour as a 0xAARRGGBB number.
ORVANE_ACCENT_COLOR_PLUGIN_EXPORT void registerAccentColorPlugin(PluginRegistrar *registrar);
