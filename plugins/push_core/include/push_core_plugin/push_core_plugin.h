#pragma once

#include <orvane_engine/plugin_registrar.h>

#include <QLatin1String>

inline constexpr QLatin1String pushCoreChannelName("orvane/push_core");

/// Keeps the push-messaging apps of the process: "createApp" (name, options) answers the app,
/// "listApps" every app (name, options, settings), "configureApp" (name, settings) merges
/// settings, "deleteApp" (name). Errors: "duplicate-app", "no-app", "invalid-arguments".
/// Linked into the program, which exports this entry.
Q_DECL_EXPORT void registerPushCorePlugin(PluginRegistrar *registrar);
