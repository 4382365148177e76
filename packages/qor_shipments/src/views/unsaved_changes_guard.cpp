/*
 * Asks before edits to a shipment are lost, either when the watched widget closes or when a page
 * is left. The event filter handles closing and settleBeforeLeaving() handles leaving; both
 * collect the edited models below a widget, ask for save, discard or cancel, and save through
 * saveAll(). A close event cannot wait for a coroutine, so the close is refused first and repeated
 * after a successful save, while _saving turns down further closes.
 */
#include "qor_shipments/unsaved_changes_guard.h"

#include "../shipments_log_p.h"

#include <qor_shipments/shipment_detail_model.h>
#include <qor_shipments/transaction_detail.h>

#include <qor_core_support/detach.h>

#include <QCloseEvent>
#include <QMessageBox>

#include <QCoro/QCoroTask>

using namespace Qt::StringLiterals;

namespace qor_shipments {

namespace {

// Blocks in a nested event loop until answered. The flag changes only the wording, and Escape
// counts as cancel, which keeps the edits and stays.
UnsavedChangesGuard::Answer askWithDialog(QWidget *parent, bool closing)
{
    QMessageBox box(QMessageBox::Warning, u"Unsaved changes"_s,
        u"The shipment has changes that are not saved."_s,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(
        closing ? u"Save them before closing?"_s : u"Save them before leaving?"_s);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return UnsavedChangesGuard::Answer::save;
    case QMessageBox::Discard:
        return UnsavedChangesGuard::Answer::discard;
    default:
        return UnsavedChangesGuard::Answer::cancel;
    }
}

// Saves each model in turn; true once every one saved without an error.
QCoro::Task<bool> saveAll(QList<QPointer<ShipmentDetailModel>> models)
{
    // The first model that fails ends the run: those before it are already stored, those after it
    // are not tried. An empty list gives true.
    for (const QPointer<ShipmentDetailModel> &model : models) {
        if (!model)
            co_return false;
        auto save = model->executeAction(TransactionActions::save, nullptr);
        co_await std::move(save);
        // That the action ended does not prove a save. The model may have gone during the wait,
        // may report an error, or may still hold changes.
        if (!model || model->hasError() || model->hasChanges())
            co_return false;
    }
    co_return true;
}

} // namespace

UnsavedChangesGuard::UnsavedChangesGuard(QWidget *watched)
    : QObject(watched)
    , _watched(watched)
{
    // The guard is also a child of the widget it filters, which ends it with that widget and is
    // how watching() finds it.
    watched->installEventFilter(this);
}

UnsavedChangesGuard::~UnsavedChangesGuard() = default;

QList<ShipmentDetailModel *> UnsavedChangesGuard::unsavedShipments(QWidget *root)
{
    QList<ShipmentDetailModel *> models;
    if (!root)
        return models;
    // This searches all descendants but not root itself. A model shown by two details is listed
    // once, so it is not saved twice.
    for (auto *detail : root->findChildren<QorTransactionDetail *>()) {
        ShipmentDetailModel *model = detail->model();
        if (model && !model->isDisposed() && model->isEditing() && model->hasChanges()
            && !models.contains(model))
            models.append(model);
    }
    return models;
}

bool UnsavedChangesGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _watched || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    if (_saving) {
        // A save is on its way; the window closes once it has ended well.
        event->ignore();
        return true;
    }
    const QList<ShipmentDetailModel *> unsaved = unsavedShipments(_watched);
    if (unsaved.isEmpty())
        return QObject::eventFilter(watched, event);
    switch (ask(_watched, true)) {
    case Answer::discard:
        // Closing leaves the edited models as they are, whereas leaving a page runs their cancel
        // action.
        return QObject::eventFilter(watched, event);
    case Answer::save:
        saveThenClose(unsaved);
        break;
    case Answer::cancel:
        break;
    }
    event->ignore();
    return true;
}

UnsavedChangesGuard::Answer UnsavedChangesGuard::ask(QWidget *parent, bool closing) const
{
    // A question that has been set replaces the dialog, and is not told whether a close or a leave
    // is asked about.
    return _question ? _question(parent) : askWithDialog(parent, closing);
}

UnsavedChangesGuard *UnsavedChangesGuard::watching(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        // Only direct children are looked at on each level, so a guard further down another branch
        // is not picked up; the nearest one upwards wins.
        if (auto *guard
            = w->findChild<UnsavedChangesGuard *>(QString(), Qt::FindDirectChildrenOnly))
            return guard;
    }
    return nullptr;
}

QCoro::Task<bool> UnsavedChangesGuard::settleBeforeLeaving(QWidget *root)
{
    const QList<ShipmentDetailModel *> unsaved = unsavedShipments(root);
    if (unsaved.isEmpty())
        co_return true;
    const UnsavedChangesGuard *guard = watching(root);
    const Answer answer = guard ? guard->ask(root, false) : askWithDialog(root, false);
    // Models may be destroyed during the awaits below, so the raw pointers become guarded ones
    // before the first of them.
    QList<QPointer<ShipmentDetailModel>> models;
    for (ShipmentDetailModel *model : unsaved)
        models.append(model);
    switch (answer) {
    case Answer::cancel:
        co_return false;
    case Answer::discard:
        // The editors go back to the stored shipments, as their own cancel does, so nothing
        // of the edits is left behind should the way out keep them.
        for (const QPointer<ShipmentDetailModel> &model : models) {
            // A model that has gone has no edits to take back and is skipped, while saveAll()
            // counts it as a failure.
            if (!model)
                continue;
            auto cancel = model->executeAction(TransactionActions::cancel, nullptr);
            co_await std::move(cancel);
        }
        co_return true;
    case Answer::save: {
        auto saving = saveAll(std::move(models));
        co_return co_await std::move(saving);
    }
    }
    co_return false;
}

void UnsavedChangesGuard::saveThenClose(QList<ShipmentDetailModel *> models)
{
    // Set before the coroutine starts, because it may run to its end without suspending, and a
    // flag set afterwards would then stay on.
    _saving = true;
    QList<QPointer<ShipmentDetailModel>> watched;
    for (ShipmentDetailModel *model : models)
        watched.append(model);
    QPointer<UnsavedChangesGuard> self(this);
    // The lambda captures nothing and takes its data as parameters: those are moved into the
    // coroutine's frame, while captures would live in the lambda object, which is gone when this
    // function returns.
    auto run = [](QPointer<UnsavedChangesGuard> self,
                   QList<QPointer<ShipmentDetailModel>> watched) -> QCoro::Task<> {
        auto saving = saveAll(std::move(watched));
        const bool saved = co_await std::move(saving);
        if (!self)
            co_return;
        // Cleared before the close is repeated, since that close passes through eventFilter()
        // again and would be turned down while the flag is set.
        self->_saving = false;
        // The close that asked was turned down; it is made again now that nothing is lost.
        if (saved && self->_watched)
            self->_watched->window()->close();
    };
    // An exception skips the reset inside the coroutine, so the flag is cleared here too;
    // otherwise each later close would be refused.
    detach(run(self, std::move(watched)), [self](std::exception_ptr) {
        qCWarning(lcShipments) << "saving before closing failed";
        if (self)
            self->_saving = false;
    });
}

} // namespace qor_shipments
