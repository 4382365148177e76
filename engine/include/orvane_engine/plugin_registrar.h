#pragma once

#include <orvane_engine/engine_export.h>
#include <orvane_engine/messenger.h>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

/// What a plugin receives from the engine: its name, the messenger of its channels and the
/// engine's view. Plugins that need to live on hand themselves to `adopt`; they end with the
/// engine.
class ORVANE_ENGINE_EXPORT PluginRegistrar : public QObject
{
    Q_OBJECT

public:
    PluginRegistrar(
        const QString &pluginName, Messenger *messenger, QWidget *view, QObject *parent);

    [[nodiscard]] const QString &pluginName() const { return _pluginName; }
    [[nodiscard]] Messenger *messenger() const { return _messenger; }
    /// The view; null once it is gone.
    [[nodiscard]] QWidget *view() const { return _view; }
    void adopt(std::unique_ptr<QObject> plugin);

private:
    QString _pluginName;
    QPointer<Messenger> _messenger;
    QPointer<QWidget> _view;
};
