/*
 * Works on an attachment list that its owner holds: reading goes through one callback, and a
 * change is made on a copy, handed to the save callback and then announced to listeners. An upload
 * reads a local file, sends it through an exchangeable function, and ends in either a new
 * attachment or an error key. Stored addresses are resolved against the server and refused outside
 * its files folder; the picture path and the EXIF reading both depend on that check.
 */
#include "qor_attachments/attachments_model.h"

#include "qor_attachments/exif_diagnostics.h"

#include <qor_attachment_logic/attachment_logic.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace qor_attachments {

namespace {

// Only the wrong file format has a message of its own; any other code gets the general one.
QString errorKey(const QString &code)
{
    if (code == incorrectFileFormatError)
        return AttachmentsModel::incorrectFileFormatKey.toString();
    return AttachmentsModel::uploadFailedKey.toString();
}

// The server's address as a folder, so resolving a path against it keeps the server's own
// path instead of replacing its last part.
QUrl asFolder(QUrl url)
{
    // With "/api" as the path, "files/a1" would resolve to "/files/a1"; with "/api/" it becomes
    // "/api/files/a1".
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

} // namespace

AttachmentAddresses AttachmentAddresses::fromPreferences()
{
    const QorSharedPreferences preferences;
    return {QUrl(preferences.getBaseEnv()), preferences.cloudStorageAddress()};
}

// An empty upload function is replaced by uploadFile, so _upload can be called without a check.
AttachmentsModel::AttachmentsModel(AttachmentList attachmentList, Save save, CanEdit canEdit,
    QString sessionToken, QString profileId, AttachmentAddresses addresses, Upload upload,
    QObject *parent)
    : ChangeNotifier(parent)
    , attachmentList(std::move(attachmentList))
    , save(std::move(save))
    , canEdit(std::move(canEdit))
    , sessionToken(std::move(sessionToken))
    , profileId(std::move(profileId))
    , _addresses(std::move(addresses))
    , _upload(upload ? std::move(upload) : Upload(&uploadFile))
    , _diagnostics(std::make_unique<ExifDiagnostics>())
{ }

AttachmentsModel::~AttachmentsModel() = default;

QList<Attachment> AttachmentsModel::attachments() const
{
    return attachmentList();
}

// The caller learns the outcome from the list or from uploadError, not from the task. The path is
// taken by value because the coroutine can outlive the call.
QCoro::Task<> AttachmentsModel::createAttachment(QString filePath)
{
    QPointer<AttachmentsModel> self(this);
    // The file name alone: a full path would tell the service where the user keeps files.
    const QString name = QFileInfo(filePath).fileName();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        setUploadError(fileUnreadableKey.toString());
        co_return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    auto upload = _upload(name, bytes, sessionToken);
    const Result<Attachment> result = co_await std::move(upload);
    // The model may have been destroyed or disposed of during the upload. Its members must not be
    // touched before this check, and the result is then dropped.
    if (!self || isDisposed())
        co_return;
    if (!result.ok()) {
        setUploadError(errorKey(result.error()));
        co_return;
    }
    // Cleared without a notification of its own, because addAttachment notifies and listeners then
    // see both changes at once.
    _uploadError.clear();
    addAttachment(Attachment::withOwnerId(result.value(), profileId));
}

void AttachmentsModel::addAttachment(const Attachment &attachment)
{
    QList<Attachment> list = attachmentList();
    list.append(attachment);
    // Saved before notifying, because listeners read the list again through attachmentList.
    save(list);
    notifyListeners();
}

// Removes the first entry with this id. An unknown id neither saves nor notifies.
void AttachmentsModel::removeAttachment(const QString &id)
{
    QList<Attachment> list = attachmentList();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].id() == id) {
            list.removeAt(i);
            save(list);
            notifyListeners();
            return;
        }
    }
}

// Returns an empty URL for an address it refuses. For a server without a path of its own,
// "/files/a1" loses its slash and resolves to the path "/files/a1" on that server.
QUrl AttachmentsModel::buildAttachmentUri(const Attachment &attachment) const
{
    QString stored = attachment.url();
    const QString &storage = _addresses.cloudStorage;
    // The storage prefix is exchanged for the server's folder: with S as the storage address,
    // "S/a1" becomes "files/a1".
    if (!storage.isEmpty() && stored.startsWith(storage))
        stored = u"files"_s + stored.mid(storage.size());

    const QUrl path(stored, QUrl::StrictMode);
    // A full address, or one that starts with two slashes and a host, would replace the server in
    // the resolution.
    if (stored.isEmpty() || !path.isValid() || !path.isRelative() || !path.authority().isEmpty())
        return {};
    // Relative to the server's folder, also when stored with a leading slash.
    QUrl relative = path;
    QString relativePath = relative.path();
    // A leading slash would start at the root of the host and lose the server's own path, such as
    // "/api/".
    while (relativePath.startsWith(u'/'))
        relativePath.remove(0, 1);
    relative.setPath(relativePath);

    const QUrl base = asFolder(_addresses.server);
    const QUrl resolved = base.resolved(relative);
    const QString filesRoot = base.path() + u"files/"_s;
    // Compared after the resolution, which folds parent steps: "files/../x" ends outside the files
    // folder and fails here.
    if (resolved.scheme() != base.scheme() || resolved.authority() != base.authority()
        || !resolved.path().startsWith(filesRoot))
        return {};
    // Encoded dots are left alone by the resolution but a server may still decode them.
    const QStringList segments = resolved.path(QUrl::FullyDecoded).split(u'/');
    if (segments.contains(u".."_s) || segments.contains(u"."_s))
        return {};
    return resolved;
}

// Cuts the server's folder off the resolved address, which leaves a path such as "files/a1". Both
// strings are encoded the same way, otherwise the prefix might not match.
QString AttachmentsModel::imagePath(const Attachment &attachment) const
{
    const QUrl uri = buildAttachmentUri(attachment);
    if (uri.isEmpty())
        return {};
    const QString folder = asFolder(_addresses.server).toString(QUrl::FullyEncoded);
    const QString full = uri.toString(QUrl::FullyEncoded);
    return full.startsWith(folder) ? full.mid(folder.size()) : QString();
}

QCoro::Task<> AttachmentsModel::read(Attachment attachment)
{
    if (!_diagnostics->isEnabled())
        co_return;
    // Keyed by id so a tile made anew for the same attachment does not fetch it again.
    const QString key = attachment.id().isEmpty() ? attachment.url() : attachment.id();
    if (_readAttachments.contains(key))
        co_return;
    // Marked before the download, so a second call during it returns at once. A failed or refused
    // read stays marked and is not tried again by this model.
    _readAttachments.insert(key);
    const QUrl uri = buildAttachmentUri(attachment);
    if (uri.isEmpty())
        co_return;
    co_await _diagnostics->read(uri);
}

void AttachmentsModel::setUploadError(const QString &error)
{
    _uploadError = error;
    notifyListeners();
}

} // namespace qor_attachments
