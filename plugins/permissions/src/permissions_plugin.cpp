#include <permissions_plugin/permissions_plugin.h>

void registerPermissionsPlugin(PluginRegistrar *registrar)
{
    // Nothing to handle: a channel without a handler answers "not implemented".
    (void)registrar;
}
