/*
 * Shows an editor's attachments with the buttons that add files, and keeps uploads working when
 * the view is replaced. A chosen file goes through attachThrough() to the model, whose save
 * callback, saveTo(), writes the new list to the editor and reads it back to see whether it was
 * taken. The outcome and the number of running uploads are held by AttachmentUploads, a child of
 * the editor model, so a later view of the same editor can still show them. refresh() creates the
 * parts in order of need: editor, uploads, model, card.
 */
#include "qor_editor_parts/detail_attachments.h"

#include "attachment_uploads_p.h"
#include "view_support_p.h"

#include <qor_attachments/attachment_buttons.h>
#include <qor_attachments/attachment_list.h>
#include <qor_auth_client/authentication.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qor_attachments::AttachmentAddresses;
using qor_attachments::AttachmentsModel;
using qor_attachments::QorAttachmentButtons;
using qor_attachments::QorAttachmentList;
using qor_editors::EditorCard;
using qor_editors::QorEditorModel;

namespace qor_editor_parts {

namespace {

// The arguments are taken by value because the coroutine outlives the call that started it.
// began() and ended() bracket the wait, and the view's destructor relies on that count to decide
// whether the model may be ended. A model that is already gone returns before anything is counted.
QCoro::Task<> attachThrough(
    QPointer<AttachmentsModel> model, QPointer<AttachmentUploads> uploads, XFile file)
{
    if (!model)
        co_return;
    if (uploads)
        uploads->began();
    co_await model->createAttachment(file.path);
    if (uploads)
        uploads->ended();
}

// Compares ids only, in order. Lists of different length differ, the same ids in another order
// differ too, and two empty lists are equal.
bool sameAttachments(const QList<Attachment> &a, const QList<Attachment> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const Attachment &x, const Attachment &y) { return x.id() == y.id(); });
}

// Whether the editor accepted the list is found by reading the field back. If three attachments
// are handed over and the field still holds two, `taken` is false and the notice appears; the next
// list that is accepted clears it again.
void saveTo(QPointer<QorEditorModel> editor, EditorElements element,
    QPointer<AttachmentUploads> uploads, const QList<Attachment> &list)
{
    if (!editor)
        return;
    editor->setFieldValue(element, EditFields::attachments, list);
    // The shipment takes no attachments once editing has ended; an upload that finished after
    // that must not vanish without a word.
    const bool taken = sameAttachments(editor->getFieldAttachmentData(element), list);
    if (!taken)
        qCInfo(lcEditorParts) << "an attachment list arrived after editing had ended";
    if (uploads)
        uploads->setNotAttached(!taken);
}

} // namespace

DetailAttachments::DetailAttachments(
    EditorElements element, AttachmentsModel::Upload upload, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _upload(std::move(upload))
{
    // The refresh() at the end of the constructor may find no editor yet. This second try runs
    // once the view has its place, and does nothing if the first one succeeded.
    Scope::onPlaced(this, [this] {
        if (!_editor)
            refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    refresh();
}

// The count covers all uploads of this editor, so the model is handed over while any of them runs,
// even one started from an earlier view. AttachmentUploads then disposes of it. If the editor has
// gone, and the uploads with it, the model is ended here.
DetailAttachments::~DetailAttachments()
{
    if (!_model)
        return;
    if (_uploads && _uploads->pending() > 0) {
        _uploads->keep(std::move(_model));
        return;
    }
    _model->dispose();
}

// Can be called repeatedly. Until an editor is found it returns early, and the model, card, list,
// buttons and label stay null.
void DetailAttachments::refresh()
{
    if (!_editor)
        _editor = Scope::watch<QorEditorModel>(this, &DetailAttachments::refresh);
    if (!_editor)
        return;
    // Connecting inside this check keeps it to one connection, however often refresh() runs.
    if (!_uploads) {
        _uploads = AttachmentUploads::of(_editor);
        connect(_uploads, &AttachmentUploads::changed, this, &DetailAttachments::showNotAttached);
    }
    if (!_model)
        makeModel();
    if (!_card)
        build();
    _card->setTitle(translateIn(this, u"attachments.header_title"_s, true));
    // Files are added only while the editor lets the attachments be edited; an upload that was
    // started then still lands (or says why not) when it ends after editing has.
    _buttons->setEnabled(_model->canEdit());
    _buttons->refresh();
    _list->refresh();
    showNotAttached();
}

// Reads the flag from the shared uploads, so a new view shows a refusal that happened while its
// predecessor stood. The label must exist, so build() has to come first.
void DetailAttachments::showNotAttached()
{
    const bool show = _uploads && _uploads->notAttached();
    _notAttached->setText(
        show ? translateIn(this, QString::fromLatin1(notAttachedKey), true) : QString());
    _notAttached->setVisible(show);
}

// Token and profile id are read once, as refresh() makes a model only when there is none. Without
// a session both stay empty.
void DetailAttachments::makeModel()
{
    QString token;
    QString profileId;
    if (const auto *auth = Scope::find<AuthModel>(this)) {
        token = auth->sessionToken();
        profileId = auth->userProfile().id();
    }
    QPointer<QorEditorModel> editor = _editor;
    QPointer<AttachmentUploads> uploads = _uploads;
    const EditorElements element = _element;
    // The callbacks reach the editor, not this view: they may run after the view has gone.
    _model = std::make_unique<AttachmentsModel>(
        [editor, element] {
            return editor ? editor->getFieldAttachmentData(element) : QList<Attachment>();
        },
        [editor, element, uploads](
            const QList<Attachment> &list) { saveTo(editor, element, uploads, list); },
        [editor, element] {
            return editor && editor->isEditingField(element, EditFields::attachments);
        },
        token, profileId, AttachmentAddresses::fromPreferences(), _upload);
    // Publishes a plain pointer; ownership stays with this view until the destructor hands the
    // model over or ends it.
    Scope::of(this)->publish<AttachmentsModel>(_model.get());
}

void DetailAttachments::build()
{
    _list = new QorAttachmentList;
    // A guarded pointer, so the button's callback neither keeps the model alive nor reaches one
    // that has been deleted.
    QPointer<AttachmentsModel> model = _model.get();
    QPointer<AttachmentUploads> uploads = _uploads;
    _buttons = new QorAttachmentButtons(
        [model, uploads](XFile file) { return attachThrough(model, uploads, std::move(file)); });
    auto *buttonsBox = new QWidget;
    auto *buttonsLayout = new QVBoxLayout(buttonsBox);
    buttonsLayout->setContentsMargins(0, 10, 0, 0);
    buttonsLayout->setSpacing(6);
    buttonsLayout->addWidget(_buttons);
    _notAttached = new QLabel;
    _notAttached->setWordWrap(true);
    // A hidden label takes no room in the layout, so the card has no gap under the buttons until
    // there is something to say.
    _notAttached->setVisible(false);
    const AppTheme &theme = currentTheme(this);
    QPalette palette = _notAttached->palette();
    palette.setColor(QPalette::WindowText, theme.colorScheme.error);
    _notAttached->setPalette(palette);
    buttonsLayout->addWidget(_notAttached);
    _card = new EditorCard({_list, buttonsBox}, nullptr, false, {}, this);
    layout()->addWidget(_card);
}

} // namespace qor_editor_parts
