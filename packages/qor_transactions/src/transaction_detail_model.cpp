/*
 * Keeps one shipment's stored version next to its editable field values and runs the server calls
 * that replace the stored one. Edits land in _inputData, and buildChangesMap turns them into
 * transaction fields for the kept template, a save, a new template or a copy. Replies to saves and
 * state changes go through resetTransaction, which loads a partial one in full, to
 * _setTransaction, which swaps the stored transaction and drops the values cached from it.
 * Coroutines that wait on the server hold their own client pointer and check a QPointer before
 * touching members again. Until initModel has filled the input data, setFieldValue ignores fields
 * that have no value there.
 */
#include "qor_transactions/transaction_detail_model.h"

#include "transaction_detail_log_p.h"

#include <qor_core_support/date_time.h>
#include <qor_core_support/detach.h>
#include <qor_core_support/id_clock.h>
#include <qor_editors/generator.h>
#include <qor_editors/mapper.h>
#include <qor_exceptions/exceptions.h>
#include <qor_transaction_client/transactions.h>
#include <qor_transactions/transaction_field_mappers.h>

#include <QTimer>

#include <type_traits>
#include <utility>

Q_LOGGING_CATEGORY(lcTransactionDetail, "orvane.transactions.detail")

using namespace Qt::StringLiterals;
using qor_editors::EditorValue;
using qor_editors::TextControllerHandle;

namespace qor_transactions {

namespace {

constexpr int mainActionDelayMs = 500;

/// Lists, entities and records count as equal only when they are the same object; dates and
/// nothing compare by value.
bool isSameValue(const EditorValue &a, const EditorValue &b)
{
    // Different kinds are never equal. Leaving here also guarantees that the std::get below finds
    // the same alternative in b and cannot throw.
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto &left) -> bool {
            using T = std::decay_t<decltype(left)>;
            const T &right = std::get<T>(b);
            // The kind is chosen at compile time. The last branch takes whatever has no
            // isSameObject to be a QList: a copy shares its buffer until one side is written, so
            // the same address and size mean an untouched copy. A new alternative with neither
            // isSameObject nor constData and size will not compile until it gets a branch here.
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, QDate> || std::is_same_v<T, TextControllerHandle>)
                return left == right;
            else if constexpr (requires { left.isSameObject(right); })
                return left.isSameObject(right);
            else
                return left.constData() == right.constData() && left.size() == right.size();
        },
        a);
}

// Lets setFieldValue refuse to put a single value where a list is held. LinkedShipments counts as
// a list although it is a type of its own, and a new list alternative has to be added here by
// hand.
bool isList(const EditorValue &value)
{
    return std::holds_alternative<QList<ItemContents>>(value)
        || std::holds_alternative<QList<TransactionCC>>(value)
        || std::holds_alternative<QList<Attachment>>(value)
        || std::holds_alternative<QList<TransactionLog>>(value)
        || std::holds_alternative<QList<BaseAddress>>(value)
        || std::holds_alternative<QList<DataValue>>(value)
        || std::holds_alternative<qor_editors::LinkedShipments>(value);
}

/// Reading a record that is not a transaction gives the placeholder; as a reply that is a
/// broken answer, and taking it would put an empty shipment in place of the real one.
const Transaction &readable(const Transaction &reply)
{
    // The callers run this inside their try block and before _setTransaction, so a placeholder
    // reply ends in their failure path and the stored transaction stays as it was.
    if (reply.type() == TransactionTypes::placeholder)
        throw BadApiResponseException(u"the reply holds no readable transaction"_s);
    return reply;
}

// Call it from a catch handler or with an exception already caught: the pointer is rethrown to
// reach its message, and rethrowing a null one is undefined behaviour.
void logFailure(const char *call, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        qCWarning(lcTransactionDetail) << call << "failed:" << failure.what();
    } catch (...) {
        qCWarning(lcTransactionDetail) << call << "failed";
    }
}

} // namespace

TransactionDetailModel::TransactionDetailModel(TemplateCallback onTemplate,
    TransactionCallback onTransaction, TemplateCallback onRemoveTemplate, const QString &token,
    QObject *parent)
    : TransactionDetailModel(std::move(onTemplate), std::move(onTransaction),
        std::move(onRemoveTemplate), std::make_shared<TransactionClient>(token), parent)
{ }

TransactionDetailModel::TransactionDetailModel(TemplateCallback onTemplate,
    TransactionCallback onTransaction, TemplateCallback onRemoveTemplate,
    std::shared_ptr<TransactionClient> client, QObject *parent)
    : ChangeNotifier(parent)
    , _onTemplate(std::move(onTemplate))
    , _onTransaction(std::move(onTransaction))
    , _onRemoveTemplate(std::move(onRemoveTemplate))
    , _client(std::move(client))
{
    // A zero timer fires on the next turn of the event loop: until then no actions are offered.
    _startActionsTimer(0, std::nullopt);
}

TransactionDetailModel::~TransactionDetailModel() = default;

void TransactionDetailModel::setLocationId(const QString &locationId)
{
    // The model keeps no location of its own; it goes straight to the client, which is shared with
    // whoever handed it in.
    _client->setLocationId(locationId);
}

void TransactionDetailModel::setMainAction(TransactionActions action)
{
    _mainAction = action;
    notifyListeners();
}

void TransactionDetailModel::toggleMainAction(TransactionActions action)
{
    if (action == _mainAction)
        return;
    notifyListeners();
    _startActionsTimer(mainActionDelayMs, action);
}

void TransactionDetailModel::_startActionsTimer(
    int milliseconds, std::optional<TransactionActions> action)
{
    // The timer it replaces is left running; both are children of the model, so none fires
    // into a model that is gone.
    auto *timer = new QTimer(this);
    // A single-shot timer is already inactive when it emits timeout, so the listeners told from
    // the lambda find the actions on offer again.
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, timer, action] {
        timer->deleteLater();
        // The start timer changes only what is offered: without a word of it, views built
        // before it fired would show no actions until something else changed.
        if (action)
            setMainAction(*action);
        else
            notifyListeners();
    });
    // Only the newest timer holds the actions back. With a toggle to one action at 0 ms and to
    // another at 300 ms, the first becomes the main action at 500 ms, but nothing is offered until
    // the second fires at 800 ms.
    _actionsTimer = timer;
    timer->start(milliseconds);
}

void TransactionDetailModel::setIsEditing(bool isEditing)
{
    // Reads the status of the current transaction, so the transaction has to be set first. On a
    // draft, setIsEditing(false) still leaves editing on.
    _isEditing = isEditing || _transaction.status() == TransactionStatuses::drafted;
}

void TransactionDetailModel::resetActionKey()
{
    _actionKey = IdClock::nextLocalTime().toString();
}

void TransactionDetailModel::resetActiveFields()
{
    // The two lists come from the virtual methods of the kind, and the stored transaction takes
    // part in the choice, so this belongs after the transaction has been set. Fields added through
    // editField are dropped.
    _activeFields = qor_editors::generateTransactionFieldList(
        optionalFields(), defaultFields(), _transaction);
}

void TransactionDetailModel::resetInputData()
{
    // Replaces the whole map, so edits that were not saved are lost. Template and transaction must
    // both be current before the call.
    _inputData = qor_editors::generateTransactionInputData(_template, _transaction);
}

bool TransactionDetailModel::isNew() const
{
    return _transaction.isNew();
}

bool TransactionDetailModel::isEditingField(EditorElements element, EditFields field) const
{
    Q_UNUSED(element);
    return _activeFields.contains(field);
}

EditorValue TransactionDetailModel::getFieldValue(
    EditorElements element, EditFields field, bool isPreviousValue) const
{
    Q_UNUSED(element);
    // Previous values are built anew from the earlier version at each call, while current ones
    // come from the input data and so include unsaved edits. A missing version or entry gives an
    // empty value.
    if (isPreviousValue) {
        const auto &previous = _transaction.previousState();
        if (!previous)
            return std::monostate {};
        return qor_editors::buildTransactionFieldValue(field, *previous);
    }
    const auto it = _inputData.find(field);
    return it == _inputData.end() ? EditorValue {} : it->second;
}

QString TransactionDetailModel::getCurrentFieldValue(EditorElements element, EditFields field) const
{
    Q_UNUSED(element);
    return buildStringValue(field, _transaction);
}

QString TransactionDetailModel::getPreviousFieldValue(
    EditorElements element, EditFields field) const
{
    Q_UNUSED(element);
    const auto &previous = _transaction.previousState();
    return previous ? buildStringValue(field, *previous) : QString();
}

bool TransactionDetailModel::hasHistory(EditorElements element, EditFields field) const
{
    Q_UNUSED(element);
    return valueHasChanged(field, _transaction);
}

// Indexed by the number of the enum value, so the values of EditFields must stay below enumCount.
// The reference holds only until _setTransaction clears the cache; do not keep it across a call
// that may replace the transaction.
const std::array<EditorValue, enumCount<EditFields>> &TransactionDetailModel::_storedValues() const
{
    if (!_storedValuesCache) {
        std::array<EditorValue, enumCount<EditFields>> values;
        for (EditFields field : enumValues<EditFields>())
            values[std::size_t(field)]
                = qor_editors::buildTransactionFieldValue(field, _transaction);
        _storedValuesCache = std::move(values);
    }
    return *_storedValuesCache;
}

// Compares field by field and stops at the first difference. Texts and addresses are compared by
// content, content lines by count and time stamp, and the rest by isSameValue.
bool TransactionDetailModel::hasChanges() const
{
    const auto &stored = _storedValues();
    const qint64 updatedMs = _transaction.updatedAt().millisecondsSinceEpoch();
    for (EditFields field : enumValues<EditFields>()) {
        const EditorValue &storedValue = stored[std::size_t(field)];
        const auto input = _inputData.find(field);
        static const EditorValue nothing;
        const EditorValue &inputValue = input == _inputData.end() ? nothing : input->second;
        // Asks the virtual method, so a kind with its own editing rule also decides which fields
        // can count as changed.
        const bool edited = isEditingField(EditorElements::additionalFields, field);

        const auto *storedText = std::get_if<TextControllerHandle>(&storedValue);
        const auto *inputText = std::get_if<TextControllerHandle>(&inputValue);
        // Two texts are settled here in full. Without the continue they would reach isSameValue,
        // which compares the handles and not the text they hold.
        if (storedText && inputText) {
            if (edited && (*storedText)->text() != (*inputText)->text())
                return true;
            continue;
        }
        const auto *storedAddress = std::get_if<BaseAddress>(&storedValue);
        const auto *inputAddress = std::get_if<BaseAddress>(&inputValue);
        // Only the id of the location counts. Going on to isSameValue would report a change for
        // two separate objects that name the same location.
        if (storedAddress && inputAddress) {
            if (edited && storedAddress->location().id() != inputAddress->location().id())
                return true;
            continue;
        }
        const auto *storedLines = std::get_if<QList<ItemContents>>(&storedValue);
        const auto *inputLines = std::get_if<QList<ItemContents>>(&inputValue);
        // Lines count even when the field is not being edited. A line is changed when its stamp is
        // later than the transaction's: with the transaction at 1000 ms, a line at 1001 is a
        // change and one at 1000 is not.
        if (storedLines && inputLines) {
            if (storedLines->size() != inputLines->size())
                return true;
            for (const ItemContents &line : *inputLines) {
                if (line.updatedAt().millisecondsSinceEpoch() > updatedMs)
                    return true;
            }
        }
        // Reached by the remaining kinds, by lines that passed the checks above and by pairs of
        // different kinds, such as a stored value against an empty input.
        if (edited && !isSameValue(inputValue, storedValue))
            return true;
    }
    return false;
}

QList<TransactionActions> TransactionDetailModel::getAvailableActions(bool all) const
{
    if (_callInProgress || (_actionsTimer && _actionsTimer->isActive()))
        return {};
    QList<TransactionActions> actions;
    if (all) {
        for (TransactionActions action : enumValues<TransactionActions>()) {
            // The main action is skipped here because it is appended below, which keeps it last
            // and listed once. It is appended without asking canDoAction.
            if (action != _mainAction && canDoAction(action))
                actions.append(action);
        }
    }
    actions.append(_mainAction);
    return actions;
}

bool TransactionDetailModel::canDoAction(TransactionActions action) const
{
    Q_UNUSED(action);
    return false;
}

void TransactionDetailModel::editField(EditorElements element, EditFields field)
{
    if (isEditingField(element, field))
        return;
    _activeFields.append(field);
    notifyListeners();
}

void TransactionDetailModel::removeField(EditorElements element, EditFields field)
{
    if (!isEditingField(element, field))
        return;
    _activeFields.removeAll(field);
    // The field gets an empty value instead of losing its entry: setFieldValue ignores fields
    // without one, and buildChangesMap only visits the entries that exist.
    _inputData[field] = buildEmptyTransactionValue(field);
    notifyListeners();
}

// Checks the new value against the kind the field holds now and silently drops one that does not
// fit. An accepted value is stored, carried into the template where that applies, and announced to
// the listeners.
void TransactionDetailModel::setFieldValue(
    EditorElements element, EditFields field, const EditorValue &value)
{
    Q_UNUSED(element);
    const auto it = _inputData.find(field);
    if (it == _inputData.end())
        return;
    const EditorValue &current = it->second;

    const bool sameKind = current.index() == value.index();
    // Single values, addresses and texts change only while editing and only to a value of the same
    // kind. Other kinds, such as dates, pass without this check.
    if (std::holds_alternative<DataValue>(current) || std::holds_alternative<BaseAddress>(current)
        || std::holds_alternative<TextControllerHandle>(current)) {
        if (!_isEditing || !sameKind)
            return;
    }
    if (isList(current) && !isList(value))
        return;
    bool keepAsTemplate = true;
    if (std::holds_alternative<QList<Attachment>>(current)) {
        if (!_isEditing || !std::holds_alternative<QList<Attachment>>(value))
            return;
        // New attachments give the model a new action key, even when the list equals the old one.
        resetActionKey();
    }
    if (std::holds_alternative<QList<ItemContents>>(current)) {
        if (!std::holds_alternative<QList<ItemContents>>(value))
            return;
        // Content lines may be replaced while not editing, and a change to them alone neither
        // rewrites nor reports the template.
        keepAsTemplate = false;
    }

    // `current` refers to this same entry, so every check on the old kind has to stand before the
    // assignment.
    it->second = value;
    if (keepAsTemplate && _isEditing) {
        // Runs after the value is stored, because buildChangesMap reads the input data and the
        // template would otherwise lag one edit behind.
        _template = Template::withEntityFieldMap(_template, buildChangesMap());
        reportTemplate(_template);
    }
    notifyListeners();
}

TransactionFieldMap TransactionDetailModel::buildChangesMap() const
{
    TransactionFieldMap changes;
    for (const auto &[field, value] : _inputData) {
        Q_UNUSED(value);
        TransactionFields transactionField;
        // The exception is an ordinary case here: _setTransaction always puts the logs into the
        // input data, and logs have no transaction field to write.
        try {
            transactionField = mapToTransactionFields(field);
        } catch (const MapperException &) {
            continue;
        }
        changes[transactionField] = buildSubmitValue(field, _inputData);
    }
    return changes;
}

// The parameters are taken by value because the coroutine may wait for a reload, and references to
// the caller's objects might not outlive that wait.
QCoro::Task<> TransactionDetailModel::initModel(
    Template shipmentTemplate, Transaction transaction, bool isEditing)
{
    QPointer<TransactionDetailModel> self(this);
    // Comes first because the steps below read the stored transaction: the input data and active
    // fields are generated from it, and setIsEditing looks at its status.
    co_await resetTransaction(std::move(transaction));
    if (!self)
        co_return;
    _template = std::move(shipmentTemplate);
    resetInputData();
    resetActiveFields();
    resetActionKey();
    setIsEditing(isEditing);
    notifyListeners();
}

void TransactionDetailModel::_setTransaction(const Transaction &transaction)
{
    _transaction = transaction;
    // The cached values describe the transaction just replaced. hasChanges would go on comparing
    // with the old version if _transaction were assigned without this reset.
    _storedValuesCache.reset();
    // Nobody edits the history: it is always the stored transaction's, so a save or a change
    // of state, to which the server adds an entry, shows that entry.
    _inputData[EditFields::logs]
        = qor_editors::buildTransactionFieldValue(EditFields::logs, transaction);
}

void TransactionDetailModel::reportTemplate(const Template &shipmentTemplate) const
{
    if (_onTemplate)
        _onTemplate(shipmentTemplate);
}

void TransactionDetailModel::reportTransaction(const Transaction &transaction) const
{
    if (_onTransaction)
        _onTransaction(transaction);
}

QCoro::Task<> TransactionDetailModel::resetTransaction(Transaction transaction)
{
    if (transaction.needsReload()) {
        // _fetch has already made the loaded transaction current and told the listeners, and the
        // model may be gone by now, so no member is touched after it.
        co_await _fetch(transaction.id(), transaction.previousState());
        co_return;
    }
    // A complete transaction is taken over without a wait and without notifying; the callers tell
    // the listeners once their own steps are done.
    _setTransaction(transaction);
    _callInProgress = false;
}

QCoro::Task<Transaction> TransactionDetailModel::fetch(QString id)
{
    return _fetch(std::move(id), std::nullopt);
}

QCoro::Task<Transaction> TransactionDetailModel::_fetch(
    QString id, std::optional<Transaction> previous)
{
    QPointer<TransactionDetailModel> self(this);
    // A copy of the pointer keeps the client alive during the wait, even if the model is destroyed
    // meanwhile.
    const std::shared_ptr<TransactionClient> client = _client;
    try {
        Transaction loaded = readable(co_await client->fetch(id));
        // A shipment loaded in place of a partial one is compared with the version the caller
        // gave: the server knows nothing of it, and without it no field would show a change.
        if (previous)
            loaded = Transaction::withChanges(loaded, {.previous = std::move(previous)});
        // With the model gone, the caller still receives the loaded transaction, but nothing is
        // stored or reported.
        if (!self)
            co_return loaded;
        // The loaded transaction is taken as it is: one that still lacks parts (a shipment
        // without lines) would otherwise be fetched again without end. It becomes current
        // before the host is told, so the host hears of the loaded one.
        _setTransaction(loaded);
        _callInProgress = false;
        endCall();
        co_return loaded;
    } catch (...) {
        logFailure("fetch", std::current_exception());
    }
    // Reached only after a failure, since the successful paths return inside the try block. The
    // stored transaction and the editing flag stay as they were.
    if (self) {
        _hasError = true;
        notifyListeners();
    }
    co_return Transaction::placeholder();
}

QCoro::Task<> TransactionDetailModel::draft()
{
    return _persist(TransactionStatuses::drafted);
}

QCoro::Task<> TransactionDetailModel::save()
{
    // Saving publishes a new shipment or a draft; a correction of one the server has moved on
    // (in transit, disputed, ...) keeps that state: sending "created" put it back to the start.
    const bool publishes
        = _transaction.isNew() || _transaction.status() == TransactionStatuses::drafted;
    return _persist(publishes ? TransactionStatuses::created : _transaction.status());
}

Transaction TransactionDetailModel::_comparedWith(
    const Transaction &reply, const std::optional<Transaction> &previous)
{
    // A previous version the server sent is its own comparison and wins.
    if (!previous || reply.previousState())
        return reply;
    return Transaction::withChanges(reply, {.previous = previous});
}

QCoro::Task<> TransactionDetailModel::_persist(TransactionStatuses status)
{
    QPointer<TransactionDetailModel> self(this);
    const std::shared_ptr<TransactionClient> client = _client;
    // Every failure, a lost connection as much as a bad reply, ends the call here: the caller
    // never learns more than the error state shows, and the model never stays busy.
    try {
        // The saved shipment is compared with the same version as before: the server knows
        // nothing of it (the comparison page's import), so neither the sent shipment nor the
        // reply carries it.
        const std::optional<Transaction> comparedWith = _transaction.previousState();
        // Lays the edits over the stored transaction, so fields without a submit value keep what
        // they had, and then sets the comparison version and the status to send.
        const Transaction changed
            = Transaction::withChanges(Transaction::fromChangesMap(buildChangesMap(), _transaction),
                {.previous = comparedWith, .status = status});
        // The version being sent is current while the call runs, so listeners told by startCall
        // already see it.
        _setTransaction(changed);
        startCall();
        const Transaction reply
            = _comparedWith(readable(co_await client->persist(changed)), comparedWith);
        if (!self)
            co_return;
        // A QCoro task runs at once up to its first wait. A complete reply is therefore current
        // before the lines below read it; a partial one goes on loading, and _fetch reports the
        // full version through its own endCall.
        detach(
            resetTransaction(reply), [](std::exception_ptr error) { logFailure("reload", error); });
        // Has to follow the takeover of the reply, whose status decides: after a save editing
        // ends, but with a reply that is still drafted it stays on.
        setIsEditing(false);
        endCall();
        co_return;
    } catch (...) {
        logFailure("persist", std::current_exception());
    }
    if (self)
        handleException();
}

// Shared path of the calls that move a shipment on. It sends the stored transaction, not the
// editor's unsaved input, and apart from the logs that input is left in place when the reply
// arrives.
QCoro::Task<> TransactionDetailModel::_changeState(StateChange change, bool stopsEditing)
{
    QPointer<TransactionDetailModel> self(this);
    const std::shared_ptr<TransactionClient> client = _client;
    try {
        const std::optional<Transaction> comparedWith = _transaction.previousState();
        startCall();
        const Transaction reply
            = _comparedWith(readable(co_await ((*client).*change)(_transaction)), comparedWith);
        if (!self)
            co_return;
        detach(
            resetTransaction(reply), [](std::exception_ptr error) { logFailure("reload", error); });
        // Only delete_ asks for this. The other state changes leave the editing flag alone when
        // they succeed.
        if (stopsEditing)
            setIsEditing(false);
        endCall();
        co_return;
    } catch (...) {
        logFailure("state change", std::current_exception());
    }
    if (self)
        handleException();
}

QCoro::Task<> TransactionDetailModel::delete_()
{
    return _changeState(&TransactionClient::remove, true);
}

QCoro::Task<> TransactionDetailModel::accept()
{
    return _changeState(&TransactionClient::accept, false);
}

QCoro::Task<> TransactionDetailModel::complete()
{
    return _changeState(&TransactionClient::complete, false);
}

QCoro::Task<> TransactionDetailModel::transit()
{
    return _changeState(&TransactionClient::transit, false);
}

QCoro::Task<> TransactionDetailModel::confirm()
{
    return _changeState(&TransactionClient::confirm, false);
}

QCoro::Task<> TransactionDetailModel::createTemplate(QString name)
{
    QPointer<TransactionDetailModel> self(this);
    const std::shared_ptr<TransactionClient> client = _client;
    try {
        startCall();
        // The template carries what the editor holds now; the kept template alone is empty
        // until something was edited.
        const Template edited = Template::withEntityFieldMap(_template, buildChangesMap());
        const Template created
            = co_await client->createTemplate(Template::withChanges(edited, name));
        if (!self)
            co_return;
        // The new template goes to the host only; the model goes on editing from its own
        // _template.
        reportTemplate(created);
        endCall();
        co_return;
    } catch (...) {
        logFailure("createTemplate", std::current_exception());
    }
    if (self)
        handleException();
}

QCoro::Task<> TransactionDetailModel::recreate()
{
    // The name is built from the old id: a transaction with id 42 gives "new-copy-42".
    Transaction copy
        = Transaction::createNew(_transaction.type(), {.name = u"new-copy-"_s + _transaction.id()});
    // The edits must be read before initModel below, which replaces the input data with values
    // generated from the copy.
    copy = Transaction::fromChangesMap(buildChangesMap(), copy);
    // Set after the edits are laid over the copy, because the changes map may carry the old date
    // and would overwrite today's.
    copy = Transaction::withChanges(copy, {.date = Transaction::parseDate(DateTime::now())});
    reportTransaction(copy);
    co_await initModel(_template, copy, true);
}

void TransactionDetailModel::startCall()
{
    _callInProgress = true;
    notifyListeners();
}

// Ends a successful call, so the transaction to report must already be current. The host hears of
// it first, then of a template that is neither a default nor a customer one, and the listeners
// come last.
void TransactionDetailModel::endCall()
{
    _callInProgress = false;
    reportTransaction(_transaction);
    if (!_template.isDefaultTemplate() && !_template.isCustomerTemplate() && _onRemoveTemplate)
        _onRemoveTemplate(_template);
    notifyListeners();
}

// Ends a failed call without reporting a transaction to the host. The error flag is set before the
// listeners are told, and a drafted transaction stays editable because setIsEditing keeps it so.
void TransactionDetailModel::handleException()
{
    _callInProgress = false;
    _hasError = true;
    setIsEditing(false);
    notifyListeners();
}

} // namespace qor_transactions
