#pragma once

#include <qor_constants/qor_constants.h>
#include <qor_core_support/change_notifier.h>
#include <qor_editors/editor_value.h>
#include <qor_entities/field_value.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class TransactionClient;

namespace qor_transactions {

using TemplateCallback = std::function<void(const Template &)>;
using TransactionCallback = std::function<void(const Transaction &)>;

/// The state of one transaction viewed or edited in the shipment editor: the stored transaction
/// and the template it is edited from, the editor value of every field, the fields being edited,
/// the busy, error and editing flags, the main action and the server calls of the actions.
///
/// Every failed call leaves the model not busy with its error flag set for good and tells the
/// listeners; the host's detail view then shows its error text. A kind of model supplies the
/// action rules, its field lists, its own editing rule and its initialisation.
class TransactionDetailModel : public ChangeNotifier
{
    Q_OBJECT
public:
    /// Makes its own client from the session token.
    TransactionDetailModel(TemplateCallback onTemplate, TransactionCallback onTransaction,
        TemplateCallback onRemoveTemplate, const QString &token, QObject *parent = nullptr);
    /// Works through the given client (tests hand in one that answers from memory).
    TransactionDetailModel(TemplateCallback onTemplate, TransactionCallback onTransaction,
        TemplateCallback onRemoveTemplate, std::shared_ptr<TransactionClient> client,
        QObject *parent = nullptr);
    ~TransactionDetailModel() override;
    Q_DISABLE_COPY_MOVE(TransactionDetailModel)

    /// Called when the edit data is cleared; does nothing unless the host sets it.
    std::function<void()> onClearChanges = [] {};

    // Settings.
    void setLocationId(const QString &locationId);
    void setMainAction(TransactionActions action);
    /// Changes the main action half a second from now and offers no actions until then. The
    /// timer of an earlier toggle keeps running and still sets its own action when it fires.
    void toggleMainAction(TransactionActions action);
    /// A drafted transaction is always edited. Does not notify.
    void setIsEditing(bool isEditing);
    void resetActionKey();
    void resetActiveFields();
    void resetInputData();

    // State.
    [[nodiscard]] bool callInProgress() const { return _callInProgress; }
    [[nodiscard]] bool hasError() const { return _hasError; }
    [[nodiscard]] bool isEditing() const { return _isEditing; }
    [[nodiscard]] TransactionActions mainAction() const { return _mainAction; }
    [[nodiscard]] const QString &actionKey() const { return _actionKey; }
    [[nodiscard]] const Transaction &transaction() const { return _transaction; }
    [[nodiscard]] const Template &transactionTemplate() const { return _template; }
    [[nodiscard]] const qor_editors::EditorInputData &inputData() const { return _inputData; }
    [[nodiscard]] const QList<EditFields> &activeFields() const { return _activeFields; }
    [[nodiscard]] bool isNew() const;

    // Reading, as the editor model's callbacks ask; the element is not used.
    [[nodiscard]] virtual bool isEditingField(EditorElements element, EditFields field) const;
    [[nodiscard]] qor_editors::EditorValue getFieldValue(
        EditorElements element, EditFields field, bool isPreviousValue = false) const;
    [[nodiscard]] QString getCurrentFieldValue(EditorElements element, EditFields field) const;
    [[nodiscard]] QString getPreviousFieldValue(EditorElements element, EditFields field) const;
    [[nodiscard]] bool hasHistory(EditorElements element, EditFields field) const;
    /// Whether the input data differs from the stored transaction in a field being edited, or
    /// the content lines were changed at all.
    [[nodiscard]] bool hasChanges() const;
    /// Nothing while busy or while the actions timer runs; else the allowed actions (with
    /// `all`) and the main action last.
    [[nodiscard]] QList<TransactionActions> getAvailableActions(bool all = false) const;
    /// The action rules of the kind; the plain model allows nothing.
    [[nodiscard]] virtual bool canDoAction(TransactionActions action) const;

    // Editing.
    void editField(EditorElements element, EditFields field);
    void removeField(EditorElements element, EditFields field);
    virtual void setFieldValue(
        EditorElements element, EditFields field, const qor_editors::EditorValue &value);
    /// Fields without a transaction field are left out.
    [[nodiscard]] TransactionFieldMap buildChangesMap() const;

    /// Takes the template and the transaction and starts over with fresh input data.
    [[nodiscard]] virtual QCoro::Task<> initModel(
        Template shipmentTemplate, Transaction transaction, bool isEditing = false);

    // Calls. None of them raises: a failure ends in handleException (fetch sets the error flag
    // and yields the placeholder).
    [[nodiscard]] QCoro::Task<> resetTransaction(Transaction transaction);
    [[nodiscard]] QCoro::Task<Transaction> fetch(QString id);
    [[nodiscard]] QCoro::Task<> draft();
    [[nodiscard]] QCoro::Task<> save();
    [[nodiscard]] QCoro::Task<> delete_();
    [[nodiscard]] QCoro::Task<> accept();
    [[nodiscard]] QCoro::Task<> complete();
    [[nodiscard]] QCoro::Task<> transit();
    /// The receiver's confirmation, sent to the server.
    [[nodiscard]] QCoro::Task<> confirm();
    /// Publishes the current edits as a template under the name (an empty name keeps the
    /// template's own).
    [[nodiscard]] QCoro::Task<> createTemplate(QString name);
    /// Starts a new drafted copy of the transaction with today's date, edited.
    [[nodiscard]] QCoro::Task<> recreate();

    void startCall();
    void endCall();
    void handleException();

protected:
    /// The kind's field lists, for resetActiveFields.
    [[nodiscard]] virtual QList<EditFields> optionalFields() const { return {}; }
    [[nodiscard]] virtual QList<EditFields> defaultFields() const { return {}; }

    void setTemplate(const Template &shipmentTemplate) { _template = shipmentTemplate; }
    void reportTemplate(const Template &shipmentTemplate) const;
    void reportTransaction(const Transaction &transaction) const;

private:
    QCoro::Task<> _persist(TransactionStatuses status);
    /// fetch, with the version the loaded transaction is compared with, when there is one.
    QCoro::Task<Transaction> _fetch(QString id, std::optional<Transaction> previous);
    using StateChange = QCoro::Task<Transaction> (TransactionClient::*)(const Transaction &) const;
    QCoro::Task<> _changeState(StateChange change, bool stopsEditing);
    void _setTransaction(const Transaction &transaction);
    /// The server's reply to a call, compared with the version the transaction was compared
    /// with before the call.
    [[nodiscard]] static Transaction _comparedWith(
        const Transaction &reply, const std::optional<Transaction> &previous);
    void _startActionsTimer(int milliseconds, std::optional<TransactionActions> action);
    const std::array<qor_editors::EditorValue, enumCount<EditFields>> &_storedValues() const;

    TemplateCallback _onTemplate;
    TransactionCallback _onTransaction;
    TemplateCallback _onRemoveTemplate;
    std::shared_ptr<TransactionClient> _client;

    bool _callInProgress = false;
    bool _hasError = false;
    bool _isEditing = false;
    TransactionActions _mainAction = TransactionActions::save;
    qor_editors::EditorInputData _inputData;
    QList<EditFields> _activeFields;
    QString _actionKey;
    Template _template = Template::placeholder();
    Transaction _transaction = Transaction::placeholder();
    QPointer<QTimer> _actionsTimer;

    // The editor value of every field of the current transaction, built on first use: the
    // changes check runs for every action button at every refresh.
    mutable std::optional<std::array<qor_editors::EditorValue, enumCount<EditFields>>>
        _storedValuesCache;
};

} // namespace qor_transactions
