/*
 * Asks the engine for one registrar per plugin, each under its own name, and hands that registrar
 * straight to the plugin's register function. Nothing is kept between the steps. EngineWindow runs
 * this once per engine through its PluginRegistration, before the first frame is asked for. The
 * Linux host test compares the names as one ordered list, so a plugin added, renamed or moved here
 * needs the same change there.
 */
#include <host_common/platform_plugins.h>

#include <accent_color_plugin/accent_color_plugin.h>
#include <drop_plugin/drop_plugin.h>
#include <file_selector_plugin/file_selector_plugin.h>
#include <geolocation_plugin/geolocation_plugin.h>
#include <local_auth_plugin/local_auth_plugin.h>
#include <permissions_plugin/permissions_plugin.h>
#include <push_core_plugin/push_core_plugin.h>
#include <sqlite_libraries_plugin/sqlite_libraries_plugin.h>
#include <url_launcher_plugin/url_launcher_plugin.h>

void RegisterPlatformPlugins(PluginRegistry &registry)
{
    registerDropPlugin(registry.registrarForPlugin("drop"));
    registerAccentColorPlugin(registry.registrarForPlugin("accent_color"));
    registerFileSelectorPlugin(registry.registrarForPlugin("file_selector"));
    registerPushCorePlugin(registry.registrarForPlugin("push_core"));
    registerGeolocationPlugin(registry.registrarForPlugin("geolocation"));
    registerLocalAuthPlugin(registry.registrarForPlugin("local_auth"));
    registerPermissionsPlugin(registry.registrarForPlugin("permissions"));
    registerSqliteLibrariesPlugin(registry.registrarForPlugin("sqlite_libraries"));
    registerUrlLauncherPlugin(registry.registrarForPlugin("url_launcher"));
}
