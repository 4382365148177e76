#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_core_support/result.h>
#include <qor_entities/attachment.h>

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace qor_attachments {

/// Where attachment images are fetched from. Images are served under "files/" of the server;
/// older attachments may still carry an address of the cloud storage account instead, which
/// stands for that same folder.
struct AttachmentAddresses
{
    QUrl server;
    QString cloudStorage;

    /// The stored server address and the deployment's cloud storage address.
    [[nodiscard]] static AttachmentAddresses fromPreferences();
};

class ExifDiagnostics;

/// The attachment list of the transaction in the shipment editor. It keeps no list of its own:
/// the host answers the current list and receives every changed list whole, followed by one
/// notification.
class AttachmentsModel : public ChangeNotifier
{
    Q_OBJECT
public:
    using AttachmentList = std::function<QList<Attachment>()>;
    using Save = std::function<void(const QList<Attachment> &)>;
    using CanEdit = std::function<bool()>;
    /// Uploads a file (name, bytes, session token); by default the service's upload.
    using Upload = std::function<QCoro::Task<Result<Attachment>>(QString, QByteArray, QString)>;

    AttachmentsModel(AttachmentList attachmentList, Save save, CanEdit canEdit,
        QString sessionToken, QString profileId, AttachmentAddresses addresses, Upload upload = {},
        QObject *parent = nullptr);
    ~AttachmentsModel() override;
    Q_DISABLE_COPY_MOVE(AttachmentsModel)

    const AttachmentList attachmentList;
    const Save save;
    const CanEdit canEdit;
    const QString sessionToken;
    /// Stored as the owner of every attachment this model adds.
    const QString profileId;

    [[nodiscard]] QList<Attachment> attachments() const;

    /// Uploads the file at `filePath` under its file name alone and adds the attachment the
    /// service made of it. Never raises: when the file cannot be read or the upload fails,
    /// nothing is added and uploadError() says what went wrong.
    [[nodiscard]] QCoro::Task<> createAttachment(QString filePath);
    void addAttachment(const Attachment &attachment);
    /// Removes the first attachment with `id`; an id not in the list changes nothing.
    void removeAttachment(const QString &id);

    /// The address of the attachment's image under the server's files, or an empty address
    /// when the stored address leads anywhere else (another host or scheme, a path outside
    /// the files), so a tampered record cannot make the application fetch from elsewhere.
    [[nodiscard]] QUrl buildAttachmentUri(const Attachment &attachment) const;

    /// The image's path relative to the server's address, as the image views take it; empty
    /// when buildAttachmentUri() refuses the stored address.
    [[nodiscard]] QString imagePath(const Attachment &attachment) const;

    /// The translation key of what went wrong with the last file that could not be added
    /// (one of the keys below); empty once a file has been added since.
    [[nodiscard]] const QString &uploadError() const { return _uploadError; }
    static constexpr QStringView fileUnreadableKey = u"error.attachment_file_unreadable";
    static constexpr QStringView incorrectFileFormatKey = u"error.attachment_incorrect_file_format";
    static constexpr QStringView uploadFailedKey = u"error.attachment_upload_failed";

    /// Logs the EXIF tags of the attachment's image for a developer. Each attachment is read
    /// once for the model's life, and only while the diagnostics are on.
    [[nodiscard]] QCoro::Task<> read(Attachment attachment);
    [[nodiscard]] ExifDiagnostics &diagnostics() const { return *_diagnostics; }

private:
    void setUploadError(const QString &error);

    AttachmentAddresses _addresses;
    Upload _upload;
    QString _uploadError;
    std::unique_ptr<ExifDiagnostics> _diagnostics;
    QSet<QString> _readAttachments;
};

} // namespace qor_attachments
