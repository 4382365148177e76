#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

namespace qor_attachments {
class AttachmentsModel;
} // namespace qor_attachments

namespace qor_editors {
class QorEditorModel;
} // namespace qor_editors

namespace qor_editor_parts {

/// The uploads of one editor's attachment element, kept with the editor model rather than with
/// the element view: a new action key remakes the view (an added attachment or the end of
/// editing does), and an upload still on its way must then neither be dropped with the old
/// view's model nor have its outcome shown on a view nobody sees.
class AttachmentUploads final : public QObject
{
    Q_OBJECT
public:
    /// The editor's uploads, made on first use as a child of the editor model.
    [[nodiscard]] static AttachmentUploads *of(qor_editors::QorEditorModel *editor);

    ~AttachmentUploads() override;
    Q_DISABLE_COPY_MOVE(AttachmentUploads)

    void began() { ++_pending; }
    void ended();
    [[nodiscard]] int pending() const { return _pending; }

    /// Keeps the model of a view that went while an upload of it runs; it ends after the last.
    void keep(std::unique_ptr<qor_attachments::AttachmentsModel> model);

    /// Whether the last list an upload handed over was refused because editing had ended.
    [[nodiscard]] bool notAttached() const { return _notAttached; }
    void setNotAttached(bool value);

Q_SIGNALS:
    void changed();

private:
    explicit AttachmentUploads(QObject *parent);

    int _pending = 0;
    bool _notAttached = false;
    std::vector<std::unique_ptr<qor_attachments::AttachmentsModel>> _kept;
};

} // namespace qor_editor_parts
