#pragma once

#include <qor_entities/attachment.h>

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class ElidingLabel;
class QToolButton;
class QVBoxLayout;

namespace qor_attachments {

class AttachmentsModel;

/// One attachment on a white tile: its name, which opens the picture full screen, where it
/// was taken (a link to the map) and when it was uploaded, and a delete button while the
/// editor lets the attachments be edited. Reads the AttachmentsModel published above it.
class QorAttachment final : public QWidget
{
    Q_OBJECT
public:
    explicit QorAttachment(const Attachment &attachment, QWidget *parent = nullptr);
    ~QorAttachment() override;
    Q_DISABLE_COPY_MOVE(QorAttachment)

    [[nodiscard]] const Attachment &attachment() const { return _attachment; }
    [[nodiscard]] QToolButton *deleteButton() const { return _delete; }
    [[nodiscard]] ElidingLabel *nameLabel() const { return _name; }
    [[nodiscard]] ElidingLabel *locationLabel() const { return _location; }
    [[nodiscard]] ElidingLabel *timeLabel() const { return _time; }

    /// The upload time as the tile shows it, in local time: "05-03-24 14:07".
    [[nodiscard]] static QString uploadTimeText(const Attachment &attachment);

    void refresh();
    /// Opens the picture full screen on the navigator above the tile.
    void openMedia();
    /// Opens the map service's page of the attachment's position.
    void openLocation();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void findModel();

    Attachment _attachment;
    QPointer<AttachmentsModel> _model;
    bool _readStarted = false;

    ElidingLabel *_fileNameTitle = nullptr;
    QToolButton *_delete = nullptr;
    ElidingLabel *_name = nullptr;
    ElidingLabel *_locationTitle = nullptr;
    ElidingLabel *_location = nullptr;
    ElidingLabel *_timeTitle = nullptr;
    ElidingLabel *_time = nullptr;
};

/// The attachments of the AttachmentsModel published above it, one tile each in list order,
/// and the reason the last file could not be added.
class QorAttachmentList final : public QWidget
{
    Q_OBJECT
public:
    explicit QorAttachmentList(QWidget *parent = nullptr);
    ~QorAttachmentList() override;
    Q_DISABLE_COPY_MOVE(QorAttachmentList)

    [[nodiscard]] QList<QorAttachment *> tiles() const;
    /// The upload error line; hidden while there is none.
    [[nodiscard]] ElidingLabel *errorLabel() const { return _error; }

    void refresh();

private:
    void findModel();

    QPointer<AttachmentsModel> _model;
    QMetaObject::Connection _modelConnection;
    ElidingLabel *_error = nullptr;
    QVBoxLayout *_tilesLayout = nullptr;
    std::vector<QPointer<QorAttachment>> _tiles;
};

} // namespace qor_attachments
