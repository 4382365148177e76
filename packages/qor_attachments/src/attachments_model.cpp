#include "qor_attachments/attachments_model.h"

#include <qor_attachment_logic/attachment_logic.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

namespace qor_attachments {

namespace {

QString errorText(const QString &code)
{
    if (code == incorrectFileFormatError)
        return u"The file was not accepted: attach a picture or a PDF document that is not too "
               "large."_s;
    return u"The file could not be uploaded. Check the connection and try again."_s;
}

// The server's address as a folder, so resolving a path against it keeps the server's own
// path instead of replacing its last part.
QUrl asFolder(QUrl url)
{
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

} // namespace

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
{ }

AttachmentsModel::~AttachmentsModel() = default;

QList<Attachment> AttachmentsModel::attachments() const
{
    return attachmentList();
}

QCoro::Task<> AttachmentsModel::createAttachment(QString filePath)
{
    QPointer<AttachmentsModel> self(this);
    // The file name alone: a full path would tell the service where the user keeps files.
    const QString name = QFileInfo(filePath).fileName();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        setUploadError(u"The file could not be read."_s);
        co_return;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    auto upload = _upload(name, bytes, sessionToken);
    const Result<Attachment> result = co_await std::move(upload);
    if (!self || isDisposed())
        co_return;
    if (!result.ok()) {
        setUploadError(errorText(result.error()));
        co_return;
    }
    _uploadError.clear();
    addAttachment(Attachment::withOwnerId(result.value(), profileId));
}

void AttachmentsModel::addAttachment(const Attachment &attachment)
{
    QList<Attachment> list = attachmentList();
    list.append(attachment);
    save(list);
    notifyListeners();
}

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

QUrl AttachmentsModel::buildAttachmentUri(const Attachment &attachment) const
{
    QString stored = attachment.url();
    const QString &storage = _addresses.cloudStorage;
    if (!storage.isEmpty() && stored.startsWith(storage))
        stored = u"files"_s + stored.mid(storage.size());

    const QUrl path(stored, QUrl::StrictMode);
    if (stored.isEmpty() || !path.isValid() || !path.isRelative() || !path.authority().isEmpty())
        return {};
    // Relative to the server's folder, also when stored with a leading slash.
    QUrl relative = path;
    QString relativePath = relative.path();
    while (relativePath.startsWith(u'/'))
        relativePath.remove(0, 1);
    relative.setPath(relativePath);

    const QUrl base = asFolder(_addresses.server);
    const QUrl resolved = base.resolved(relative);
    const QString filesRoot = base.path() + u"files/"_s;
    if (resolved.scheme() != base.scheme() || resolved.authority() != base.authority()
        || !resolved.path().startsWith(filesRoot))
        return {};
    // Encoded dots are left alone by the resolution but a server may still decode them.
    const QStringList segments = resolved.path(QUrl::FullyDecoded).split(u'/');
    if (segments.contains(u".."_s) || segments.contains(u"."_s))
        return {};
    return resolved;
}

void AttachmentsModel::setUploadError(const QString &error)
{
    _uploadError = error;
    notifyListeners();
}

} // namespace qor_attachments
