/*
 * Turns Qt drag events on the engine's view into messages to the application. The constructor
 * makes the view accept drops and installs an event filter on it. The filter follows a drag
 * through `_inside`, which an accepted enter sets and a leave or drop clears; moves, leaves and
 * drops that come without an accepted enter pass through unhandled. The registrar adopts the
 * plugin object, which holds the channel as a member.
 */
#include <drop_plugin/drop_plugin.h>

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the drag and skips web links, so two local files with a link between them
// give two entries. An empty result tells `eventFilter` to refuse the drag.
QVariantList droppedFiles(const QMimeData *data)
{
    QVariantList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        files.append(QVariantMap {{u"path"_s, path}, {u"name"_s, QFileInfo(path).fileName()}});
    }
    return files;
}

QVariantMap at(const QDropEvent *event)
{
    return {{u"x"_s, event->position().x()}, {u"y"_s, event->position().y()}};
}

class DropPlugin final : public QObject
{
public:
    explicit DropPlugin(PluginRegistrar *registrar)
        : _channel(registrar->messenger(), QString(dropChannelName), ChannelSide::platform)
        , _view(registrar->view())
    {
        _view->setAcceptDrops(true);
        _view->installEventFilter(this);
    }

    ~DropPlugin() override
    {
        // The view may be destroyed first, and the QPointer is null then.
        if (_view)
            _view->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != _view)
            return false;
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto *enter = static_cast<QDragEnterEvent *>(event);
            if (droppedFiles(enter->mimeData()).isEmpty())
                return false;
            // Qt sends the later moves and the drop only to a widget that accepted the enter.
            // Returning true keeps the event from the view's own handlers.
            enter->acceptProposedAction();
            _inside = true;
            _channel.invokeMethod(u"entered"_s, at(enter));
            return true;
        }
        case QEvent::DragMove:
            if (!_inside)
                return false;
            static_cast<QDragMoveEvent *>(event)->acceptProposedAction();
            return true;
        case QEvent::DragLeave:
            if (!_inside)
                return false;
            _inside = false;
            _channel.invokeMethod(u"exited"_s);
            return true;
        case QEvent::Drop: {
            if (!_inside)
                return false;
            _inside = false;
            auto *drop = static_cast<QDropEvent *>(event);
            drop->acceptProposedAction();
            QVariantMap arguments = at(drop);
            arguments.insert(u"files"_s, droppedFiles(drop->mimeData()));
            _channel.invokeMethod(u"dropped"_s, arguments);
            return true;
        }
        default:
            return false;
        }
    }

private:
    MethodChannel _channel;
    QPointer<QWidget> _view;
    bool _inside = false;
};

} // namespace

void registerDropPlugin(PluginRegistrar *registrar)
{
    if (!registrar || !registrar->view())
        return;
    registrar->adopt(std::make_unique<DropPlugin>(registrar));
}
