#include "reader/data/imported_transaction.h"

#include "reader/data/viewer_log_p.h"

#include <failure_log/failure_log.h>
#include <qor_core_support/detach.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_light.h>
#include <qor_transaction_client/transactions.h>
#include <qor_transactions/transactions_model.h>

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcViewer, "orvane.viewer")

namespace {

// The card's cells take the colours of the kit's default scheme, as the list model's do.
QColor dateErrorColor()
{
    static const ThemeBuilder builder;
    return builder.materialApp()->colorScheme.error;
}

// The place whose shipments a transaction is compared with.
QString queryLocationOf(const Transaction &transaction)
{
    if (transaction.type() == TransactionTypes::inboundShipment)
        return transaction.receiver().location().id();
    if (transaction.type() == TransactionTypes::outboundShipment)
        return transaction.sender().location().id();
    return {};
}

} // namespace

CandidateQueryQueue::CandidateQueryQueue(int maxRunning)
    : _maxRunning(std::max(1, maxRunning))
{ }

CandidateQueryQueue::~CandidateQueryQueue()
{
    // Imports outliving the queue must not call back into it.
    for (ImportedTransaction *import : std::as_const(_waiting))
        import->_queryQueue = nullptr;
    for (ImportedTransaction *import : std::as_const(_running))
        import->_queryQueue = nullptr;
}

void CandidateQueryQueue::enqueue(ImportedTransaction *import)
{
    if (!_waiting.contains(import))
        _waiting.append(import);
    pump();
}

void CandidateQueryQueue::putFirst(ImportedTransaction *import)
{
    if (_waiting.removeOne(import)) {
        _waiting.prepend(import);
        pump();
    }
}

void CandidateQueryQueue::withdraw(ImportedTransaction *import)
{
    _waiting.removeOne(import);
    if (_running.removeOne(import))
        pump();
}

void CandidateQueryQueue::finished(ImportedTransaction *import)
{
    if (_running.removeOne(import))
        pump();
}

void CandidateQueryQueue::pump()
{
    // Starting a query may end it at once (a reply already there, a failure), which calls
    // back in here; the outer loop picks up the freed slot.
    if (_pumping)
        return;
    _pumping = true;
    bool started = true;
    while (started && _running.size() < _maxRunning) {
        started = false;
        for (qsizetype i = 0; i < _waiting.size(); ++i) {
            ImportedTransaction *import = _waiting.at(i);
            if (!import->isVisible())
                continue;
            _waiting.removeAt(i);
            _running.append(import);
            _peakRunning = std::max(_peakRunning, int(_running.size()));
            import->startQuery();
            started = true;
            break;
        }
    }
    _pumping = false;
}

std::unique_ptr<ImportedTransaction> ImportedTransaction::fromImportedShipment(qsizetype index,
    const QString &sessionToken, const Transaction &transaction,
    GetMappingProgress getMappingProgress, GetTransactionMapping getTransactionMapping,
    Options options)
{
    std::unique_ptr<ImportedTransaction> import(
        new ImportedTransaction(index, sessionToken, transaction, std::move(getMappingProgress),
            std::move(getTransactionMapping), std::move(options)));
    detach(import->initialize(), [](std::exception_ptr error) {
        logFailure(lcViewer, "Reading a group's progress failed", error);
    });
    return import;
}

std::unique_ptr<ImportedTransaction> ImportedTransaction::placeholder()
{
    GetMappingProgress progress
        = []() -> QCoro::Task<MappingProgress> { co_return MappingProgress::placeholder(); };
    GetTransactionMapping mapping = [](const QString &id) -> QCoro::Task<MappingProgress> {
        co_return MappingProgress(
            0, id, QString(), QString(), MappingProgressStates::mapped, DateTime::now());
    };
    return fromImportedShipment(
        -1, QString(), Transaction::placeholder(), std::move(progress), std::move(mapping));
}

ImportedTransaction::ImportedTransaction(qsizetype index, const QString &sessionToken,
    Transaction transaction, GetMappingProgress getMappingProgress,
    GetTransactionMapping getTransactionMapping, Options options)
    : _index(index)
    , _transaction(std::move(transaction))
    , _getMappingProgress(std::move(getMappingProgress))
    , _getTransactionMapping(std::move(getTransactionMapping))
    , _queryQueue(options.queryQueue)
{
    _reading = std::move(options.reading);
    _persistProgress = std::move(options.persistProgress);
    auto getTransactions = [this]() -> QList<Transaction> & { return _getTransactions(); };
    auto persist = [this](const Transaction &shipment) { _persistTransaction(shipment); };
    auto refresh = [this](QList<Transaction> list) { _refresh(std::move(list)); };
    if (options.client) {
        _transactionsModel
            = std::make_unique<qor_transactions::TransactionsModel>(std::move(getTransactions),
                std::move(persist), std::move(refresh), std::move(options.client));
    } else {
        _transactionsModel = std::make_unique<qor_transactions::TransactionsModel>(
            std::move(getTransactions), std::move(persist), std::move(refresh), sessionToken);
    }
    connect(_transactionsModel.get(), &ChangeNotifier::changed, this,
        &ImportedTransaction::onModelChanged);
}

ImportedTransaction::~ImportedTransaction()
{
    if (_queryQueue)
        _queryQueue->withdraw(this);
}

struct ImportedTransaction::PendingProgress
{
    Completion done;
    std::optional<MappingProgress> result;
};

QCoro::Task<MappingProgress> ImportedTransaction::getMappingProgress() const
{
    // The group's first readers (its query, the tap, its row's icon and text) ask at once;
    // each answer is a copy, since a shared result handed to co_return would be moved away
    // from the readers after the first.
    if (const std::shared_ptr<PendingProgress> pending = _pendingProgress) {
        co_await pending->done.wait();
        const MappingProgress shared = *pending->result;
        co_return shared;
    }
    auto pending = std::make_shared<PendingProgress>();
    _pendingProgress = pending;
    QPointer<const ImportedTransaction> self(this);
    try {
        auto lookup = _getMappingProgress();
        MappingProgress stored = co_await std::move(lookup);
        if (self) {
            auto standing = self->standingOf(std::move(stored));
            stored = co_await std::move(standing);
        }
        pending->result = stored;
    } catch (...) {
        if (self && self->_pendingProgress == pending)
            self->_pendingProgress.reset();
        pending->done.completeWithError(std::current_exception());
        throw;
    }
    if (self && self->_pendingProgress == pending)
        self->_pendingProgress.reset();
    pending->done.complete();
    const MappingProgress result = *pending->result;
    co_return result;
}

QCoro::Task<MappingProgress> ImportedTransaction::standingOf(MappingProgress stored) const
{
    _progressId = stored.id();
    _changedSinceValidation = false;
    _validatedFingerprint.clear();
    if (stored.state() != MappingProgressStates::uploaded || isEmpty())
        co_return stored;
    const QString now = fingerprint();
    // A fingerprint of this form begins "1:"; none is a record validated before they were
    // kept. Whether its file changed since cannot be known: what the group builds now is taken
    // as what it was validated with, so a change from now on is seen.
    if (!stored.fingerprint().startsWith(u"1:"_s)) {
        const MappingProgress adopted
            = MappingProgress::withChanges(stored, stored.state(), std::nullopt, now);
        _validatedFingerprint = now;
        if (_persistProgress) {
            auto store = _persistProgress(adopted);
            co_await std::move(store);
        }
        co_return adopted;
    }
    _validatedFingerprint = stored.fingerprint();
    if (stored.fingerprint() == now)
        co_return stored;
    // The group builds another shipment than the one it was validated against: it is to be
    // compared again, its stored shipment among its candidates.
    _changedSinceValidation = true;
    co_return MappingProgress::withChanges(stored, MappingProgressStates::mapped);
}

const QString &ImportedTransaction::fingerprint() const
{
    if (_fingerprint.isEmpty())
        _fingerprint = TransactionBuilder::fingerprintOf(_transaction);
    return _fingerprint;
}

QCoro::Task<MappingProgress> ImportedTransaction::getTransactionMapping(const QString &id) const
{
    return _getTransactionMapping(id);
}

bool ImportedTransaction::isEmpty() const
{
    return (_transaction.id().isEmpty() && _transaction.date().isEmpty())
        || _transaction.type() == TransactionTypes::placeholder || _index < 0;
}

bool ImportedTransaction::hasInvalidDate() const
{
    return !isEmpty() && !_transaction.parsedDate().has_value();
}

QList<Transaction> ImportedTransaction::remoteTransactions() const
{
    return _transactionsModel->transactionList();
}

bool ImportedTransaction::queryFailed() const
{
    return _transactionsModel->hasFailed() && !_transactionsModel->hasCallInProgress();
}

QString ImportedTransaction::getFieldValue(
    TransactionFields field, const Translate &translate) const
{
    if (field == TransactionFields::id)
        return _transaction.qord();
    QString text
        = _transactionsModel->getTransactionFieldValueAsString(_transaction, field, translate);
    // The transaction holds one text of a field; what the other rows said must not vanish
    // unseen.
    if (const QStringList others = otherTexts(field); !others.isEmpty()) {
        QStringList quoted;
        for (const QString &other : others)
            quoted.append(u'"' + other + u'"');
        text += u" (other rows: "_s + quoted.join(u", "_s) + u')';
    }
    return text;
}

QColor ImportedTransaction::getFieldColor(
    TransactionFields field, const AppSettingsModelInterface &settings) const
{
    // The application's settings give the primary colour of its theme as their seed colour.
    if (field == TransactionFields::id)
        return settings.sourceColor();
    // A date that names no day is taken as no date; the card flags it.
    if (field == TransactionFields::date && hasInvalidDate())
        return dateErrorColor();
    return _transactionsModel->getTransactionFieldColor(settings, _transaction, field);
}

QString ImportedTransaction::getServerContentFieldValue(
    qsizetype candidateIndex, const QString &fieldName, const Translate &translate) const
{
    const QList<Transaction> &candidates = _transactionsModel->transactionList();
    if (candidateIndex < 0 || candidateIndex >= candidates.size())
        return QString();
    TransactionFields field = nameToTransactionField(fieldName);
    if (field == TransactionFields::id)
        field = TransactionFields::qord;
    return _transactionsModel->getTransactionFieldValueAsString(
        candidates.at(candidateIndex), field, translate);
}

QColor ImportedTransaction::getServerContentFieldColor(const AppSettingsModelInterface &settings,
    qsizetype candidateIndex, const QString &fieldName) const
{
    const QList<Transaction> &candidates = _transactionsModel->transactionList();
    if (candidateIndex < 0 || candidateIndex >= candidates.size())
        return QColor();
    return _transactionsModel->getTransactionFieldColor(
        settings, candidates.at(candidateIndex), nameToTransactionField(fieldName));
}

void ImportedTransaction::setVisible(bool visible)
{
    if (_isVisible == visible)
        return;
    _isVisible = visible;
    if (visible && _queryState == QueryStates::waiting && _queryQueue)
        _queryQueue->pump();
}

void ImportedTransaction::putFirst()
{
    _isVisible = true;
    if (_queryState == QueryStates::waiting && _queryQueue)
        _queryQueue->putFirst(this);
}

QCoro::Task<bool> ImportedTransaction::waitForCandidates(std::chrono::milliseconds timeout) const
{
    const Completion settled = _settled;
    co_return co_await settled.wait(timeout);
}

void ImportedTransaction::dropCandidate(const QString &transactionId)
{
    const qsizetype removed = _serverContent.removeIf(
        [&transactionId](const Transaction &candidate) { return candidate.id() == transactionId; });
    if (removed > 0)
        notifyListeners();
}

void ImportedTransaction::refreshCandidates()
{
    if (_isDisposed)
        return;
    if (_queryState == QueryStates::waiting) {
        putFirst();
        return;
    }
    // While the group's progress is read its query is not known yet; it follows by itself.
    // Without a location the server knows there is nothing to ask: the list model would ask
    // for every shipment of the current location.
    if (_queryState == QueryStates::pending || _queryLocationId.isEmpty())
        return;
    if (_settled.isCompleted())
        _settled = Completion();
    ++_fetchNumber;
    _queryState = QueryStates::running;
    // The same filter at the same location: the list model starts the fetch anew and drops
    // whatever an earlier one still brings.
    _transactionsModel->setFilter(_filterData);
    if (!_transactionsModel->hasCallInProgress())
        finishQuery();
}

void ImportedTransaction::dispose()
{
    if (_isDisposed)
        return;
    _isDisposed = true;
    if (_queryQueue) {
        _queryQueue->withdraw(this);
        _queryQueue = nullptr;
    }
    _transactionsModel->dispose();
    ChangeNotifier::dispose();
}

bool ImportedTransaction::asksLike(const Transaction &other) const
{
    return _transaction.qord() == other.qord()
        && _transaction.id().isEmpty() == other.id().isEmpty()
        && _transaction.date() == other.date() && _transaction.type() == other.type()
        && queryLocationOf(_transaction) == queryLocationOf(other)
        // A validated group asks by its stored shipment only while it builds what it was
        // validated with.
        && (_validatedFingerprint.isEmpty()
            || (fingerprint() == _validatedFingerprint)
                == (TransactionBuilder::fingerprintOf(other) == _validatedFingerprint));
}

void ImportedTransaction::replaceTransaction(
    Transaction transaction, std::optional<GroupReading> reading)
{
    _transaction = std::move(transaction);
    _fingerprint.clear();
    if (reading)
        _reading = std::move(*reading);
    notifyListeners();
}

QCoro::Task<> ImportedTransaction::initialize()
{
    QPointer<ImportedTransaction> self(this);
    // A group without an id and a date, of no type, or whose date names no day asks nothing:
    // the list model would read a missing day as today. Nor does one whose type, date or
    // place could not be read from its rows.
    if ((_transaction.id().isEmpty() && _transaction.date().isEmpty())
        || _transaction.type() == TransactionTypes::placeholder || hasInvalidDate()
        || !_reading.gaps.isEmpty()) {
        finishQuery();
        co_return;
    }
    MappingProgress progress = MappingProgress::placeholder();
    try {
        auto lookup = getMappingProgress();
        progress = co_await std::move(lookup);
    } catch (...) {
        if (self)
            self->finishQuery();
        throw;
    }
    if (!self || _isDisposed)
        co_return;

    const std::optional<DateTime> day = _transaction.parsedDate();
    const QList<TransactionTypes> types {_transaction.type()};
    switch (progress.state()) {
    case MappingProgressStates::mapped:
        _filterData = QorFilterData::withUpdatedValues(
            _filterData, day, day, types, QorFilterUpdateArgs {candidateCount, std::nullopt});
        break;
    case MappingProgressStates::uploaded:
        // The stored shipment id is the server's; the group's own id is only local.
        _filterData = QorFilterData::withUpdatedValues(
            _filterData, day, day, types, QorFilterUpdateArgs {std::nullopt, progress.entityId()});
        break;
    case MappingProgressStates::ignored:
        finishQuery();
        co_return;
    }

    const QString locationId = queryLocationOf(_transaction);
    // Locations made on this device are unknown to the server.
    if (locationId.isEmpty() || locationId.contains(u"new"_s)) {
        _transactionsModel->setFilter(_filterData);
        finishQuery();
        co_return;
    }
    _queryLocationId = locationId;
    if (_queryQueue) {
        _queryState = QueryStates::waiting;
        _queryQueue->enqueue(this);
    } else {
        startQuery();
    }
}

void ImportedTransaction::startQuery()
{
    if (_isDisposed)
        return;
    _queryState = QueryStates::running;
    ++_fetchNumber;
    // The filter first: without a location it fetches nothing, so one fetch runs.
    _transactionsModel->setFilter(_filterData);
    _transactionsModel->setLocation(_queryLocationId);
    if (!_transactionsModel->hasCallInProgress())
        finishQuery();
}

void ImportedTransaction::onModelChanged()
{
    if (_queryState == QueryStates::running && !_transactionsModel->hasCallInProgress())
        finishQuery();
    else
        notifyListeners();
}

void ImportedTransaction::finishQuery()
{
    if (_queryState == QueryStates::done)
        return;
    const bool held = _queryState == QueryStates::running;
    _queryState = QueryStates::done;
    if (held && _queryQueue)
        _queryQueue->finished(this);
    settleIfDone();
    notifyListeners();
}

void ImportedTransaction::settleIfDone()
{
    if (_queryState == QueryStates::done && _pendingLookups == 0)
        _settled.complete();
}

void ImportedTransaction::_persistTransaction(const Transaction &shipment)
{
    ++_pendingLookups;
    QPointer<ImportedTransaction> self(this);
    detach(checkCandidate(shipment, _fetchNumber), [self](std::exception_ptr error) {
        logFailure(lcViewer, "Checking a candidate against the store failed", error);
        if (self) {
            --self->_pendingLookups;
            self->settleIfDone();
        }
    });
}

QCoro::Task<> ImportedTransaction::checkCandidate(Transaction shipment, quint64 fetchNumber)
{
    QPointer<ImportedTransaction> self(this);
    auto lookup = _getTransactionMapping(shipment.id());
    const MappingProgress named = co_await std::move(lookup);
    if (!self)
        co_return;
    --_pendingLookups;
    // A group changed since its validation is compared again with its own old shipment too.
    const bool ownOldShipment = _changedSinceValidation && named.id() == _progressId;
    if ((named.isEmpty() || ownOldShipment) && !_isDisposed && fetchNumber == _fetchNumber) {
        const auto same = std::find_if(_serverContent.begin(), _serverContent.end(),
            [&shipment](const Transaction &candidate) { return candidate.id() == shipment.id(); });
        if (same != _serverContent.end())
            *same = shipment;
        else
            _serverContent.append(shipment);
    }
    // The list model told its listeners when the reply came; the candidates checked since are
    // told once, when the last check is back.
    if (_pendingLookups == 0) {
        settleIfDone();
        notifyListeners();
    }
}

void ImportedTransaction::_refresh(QList<Transaction> list)
{
    _serverContent = std::move(list);
}
