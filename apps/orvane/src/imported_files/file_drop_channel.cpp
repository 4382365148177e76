/*
 * Turns the host window's drag and drop messages into Qt signals and asks the file selector for
 * files, both over the messenger's named channels. A FileDropChannel is a child of its messenger:
 * of() finds it there or makes it, and the constructor installs the handler that emits the
 * signals. Paths arrive as loosely typed variants and leave as XFile lists.
 */
#include "imported_files/file_drop_channel.h"

#include "imported_files_log_p.h"

#include <orvane_engine/messenger.h>

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// The plugins are reached only by their channels' names, never linked.
const QString dropChannel = u"orvane/drop"_s;
const QString fileSelectorChannel = u"orvane/file_selector"_s;

// A missing key or a value of another type converts to an empty map, list or string, so a
// malformed message gives fewer files, not an error; entries without a path are skipped.
QList<XFile> filesOf(const QVariant &arguments)
{
    QList<XFile> files;
    const QVariantList list = arguments.toMap().value(u"files"_s).toList();
    for (const QVariant &entry : list) {
        const QString path = entry.toMap().value(u"path"_s).toString();
        if (!path.isEmpty())
            files.append(XFile {path});
    }
    return files;
}

} // namespace

FileDropChannel::FileDropChannel(Messenger *messenger)
    : QObject(messenger)
    , _messenger(messenger)
{
    // of() looks the channel up by this name, so the two strings must stay equal.
    setObjectName(u"FileDropChannel"_s);
    QPointer<FileDropChannel> self(this);
    messenger->setHandler(
        ChannelSide::application, dropChannel, [self](const MethodCall &call, MethodReply reply) {
            // The handler is not removed with the channel, so it may be called once the channel is
            // gone; self is then null.
            if (!self) {
                reply.notImplemented();
                return;
            }
            if (call.method == u"entered"_s)
                Q_EMIT self->entered();
            else if (call.method == u"exited"_s)
                Q_EMIT self->exited();
            else if (call.method == u"dropped"_s)
                Q_EMIT self->dropped(filesOf(call.arguments));
            else {
                reply.notImplemented();
                return;
            }
            reply.success();
        });
}

FileDropChannel *FileDropChannel::of(Messenger *messenger)
{
    if (!messenger)
        return nullptr;
    if (auto *existing
        = messenger->findChild<FileDropChannel *>(u"FileDropChannel"_s, Qt::FindDirectChildrenOnly))
        return existing;
    return new FileDropChannel(messenger);
}

void FileDropChannel::chooseFiles(QObject *context, std::function<void(QList<XFile>)> onChosen)
{
    const QVariantMap workbooks {
        {u"label"_s, u"Spreadsheets"_s}, {u"extensions"_s, QStringList {u"xlsx"_s, u"json"_s}}};
    const QVariantMap arguments {{u"acceptedTypeGroups"_s, QVariantList {workbooks}}};
    QPointer<QObject> alive(context);
    _messenger->send(ChannelSide::platform, fileSelectorChannel,
        MethodCall {u"openFiles"_s, arguments},
        [alive, onChosen = std::move(onChosen)](const MethodResult &result) {
            if (!alive)
                return;
            QList<XFile> files;
            if (result.isSuccess()) {
                for (const QVariant &path : result.value().toList())
                    files.append(XFile {path.toString()});
            } else {
                qCWarning(lcImportedFiles)
                    << "the file selector did not answer:" << result.errorCode();
            }
            // Also reached after a failed answer, with an empty list, so the caller hears of
            // either outcome.
            onChosen(std::move(files));
        });
}
