#pragma once

#include <qor_attachments/attachments_model.h>
#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace qor_attachments {
class QorAttachmentButtons;
class QorAttachmentList;
} // namespace qor_attachments

namespace qor_editors {
class EditorCard;
class QorEditorModel;
} // namespace qor_editors

namespace qor_editor_parts {

class AttachmentUploads;

/// The editor's attachment element: the attachment list and the buttons that add a file. On its
/// first build it makes the attachments model over the editor's attachment field, with the
/// session's token and profile, publishes it to its own subtree and ends it when it goes; later
/// builds keep that model. An upload still running when the view goes keeps the model until it
/// has landed, and whether the editor refused its list shows on the view that stands then.
class DetailAttachments final : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto notAttachedKey = "error.attachment_not_attached_editing_ended";

    /// `upload` replaces the service's upload (tests); empty keeps it.
    explicit DetailAttachments(EditorElements element,
        qor_attachments::AttachmentsModel::Upload upload = {}, QWidget *parent = nullptr);
    ~DetailAttachments() override;
    Q_DISABLE_COPY_MOVE(DetailAttachments)

    void refresh();

    [[nodiscard]] EditorElements element() const { return _element; }
    [[nodiscard]] qor_attachments::AttachmentsModel *model() const { return _model.get(); }
    [[nodiscard]] qor_editors::EditorCard *card() const { return _card; }
    [[nodiscard]] qor_attachments::QorAttachmentList *list() const { return _list; }
    [[nodiscard]] qor_attachments::QorAttachmentButtons *buttons() const { return _buttons; }
    /// Says when a file finished uploading after editing had ended and could not be attached;
    /// hidden otherwise.
    [[nodiscard]] QLabel *notAttachedLabel() const { return _notAttached; }

private:
    void makeModel();
    void build();
    void showNotAttached();

    const EditorElements _element;
    const qor_attachments::AttachmentsModel::Upload _upload;
    QPointer<qor_editors::QorEditorModel> _editor;
    QPointer<AttachmentUploads> _uploads;
    std::unique_ptr<qor_attachments::AttachmentsModel> _model;
    qor_editors::EditorCard *_card = nullptr;
    qor_attachments::QorAttachmentList *_list = nullptr;
    qor_attachments::QorAttachmentButtons *_buttons = nullptr;
    QLabel *_notAttached = nullptr;
};

} // namespace qor_editor_parts
