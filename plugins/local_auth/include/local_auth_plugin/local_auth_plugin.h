#pragma once

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

#ifdef orvane_local_auth_plugin_EXPORTS
#define ORVANE_LOCAL_AUTH_PLUGIN_EXPORT Q_DECL_EXPORT
#else
#define ORVANE_LOCAL_AUTH_PLUGIN_EXPORT Q_DECL_IMPORT
#endif

inline constexpr QLatin1String localAuthChannelName("orvane/local_auth");

/// Answers "isDeviceSupported", "canCheckBiometrics" and "authenticate" (argument
/// "localizedReason"). No biometric service is offered on this platform: every answer is false.
ORVANE_LOCAL_AUTH_PLUGIN_EXPORT void registerLocalAuthPlugin(PluginRegistrar *registrar);
