#include "attachment_uploads_p.h"

#include <qor_attachments/attachments_model.h>
#include <qor_editors/notifier.h>

namespace qor_editor_parts {

AttachmentUploads *AttachmentUploads::of(qor_editors::QorEditorModel *editor)
{
    if (!editor)
        return nullptr;
    if (auto *found = editor->findChild<AttachmentUploads *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new AttachmentUploads(editor);
}

AttachmentUploads::AttachmentUploads(QObject *parent)
    : QObject(parent)
{ }

AttachmentUploads::~AttachmentUploads()
{
    for (auto &model : _kept)
        model->dispose();
}

void AttachmentUploads::ended()
{
    if (_pending > 0)
        --_pending;
    if (_pending > 0 || _kept.empty())
        return;
    // The last upload has only just returned through its model: end the kept ones on the next
    // turn, once no frame of theirs is on the stack.
    for (auto &model : _kept) {
        model->dispose();
        model.release()->deleteLater();
    }
    _kept.clear();
}

void AttachmentUploads::keep(std::unique_ptr<qor_attachments::AttachmentsModel> model)
{
    if (model)
        _kept.push_back(std::move(model));
}

void AttachmentUploads::setNotAttached(bool value)
{
    if (value == _notAttached)
        return;
    _notAttached = value;
    Q_EMIT changed();
}

} // namespace qor_editor_parts
