#pragma once

#include <local_auth_plugin/local_auth_plugin_export.h>

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

inline constexpr QLatin1String localAuthChannelName("orvane/local_auth");

/// Answers "isDeviceSupported", "canCheckBiometrics" and "authenticate" (argument
/// "localizedReason"). No biometric service is offered on this platform: every answer is false.
ORVANE_LOCAL_AUTH_PLUGIN_EXPORT void registerLocalAuthPlugin(PluginRegistrar *registrar);
