/*
 * Gives a plugin its name, messenger and view, and takes over the plugin object as a Qt child, so
 * that it is deleted with the registrar.
 */
#include <orvane_engine/plugin_registrar.h>

PluginRegistrar::PluginRegistrar(
    const QString &pluginName, Messenger *messenger, QWidget *view, QObject *parent)
    : QObject(parent)
    , _pluginName(pluginName)
    , _messenger(messenger)
    , _view(view)
{ }

void PluginRegistrar::adopt(std::unique_ptr<QObject> plugin)
{
    if (plugin)
        plugin.release()->setParent(this);
}
