#pragma once

#include <geolocation_plugin/geolocation_plugin_export.h>

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

#include <functional>

class QGeoPositionInfoSource;

inline constexpr QLatin1String geolocationChannelName("orvane/geolocation");

/// Makes the position source, or null when the system has none.
using PositionSourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

/// Answers "checkPermission" and "requestPermission" with "granted", "denied" or
/// "unavailable", and "getCurrentPosition" (optional "timeLimitMs") with latitude, longitude,
/// altitude, accuracy and timestamp (ms since the epoch), or with the error "denied" or
/// "unavailable". Uses the system's default position source.
ORVANE_GEOLOCATION_PLUGIN_EXPORT void registerGeolocationPlugin(PluginRegistrar *registrar);
/// The same over the sources that `factory` makes.
ORVANE_GEOLOCATION_PLUGIN_EXPORT void registerGeolocationPlugin(
    PluginRegistrar *registrar, PositionSourceFactory factory);
