#pragma once

#include <accent_color_plugin/accent_color_plugin_export.h>

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

inline constexpr QLatin1String accentColorChannelName("orvane/accent_color");

/// Answers "getAccentColor" with the system accent colour as a 0xAARRGGBB number.
ORVANE_ACCENT_COLOR_PLUGIN_EXPORT void registerAccentColorPlugin(PluginRegistrar *registrar);
