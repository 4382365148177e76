/*
 * Holds one shipment while it is viewed or edited and decides what may be done with it. Loading
 * through initModel fills the input data, field and text edits then change it, and canDoAction and
 * findMainAction read the result together with the shipment's status and the editing flag.
 * executeAction checks the same rules again before it acts, then works out the main action anew.
 * The stored minimal-content flag feeds those rules, so whatever replaces or changes the input
 * data has to recompute it before asking for the main action.
 */
#include "qor_shipments/shipment_detail_model.h"

#include "shipments_log_p.h"

#include <qor_core_support/detach.h>
#include <qor_editors/validator.h>
#include <qor_shared_dependencies/console_logger.h>
#include <qor_transaction_client/transactions.h>

#include <QPointer>

#include <utility>

Q_LOGGING_CATEGORY(lcShipments, "orvane.shipments")

using qor_editors::EditorValue;

namespace qor_shipments {

ShipmentActionContext::~ShipmentActionContext() = default;

const QList<EditFields> &ShipmentDetailModel::shipmentDefaultFields()
{
    // These four fields are also what hasMinimalContent demands, so adding one here makes it both
    // a default field and a condition for saving a new shipment. The list is built on the first
    // call and lives until the program ends, which makes the returned reference lasting.
    static const QList<EditFields> fields {
        EditFields::itemContents, EditFields::date, EditFields::sender, EditFields::receiver};
    return fields;
}

const QList<EditFields> &ShipmentDetailModel::shipmentOptionalFields()
{
    // isVisibleContent walks this list to decide whether the additional fields show for a shipment
    // that is only viewed.
    static const QList<EditFields> fields {EditFields::number, EditFields::cmrBol,
        EditFields::orderNumber, EditFields::transportStopNumber, EditFields::note,
        EditFields::transportNumber, EditFields::altReceiver, EditFields::altSender,
        EditFields::relation, EditFields::purchaseReference};
    return fields;
}

ShipmentDetailModel::ShipmentDetailModel(const QString &locationId,
    qor_transactions::TransactionCallback onTransaction,
    qor_transactions::TemplateCallback onTemplate,
    qor_transactions::TemplateCallback onRemoveTemplate, const QString &token, QObject *parent)
    : ShipmentDetailModel(locationId, std::move(onTransaction), std::move(onTemplate),
        std::move(onRemoveTemplate), std::make_shared<TransactionClient>(token), parent)
{ }

// The base class takes the template callback before the transaction callback, the reverse of the
// order here.
ShipmentDetailModel::ShipmentDetailModel(const QString &locationId,
    qor_transactions::TransactionCallback onTransaction,
    qor_transactions::TemplateCallback onTemplate,
    qor_transactions::TemplateCallback onRemoveTemplate, std::shared_ptr<TransactionClient> client,
    QObject *parent)
    : TransactionDetailModel(std::move(onTemplate), std::move(onTransaction),
        std::move(onRemoveTemplate), std::move(client), parent)
{
    setLocationId(locationId);
}

ShipmentDetailModel::~ShipmentDetailModel() = default;

QList<EditFields> ShipmentDetailModel::optionalFields() const
{
    return shipmentOptionalFields();
}

QList<EditFields> ShipmentDetailModel::defaultFields() const
{
    return shipmentDefaultFields();
}

QCoro::Task<> ShipmentDetailModel::initModel(
    Template shipmentTemplate, Transaction transaction, bool isEditing)
{
    // The model can be destroyed while the coroutine is suspended, so the pointer is checked after
    // the wait and before any member is touched.
    QPointer<ShipmentDetailModel> self(this);
    co_await resetTransaction(std::move(transaction));
    if (!self)
        co_return;
    setTemplate(shipmentTemplate);
    resetInputData();
    resetActiveFields();
    resetActionKey();
    setIsEditing(isEditing);
    // This comes after the input data is reset, because it reads that data, and before
    // findMainAction, which picks between save and draft by this flag while editing.
    _minimalContent = hasMinimalContent();
    _watchTextControllers();
    setMainAction(findMainAction());
}

void ShipmentDetailModel::_watchTextControllers()
{
    // The old connections go first; a controller that stays in the input data would otherwise call
    // _textEdited once for each time this method has run.
    for (const QMetaObject::Connection &connection : std::as_const(_textConnections))
        disconnect(connection);
    _textConnections.clear();
    for (const auto &[field, value] : inputData()) {
        Q_UNUSED(field);
        if (const auto *text = std::get_if<qor_editors::TextControllerHandle>(&value);
            text && *text) {
            _textConnections.append(connect(text->get(), &TextEditingController::textChanged, this,
                &ShipmentDetailModel::_textEdited));
        }
    }
    // Sets the baseline for _textEdited, so the next keystroke notifies only if it changes the
    // answer from what it is now.
    _textChanges = hasChanges();
}

void ShipmentDetailModel::_textEdited()
{
    // Typing goes into the field's controller and reaches no other call of the model; the
    // actions that depend on there being changes (save, cancel, transit, ...) must still be
    // offered as they are, so the views hear of it when typing makes or undoes the first change.
    const bool changes = hasChanges();
    if (changes == _textChanges)
        return;
    _textChanges = changes;
    notifyListeners();
}

// Judges the current input data, not the stored transaction, so unsaved edits count. A default
// field with no entry counts as not filled in, the same as an invalid value.
bool ShipmentDetailModel::hasMinimalContent() const
{
    for (EditFields field : shipmentDefaultFields()) {
        const auto it = inputData().find(field);
        if (it == inputData().end() || !qor_editors::isValidInput(it->second))
            return false;
    }
    return true;
}

bool ShipmentDetailModel::isEditingField(EditorElements element, EditFields field) const
{
    // For a created shipment this is true for the sender and false for the date, so the date still
    // depends on the base class while the sender stays closed.
    const bool partyFixed = transaction().status() != TransactionStatuses::drafted
        && (field == EditFields::sender || field == EditFields::receiver);
    return isEditing() && !partyFixed && TransactionDetailModel::isEditingField(element, field);
}

bool ShipmentDetailModel::isDefaultField(EditorElements element, EditFields field) const
{
    Q_UNUSED(element);
    return shipmentDefaultFields().contains(field);
}

void ShipmentDetailModel::toggleField(EditorElements element, EditFields field)
{
    resetActionKey();
    if (isEditingField(element, field))
        removeField(element, field);
    else
        editField(element, field);
}

bool ShipmentDetailModel::isVisibleContent(EditorElements element) const
{
    const Transaction &current = transaction();
    switch (element) {
    case EditorElements::date:
    case EditorElements::sender:
    case EditorElements::receiver:
    case EditorElements::content:
        return true;
    case EditorElements::summary:
        return isEditing();
    case EditorElements::templates:
        return isEditing() && isNew();
    case EditorElements::cc:
        return qor_editors::hasTransactionData(EditFields::cc, current) || isEditing();
    case EditorElements::attachments:
        return qor_editors::hasTransactionData(EditFields::attachments, current) || isEditing();
    case EditorElements::additionalFields:
        // Outside editing isEditingField is false for every field, so the element shows only if an
        // optional field holds data. While editing, the return after the loop shows it in any
        // case.
        for (EditFields field : shipmentOptionalFields()) {
            if (qor_editors::hasTransactionData(field, current) || isEditingField(element, field))
                return true;
        }
        return isEditing();
    case EditorElements::transporter:
        // Unlike the copies and attachments, editing the shipment is not enough here: the relation
        // field itself has to be open for editing or already hold data.
        return qor_editors::hasTransactionData(EditFields::relation, current)
            || isEditingField(element, EditFields::relation);
    case EditorElements::status:
    case EditorElements::qr:
    case EditorElements::log:
    case EditorElements::reference:
        return !isEditing();
    default:
        return false;
    }
}

void ShipmentDetailModel::setFieldValue(
    EditorElements element, EditFields field, const EditorValue &value)
{
    // The value is stored first, since hasMinimalContent and findMainAction below read the input
    // data.
    TransactionDetailModel::setFieldValue(element, field, value);
    const bool minimal = hasMinimalContent();
    // Only a flip matters. While editing, filling the last of the four default fields turns the
    // flag from false to true and the main action from draft to save; clearing one turns it back.
    if (minimal != _minimalContent) {
        _minimalContent = minimal;
        toggleMainAction(findMainAction());
    }
    // Item contents can change without edit mode. The flag may stay the same then, yet the new
    // changes can make save the main action.
    if (!isEditing() && field == EditFields::itemContents)
        toggleMainAction(findMainAction());
    // The new value may carry another text controller, so the connections are rebuilt from the
    // current input data.
    _watchTextControllers();
    notifyListeners();
}

bool ShipmentDetailModel::canDoAction(TransactionActions action) const
{
    const Transaction &current = transaction();
    const TransactionStatuses status = current.status();
    const bool editing = isEditing();
    const bool changes = hasChanges();
    // True for a completed or frozen shipment, the states in which a return, a recreation or going
    // back is offered.
    const bool returned
        = status == TransactionStatuses::completed || status == TransactionStatuses::frozen;
    switch (action) {
    case TransactionActions::delete_:
        return current.canDelete() && !changes && editing;
    case TransactionActions::createReturn:
        return returned;
    case TransactionActions::correct:
        return !editing && current.canCorrect() && !changes;
    case TransactionActions::cancel:
        // A new shipment cannot be cancelled, nor a draft without changes. A created shipment
        // opened for correction can be, even untouched, which is how it leaves edit mode.
        if (isNew() || (status == TransactionStatuses::drafted && !changes))
            return false;
        return editing || changes;
    case TransactionActions::save:
        // A new shipment needs only its minimum content, whether or not anything counts as a
        // change. A stored draft can be saved once complete even if unchanged, or when changed;
        // other states need changes, and a deleted shipment is refused.
        if (isNew())
            return _minimalContent;
        if (status == TransactionStatuses::deleted)
            return false;
        if (status == TransactionStatuses::drafted)
            return _minimalContent || changes;
        return changes;
    case TransactionActions::transit:
        return !editing && !changes && current.canTransit();
    case TransactionActions::complete:
        return !editing && !changes && current.canComplete();
    case TransactionActions::confirm:
        return current.canConfirm() && !changes && !editing;
    case TransactionActions::approve:
        return current.canApprove() && !changes && !editing;
    case TransactionActions::decline:
    case TransactionActions::accept:
        return false;
    case TransactionActions::createTemplate:
        // While editing, a template needs a new or drafted shipment with its minimum content;
        // outside editing it only needs no pending changes.
        if (editing)
            return (isNew() || status == TransactionStatuses::drafted) && _minimalContent;
        return !changes;
    case TransactionActions::recreate:
        return !changes && returned;
    case TransactionActions::draft:
        return editing && status != TransactionStatuses::deleted && (isNew() || changes);
    case TransactionActions::back:
        return returned;
    }
    return false;
}

TransactionActions ShipmentDetailModel::findMainAction() const
{
    // Edit mode settles the answer before the status is looked at, and pending changes come next,
    // so the status decides only for an unchanged shipment being viewed.
    if (isEditing())
        return _minimalContent ? TransactionActions::save : TransactionActions::draft;
    if (hasChanges())
        return TransactionActions::save;
    const TransactionStatuses status = transaction().status();
    if (status == TransactionStatuses::created && canDoAction(TransactionActions::transit))
        return TransactionActions::transit;
    if (status == TransactionStatuses::inTransit && canDoAction(TransactionActions::complete))
        return TransactionActions::complete;
    // The order is the priority. A created shipment that cannot go into transit gets neither of
    // the first two, as it is not completed or frozen, and ends at correct if it may be corrected.
    for (TransactionActions action : {TransactionActions::createReturn,
             TransactionActions::recreate, TransactionActions::correct}) {
        if (canDoAction(action))
            return action;
    }
    // Reached only outside editing, where canDoAction refuses delete, so executing this fallback
    // changes nothing.
    return TransactionActions::delete_;
}

void ShipmentDetailModel::_detach(QCoro::Task<> &&task, const char *what)
{
    // The handler keeps only the pointer `what`, so callers must pass text that outlives the task,
    // such as a literal. The failure is logged even if the model has gone by then; only the error
    // state needs it alive.
    detach(std::move(task),
        [self = QPointer<ShipmentDetailModel>(this), what](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &failure) {
                qCWarning(lcShipments) << what << "failed:" << failure.what();
            } catch (...) {
                qCWarning(lcShipments) << what << "failed";
            }
            if (self)
                self->handleException();
        });
}

QCoro::Task<> ShipmentDetailModel::executeAction(
    TransactionActions action, ShipmentActionContext *context)
{
    // Returns before any state is touched, so a refused action leaves the saved mark as it was.
    if (!canDoAction(action))
        co_return;
    resetActionKey();
    _saved = false;
    QPointer<ShipmentDetailModel> self(this);
    switch (action) {
    case TransactionActions::delete_:
        co_await delete_();
        break;
    case TransactionActions::createReturn: {
        const TransactionTypes type = transaction().type();
        // A return runs the opposite way: an inbound shipment or a receive request gives an
        // outbound one, and other types give an inbound one.
        const TransactionTypes returnType
            = type == TransactionTypes::inboundShipment || type == TransactionTypes::receiveRequest
            ? TransactionTypes::outboundShipment
            : TransactionTypes::inboundShipment;
        // Built from the current transaction before initModel replaces it. initModel takes its
        // arguments by value, so they stay valid after this block ends while the detached task
        // runs.
        const Template returnTemplate
            = Template::fromReturnedTransaction(transaction(), returnType);
        reportTemplate(returnTemplate);
        _detach(initModel(returnTemplate, Transaction::createNew(returnType), true), "return");
        break;
    }
    case TransactionActions::correct:
        _editShipment();
        break;
    case TransactionActions::cancel:
        _cleanEditData(false);
        break;
    case TransactionActions::save:
        co_await save();
        // A failed save is recognised by the error state it leaves, and the model may have been
        // destroyed during the wait.
        if (self)
            _saved = !hasError();
        break;
    case TransactionActions::transit:
        co_await transit();
        break;
    case TransactionActions::complete:
        co_await complete();
        break;
    case TransactionActions::confirm:
        co_await confirm();
        break;
    case TransactionActions::draft:
        co_await draft();
        break;
    case TransactionActions::approve:
        // Approving a disputed shipment accepts it; in other states it completes it.
        _detach(transaction().status() == TransactionStatuses::disputed ? accept() : complete(),
            "approve");
        break;
    case TransactionActions::decline:
    case TransactionActions::accept:
    case TransactionActions::createTemplate:
        ConsoleLogger().info(u"Action " + enumName(action) + u" not implemented for shipments");
        break;
    case TransactionActions::recreate:
        _detach(recreate(), "recreate");
        break;
    case TransactionActions::back:
        if (context)
            context->closeCurrentPage();
        break;
    }
    if (!self)
        co_return;
    setMainAction(findMainAction());
}

// Drops the edits and leaves edit mode. The input data is reset before the flag and the text
// connections are renewed, as both are taken from it.
void ShipmentDetailModel::_cleanEditData(bool silent)
{
    setIsEditing(false);
    resetActiveFields();
    resetInputData();
    // The cleared fields are the stored ones again; a flag left from the edits would let an
    // incomplete draft be saved as a created shipment.
    _minimalContent = hasMinimalContent();
    _watchTextControllers();
    if (onClearChanges)
        onClearChanges();
    notifyListeners(silent);
}

void ShipmentDetailModel::_editShipment()
{
    // Cleaning switches editing off, so it has to come before editing is switched on; the second
    // notification then reports the finished state.
    _cleanEditData(true);
    setIsEditing(true);
    notifyListeners();
}

} // namespace qor_shipments
