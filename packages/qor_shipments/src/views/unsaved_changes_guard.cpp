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

UnsavedChangesGuard::Answer askWithDialog(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, u"Unsaved changes"_s,
        u"The shipment has changes that are not saved."_s,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setInformativeText(u"Save them before closing?"_s);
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
    for (const QPointer<ShipmentDetailModel> &model : models) {
        if (!model)
            co_return false;
        auto save = model->executeAction(TransactionActions::save, nullptr);
        co_await std::move(save);
        if (!model || model->hasError() || model->hasChanges())
            co_return false;
    }
    co_return true;
}

} // namespace

UnsavedChangesGuard::UnsavedChangesGuard(QWidget *watched)
    : QObject(watched)
    , _watched(watched)
    , _question(&askWithDialog)
{
    watched->installEventFilter(this);
}

UnsavedChangesGuard::~UnsavedChangesGuard() = default;

QList<ShipmentDetailModel *> UnsavedChangesGuard::unsavedShipments(QWidget *root)
{
    QList<ShipmentDetailModel *> models;
    if (!root)
        return models;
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
    switch (_question(_watched)) {
    case Answer::discard:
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

void UnsavedChangesGuard::saveThenClose(QList<ShipmentDetailModel *> models)
{
    _saving = true;
    QList<QPointer<ShipmentDetailModel>> watched;
    for (ShipmentDetailModel *model : models)
        watched.append(model);
    QPointer<UnsavedChangesGuard> self(this);
    auto run = [](QPointer<UnsavedChangesGuard> self,
                   QList<QPointer<ShipmentDetailModel>> watched) -> QCoro::Task<> {
        auto saving = saveAll(std::move(watched));
        const bool saved = co_await std::move(saving);
        if (!self)
            co_return;
        self->_saving = false;
        // The close that asked was turned down; it is made again now that nothing is lost.
        if (saved && self->_watched)
            self->_watched->window()->close();
    };
    detach(run(self, std::move(watched)), [self](std::exception_ptr) {
        qCWarning(lcShipments) << "saving before closing failed";
        if (self)
            self->_saving = false;
    });
}

} // namespace qor_shipments
