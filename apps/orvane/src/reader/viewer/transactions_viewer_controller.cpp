#include "reader/viewer/transactions_viewer_controller.h"

#include "reader/value_mappers/field_controller_actions.h"

#include <import/column_mappings_controller.h>
#include <import/fields_controller.h>
#include <local_data/database_manager.h>
#include <qor_core_support/detach.h>

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QList<QList<FieldControllerActions>> &pageActions()
{
    static const QList<QList<FieldControllerActions>> actions {
        {FieldControllerActions::generateTransactions},
        {FieldControllerActions::mapFields},
        {FieldControllerActions::generateTransactions},
        {FieldControllerActions::validateTransaction, FieldControllerActions::ignoreTransaction,
            FieldControllerActions::matchTransactions},
    };
    return actions;
}

} // namespace

TransactionsViewerController::TransactionsViewerController(
    GetColumnMappingsController getColumnMappingsController,
    GetFieldsController getFieldsController, const QString &sessionToken, QObject *parent)
    : QorPackageController<ImportedTransaction *>(parent)
    , _getColumnMappingsController(std::move(getColumnMappingsController))
    , _getFieldsController(std::move(getFieldsController))
    , _sessionToken(sessionToken)
    , _placeholderImport(ImportedTransaction::placeholder())
    , _remoteMatch(Transaction::placeholder())
{
    // A values controller made while the viewer waits does not tell the fields controller, so
    // the wait also looks again now and then.
    _valuesLoadedPoll.setInterval(100);
    connect(&_valuesLoadedPoll, &QTimer::timeout, this,
        &TransactionsViewerController::checkValuesLoaded);
}

TransactionsViewerController::~TransactionsViewerController()
{
    endValuesWait();
    // The imports leave the queue before it goes.
    _importsByIndex.clear();
    _importedTransactions.clear();
}

QStringList TransactionsViewerController::getActions(bool all) const
{
    if (animationIsRunning())
        return {};
    const int page = activePage();
    if (page < 0 || page >= pageActions().size())
        return {};
    // A shipment that could not be loaded cannot be validated: only another choice is left.
    static const QList<FieldControllerActions> afterFailedLoad {
        FieldControllerActions::matchTransactions};
    const QList<FieldControllerActions> &actions
        = page == comparisonPage && _comparisonFailed ? afterFailedLoad : pageActions().at(page);
    QStringList names;
    for (FieldControllerActions action : actions) {
        names.append(enumName(action));
        if (!all)
            break;
    }
    return names;
}

bool TransactionsViewerController::canDoAction(const QString &name) const
{
    const FieldControllerActions action = nameToFieldControllerAction(name);
    if (action == FieldControllerActions::validateTransaction && _comparisonFailed)
        return false;
    return action != FieldControllerActions::ignoreTransaction;
}

void TransactionsViewerController::setUnsavedWork(
    HasUnsavedWork hasUnsaved, SettleUnsavedWork settle)
{
    _hasUnsaved = std::move(hasUnsaved);
    _settleUnsaved = std::move(settle);
}

void TransactionsViewerController::setComparisonFailed(bool failed)
{
    if (failed == _comparisonFailed)
        return;
    _comparisonFailed = failed;
    notifyListeners();
}

bool TransactionsViewerController::hasUnsavedWork() const
{
    return _hasUnsaved && _settleUnsaved && _hasUnsaved();
}

QCoro::Task<bool> TransactionsViewerController::mayLeaveComparison()
{
    if (!hasUnsavedWork())
        co_return true;
    // The question is open already: the way out that asked it decides.
    if (_isSettling)
        co_return false;
    QPointer<TransactionsViewerController> self(this);
    _isSettling = true;
    bool goOn = false;
    try {
        auto settle = _settleUnsaved();
        goOn = co_await std::move(settle);
    } catch (...) {
        if (self)
            self->_isSettling = false;
        throw;
    }
    if (!self)
        co_return false;
    _isSettling = false;
    co_return goOn;
}

QCoro::Task<> TransactionsViewerController::executeAction(QString name)
{
    QPointer<TransactionsViewerController> self(this);
    const FieldControllerActions action = nameToFieldControllerAction(name);
    // Nothing of the shipment is known to validate it with.
    if (action == FieldControllerActions::validateTransaction && _comparisonFailed)
        co_return;
    // Every action leaves the comparison: what it holds unsaved is settled first.
    auto leave = mayLeaveComparison();
    const bool goOn = co_await std::move(leave);
    if (!self || !goOn)
        co_return;
    switch (action) {
    case FieldControllerActions::mapFields:
        _activeIndex = -1;
        resetRemoteMatch();
        setPage(mappingPage);
        co_return;
    case FieldControllerActions::generateTransactions:
        _activeIndex = -1;
        resetRemoteMatch();
        setPage(groupsPage);
        co_return;
    case FieldControllerActions::matchTransactions:
        resetRemoteMatch();
        setPage(candidatesPage);
        co_return;
    case FieldControllerActions::validateTransaction: {
        ImportedTransaction *import = activeImport();
        auto lookup = import->getMappingProgress();
        const MappingProgress progress = co_await std::move(lookup);
        if (!self)
            co_return;
        // Without a chosen shipment there is no id to store: the placeholder's is local.
        if (progress.state() == MappingProgressStates::mapped && _remoteMatch.isNotEmpty()) {
            const QString matchId = _remoteMatch.id();
            // What the group builds now is what it was validated with: a later change of its
            // rows or choices has it compared again.
            const MappingProgress uploaded = MappingProgress::withChanges(
                progress, MappingProgressStates::uploaded, matchId, import->fingerprint());
            auto store = storeProgress(uploaded, u"validated"_s);
            const bool stored = co_await std::move(store);
            if (!self || !stored)
                co_return;
            dropCandidateEverywhere(matchId);
        }
        setPage(groupsPage);
        co_return;
    }
    case FieldControllerActions::ignoreTransaction: {
        ImportedTransaction *import = activeImport();
        auto lookup = import->getMappingProgress();
        const MappingProgress progress = co_await std::move(lookup);
        if (!self)
            co_return;
        if (progress.state() != MappingProgressStates::mapped) {
            const MappingProgress ignored
                = MappingProgress::withChanges(progress, MappingProgressStates::ignored);
            auto store = storeProgress(ignored, u"ignored"_s);
            const bool stored = co_await std::move(store);
            if (!self || !stored)
                co_return;
        }
        setPage(groupsPage);
        co_return;
    }
    }
}

int TransactionsViewerController::getPageCount() const
{
    if (_remoteMatch.isNotEmpty())
        return 4;
    if (_activeIndex >= 0) {
        const ImportedTransaction *active = findImported(_activeIndex);
        if (active && active->isNotEmpty())
            return 3;
    }
    return 2;
}

ImportedTransaction *TransactionsViewerController::activeImport()
{
    if (_activeIndex < 0)
        return _placeholderImport.get();
    return getImported(_activeIndex);
}

ImportedTransaction *TransactionsViewerController::findImported(qsizetype index) const
{
    return _importsByIndex.value(index, nullptr);
}

ImportedTransaction *TransactionsViewerController::getImported(qsizetype index)
{
    // An import shows the current choices: once the user has changed one (or the values were
    // loaded again), every group is built again from them.
    letGoOfOutdatedImports();
    // Every group keeps the import it was given, empty ones included: rebuilding an empty
    // group at each read of its cells made a new import (and a new list model) each time.
    if (ImportedTransaction *known = findImported(index))
        return known;
    // A group built while its fields' values load would read choices not bound yet, and
    // keep the type or places it got from them (the values reload whenever the file is read
    // again or a column moves).
    if (valuesAreLoading()) {
        watchValuesLoading();
        return _placeholderImport.get();
    }
    FieldsController *fields = _getFieldsController();
    const Transaction transaction = fields->buildTransaction(index);
    // Building makes the values controllers of fields nobody had asked for yet, which start
    // loading: what they gave this build was not bound.
    if (valuesAreLoading()) {
        watchValuesLoading();
        return _placeholderImport.get();
    }
    // The values controllers the build itself made gave it what they hold now: the imports
    // kept are as current as this one.
    _builtFromChanges = fields->valueChanges();
    QPointer<FieldsController> guardedFields(fields);
    ImportedTransaction::GetMappingProgress getProgress
        = [guardedFields, index]() -> QCoro::Task<MappingProgress> {
        if (!guardedFields)
            throw std::runtime_error("the import's fields controller has ended");
        return guardedFields->getMappingProgress(index);
    };
    ImportedTransaction::GetTransactionMapping getMapping
        = [guardedFields](const QString &id) -> QCoro::Task<MappingProgress> {
        if (!guardedFields)
            throw std::runtime_error("the import's fields controller has ended");
        return guardedFields->getTransactionMapping(id);
    };
    ImportedTransaction::Options options;
    options.queryQueue = &_queryQueue;
    if (_clientFactory)
        options.client = _clientFactory(index);
    options.reading = fields->readingOf(index, transaction);
    options.persistProgress = [guardedFields](const MappingProgress &progress) -> QCoro::Task<> {
        if (!guardedFields)
            throw std::runtime_error("the import's fields controller has ended");
        return guardedFields->persistMappingProgress(progress);
    };
    std::unique_ptr<ImportedTransaction> import
        = ImportedTransaction::fromImportedShipment(index, _sessionToken, transaction,
            std::move(getProgress), std::move(getMapping), std::move(options));
    ImportedTransaction *made = import.get();
    _importedTransactions.push_back(std::move(import));
    _importsByIndex.insert(index, made);
    ++_importsBuilt;
    letGoOfOldImports();
    return made;
}

void TransactionsViewerController::letGoOfOldImports()
{
    // The list asks only for the rows on screen, so an import let go is built again only if
    // its group comes back; one whose reply is on its way keeps its slot until the reply ends.
    auto oldest = _importedTransactions.begin();
    while (qsizetype(_importedTransactions.size()) > keptImports
        && oldest != _importedTransactions.end()) {
        ImportedTransaction *import = oldest->get();
        const qsizetype index = import->index();
        const bool onScreen = index >= _visibleFirst && index <= _visibleLast;
        if (onScreen || index == _activeIndex
            || import->queryState() == ImportedTransaction::QueryStates::running) {
            ++oldest;
            continue;
        }
        _importsByIndex.remove(index);
        import->dispose();
        oldest = _importedTransactions.erase(oldest);
    }
}

void TransactionsViewerController::letGoOfOutdatedImports()
{
    FieldsController *fields = _getFieldsController();
    if (!fields || fields->valueChanges() == _builtFromChanges)
        return;
    // A group's candidates turn only on its day, type and place: a group built again from the
    // current choices that still asks the same keeps its import, and with it the answer it
    // has, and shows the new transaction. A choice of one group's value used to have every
    // group ask the server again. The others are built anew when asked for; while values
    // load nothing can be built.
    std::vector<std::pair<ImportedTransaction *, Transaction>> kept;
    if (!fields->valuesAreLoading()) {
        const qsizetype groups = fields->contentLength();
        for (const std::unique_ptr<ImportedTransaction> &import : _importedTransactions) {
            if (import->index() < 0 || import->index() >= groups)
                continue;
            Transaction rebuilt = fields->buildTransaction(import->index());
            if (import->asksLike(rebuilt))
                kept.emplace_back(import.get(), std::move(rebuilt));
        }
        // Building makes the values controllers of fields nobody had asked for yet, which
        // start loading: what they gave these builds was not bound.
        if (fields->valuesAreLoading())
            kept.clear();
    }
    _builtFromChanges = fields->valueChanges();
    QSet<const ImportedTransaction *> isKept;
    for (const auto &entry : kept)
        isKept.insert(entry.first);
    for (auto it = _importedTransactions.begin(); it != _importedTransactions.end();) {
        if (isKept.contains(it->get())) {
            ++it;
            continue;
        }
        _importsByIndex.remove((*it)->index());
        (*it)->dispose();
        it = _importedTransactions.erase(it);
    }
    for (auto &[import, transaction] : kept) {
        GroupReading reading = fields->readingOf(import->index(), transaction);
        import->replaceTransaction(std::move(transaction), std::move(reading));
    }
}

bool TransactionsViewerController::valuesAreLoading() const
{
    const FieldsController *fields = _getFieldsController();
    return fields && fields->valuesAreLoading();
}

void TransactionsViewerController::watchValuesLoading()
{
    if (_valuesLoaded)
        return;
    _valuesLoaded = Completion();
    if (FieldsController *fields = _getFieldsController()) {
        _fieldsWatch = connect(fields, &ChangeNotifier::changed, this,
            &TransactionsViewerController::checkValuesLoaded);
    }
    _valuesLoadedPoll.start();
}

void TransactionsViewerController::checkValuesLoaded()
{
    if (!_valuesLoaded || valuesAreLoading())
        return;
    stopWatchingValues();
    // The rows shown meanwhile read the empty import: they are built now.
    notifyListeners();
}

void TransactionsViewerController::stopWatchingValues()
{
    disconnect(_fieldsWatch);
    _valuesLoadedPoll.stop();
    if (!_valuesLoaded)
        return;
    Completion loaded = *_valuesLoaded;
    _valuesLoaded.reset();
    loaded.complete();
}

void TransactionsViewerController::endValuesWait()
{
    // A tap still waiting for the values wakes to find itself outdated and ends.
    ++_openNumber;
    stopWatchingValues();
}

QCoro::Task<> TransactionsViewerController::showDetailPage(qsizetype index)
{
    QPointer<TransactionsViewerController> self(this);
    auto leave = mayLeaveComparison();
    const bool goOn = co_await std::move(leave);
    if (!self || !goOn)
        co_return;
    auto open = showDetailPageNow(index);
    co_await std::move(open);
}

QCoro::Task<> TransactionsViewerController::showDetailPageNow(qsizetype index)
{
    QPointer<TransactionsViewerController> self(this);
    const quint64 openNumber = ++_openNumber;
    if (index != _activeIndex)
        resetRemoteMatch();
    _activeIndex = index;
    // The group's import may be built again while the tap waits for it (the values were loaded
    // again, a choice changed): the tap goes on with the new one, a few times at most.
    constexpr int attempts = 3;
    bool movedEarly = false;
    for (int attempt = 1;; ++attempt) {
        ImportedTransaction *import = getImported(index);
        // While the values load the group is not built yet: the tap waits for them.
        while (import == _placeholderImport.get() && valuesAreLoading()) {
            watchValuesLoading();
            const Completion loaded = *_valuesLoaded;
            co_await loaded.wait();
            if (!self || openNumber != _openNumber)
                co_return;
            import = getImported(index);
        }
        // A group without a type builds no shipment to show beside candidates: its card says
        // why, and the tap opens nothing (a typed group with another gap still opens on its
        // card, where the gap shows).
        if (import->isEmpty() && !import->readingGaps().isEmpty()) {
            _activeIndex = -1;
            co_return;
        }
        import->putFirst();
        QPointer<ImportedTransaction> guardedImport(import);
        auto lookup = import->getMappingProgress();
        const MappingProgress progress = co_await std::move(lookup);
        if (!self || openNumber != _openNumber)
            co_return;
        if (progress.state() == MappingProgressStates::ignored)
            co_return;

        if (progress.state() == MappingProgressStates::uploaded) {
            // The stored shipment stands for itself; the comparison page loads it by its id.
            TransactionCreateNewArgs args;
            args.id = progress.entityId();
            args.status = TransactionStatuses::created;
            _remoteMatch = Transaction::createNew(TransactionTypes::outboundShipment, args);
            _comparisonFailed = false;
            break;
        }
        // The match is decided on the group's settled candidates, so a reply still on its way
        // does not open the group on the wrong page. Meanwhile the group shows on its
        // candidates page, which says it is looking: the slide starts with the tap, not with
        // the server's answer, and one candidate's answer goes on from there.
        if (guardedImport && !guardedImport->candidatesSettled()) {
            if (!movedEarly) {
                movedEarly = true;
                setActiveElementId(QString::number(index));
                setPage(candidatesPage);
            }
            auto settled = guardedImport->waitForCandidates();
            co_await std::move(settled);
            if (!self || openNumber != _openNumber || _activeIndex != index)
                co_return;
        }
        if (!guardedImport) {
            if (attempt < attempts)
                continue;
            co_return;
        }
        const QList<Transaction> candidates = guardedImport->remoteTransactions();
        // A match belongs to its group: one left from another group would be stored as this
        // group's shipment on validating.
        _remoteMatch = candidates.size() == 1 ? candidates.first() : Transaction::placeholder();
        _comparisonFailed = false;
        break;
    }
    const int page = _remoteMatch.isEmpty() ? candidatesPage : comparisonPage;
    // A move asked again starts its slide again: the candidates page is on its way already.
    if (!movedEarly || page != candidatesPage)
        setPage(page);
    setActiveElementId(QString::number(index));
    notifyListeners();
}

void TransactionsViewerController::setRemoteMatch(const Transaction &transaction)
{
    if (hasUnsavedWork()) {
        detach(setRemoteMatchAfterAsking(transaction));
        return;
    }
    // The user's choice wins over an open still waiting for the group's candidates.
    ++_openNumber;
    _remoteMatch = transaction;
    _comparisonFailed = false;
    _storeFailure.clear();
    setPage(comparisonPage);
}

QCoro::Task<> TransactionsViewerController::setRemoteMatchAfterAsking(Transaction transaction)
{
    QPointer<TransactionsViewerController> self(this);
    auto leave = mayLeaveComparison();
    const bool goOn = co_await std::move(leave);
    if (!self || !goOn)
        co_return;
    ++_openNumber;
    _remoteMatch = transaction;
    _comparisonFailed = false;
    _storeFailure.clear();
    setPage(comparisonPage);
}

bool TransactionsViewerController::goBack()
{
    if (isDisposed())
        return false;
    // The back is the viewer's while it asks: it stays inside, whatever the answer.
    if (hasUnsavedWork()) {
        detach(goBackAfterAsking());
        return true;
    }
    return goBackNow();
}

QCoro::Task<> TransactionsViewerController::goBackAfterAsking()
{
    QPointer<TransactionsViewerController> self(this);
    auto leave = mayLeaveComparison();
    const bool goOn = co_await std::move(leave);
    if (self && goOn)
        goBackNow();
}

bool TransactionsViewerController::goBackNow()
{
    if (isDisposed())
        return false;
    // A back wins over an open still waiting for the group's candidates.
    ++_openNumber;
    // Each page goes back the way its own action came: the pages it leaves are built anew
    // when the user comes back.
    switch (activePage()) {
    case comparisonPage:
        resetRemoteMatch();
        setPage(candidatesPage);
        return true;
    case candidatesPage:
        _activeIndex = -1;
        resetRemoteMatch();
        setPage(groupsPage);
        return true;
    case groupsPage:
        _activeIndex = -1;
        resetRemoteMatch();
        setPage(mappingPage);
        return true;
    default:
        return false;
    }
}

void TransactionsViewerController::refreshCandidates(qsizetype index)
{
    if (ImportedTransaction *import = findImported(index))
        import->refreshCandidates();
}

qsizetype TransactionsViewerController::elementsCount() const
{
    FieldsController *fields = _getFieldsController();
    return fields ? fields->contentLength() : 0;
}

QList<DisplayContent> TransactionsViewerController::buildContentData() const
{
    QList<DisplayContent> columns;
    const ColumnMappingsController *mappings = _getColumnMappingsController();
    if (!mappings)
        return columns;
    for (const ColumnMapping &mapping : mappings->columnMappings()) {
        if (mapping.entityType() != EntityTypes::transaction || mapping.fieldName() == u"status"_s)
            continue;
        const DisplayContentTypes type = mapping.fieldName() == u"content"_s
            ? DisplayContentTypes::multiLine
            : DisplayContentTypes::value;
        columns.append(
            DisplayContent(type, mapping.fieldName(), mapping.fieldName(), true, false, true, 1));
    }
    return columns;
}

QString TransactionsViewerController::getElementFieldValue(
    qsizetype index, const QString &fieldName, const Translate &translate)
{
    const TransactionFields field = nameToTransactionField(fieldName);
    QString text = getImported(index)->getFieldValue(field, translate);
    // A line of an empty quantity cell has no units, like a count of 0: the card says which
    // it is, so an empty cell is never taken for a real 0.
    if (field == TransactionFields::content) {
        FieldsController *fields = _getFieldsController();
        const qsizetype missing = fields ? fields->rowsWithoutQuantity(index) : 0;
        if (missing > 0)
            text += (missing == 1
                    ? u"1 line has no quantity in the file"_s
                    : QString::number(missing) + u" lines have no quantity in the file"_s);
    }
    return text;
}

QColor TransactionsViewerController::getElementFieldColor(
    const AppSettingsModelInterface &settings, qsizetype index, const QString &fieldName)
{
    return getImported(index)->getFieldColor(nameToTransactionField(fieldName), settings);
}

int TransactionsViewerController::matchElementIdToIndex(const QString &id) const
{
    bool ok = false;
    const int index = id.toInt(&ok, 10);
    return ok ? index : 0;
}

void TransactionsViewerController::setVisibleGroups(qsizetype first, qsizetype last)
{
    // Only the rows that leave or enter the screen change, so a long scroll costs what is on
    // screen, not what was built.
    const auto inRange = [](qsizetype index, qsizetype from, qsizetype to) {
        return index >= from && index <= to;
    };
    for (qsizetype index = _visibleFirst; index <= _visibleLast; ++index) {
        if (inRange(index, first, last) || index == _activeIndex)
            continue;
        if (ImportedTransaction *import = findImported(index))
            import->setVisible(false);
    }
    for (qsizetype index = first; index <= last; ++index) {
        if (ImportedTransaction *import = findImported(index))
            import->setVisible(true);
    }
    _visibleFirst = first;
    _visibleLast = last;
}

void TransactionsViewerController::dispose()
{
    endValuesWait();
    for (const std::unique_ptr<ImportedTransaction> &import : _importedTransactions)
        import->dispose();
    _placeholderImport->dispose();
    QorPackageController<ImportedTransaction *>::dispose();
}

void TransactionsViewerController::resetRemoteMatch()
{
    _remoteMatch = Transaction::placeholder();
    _comparisonFailed = false;
    // The failure was told about the comparison being left.
    _storeFailure.clear();
}

QCoro::Task<bool> TransactionsViewerController::storeProgress(
    MappingProgress progress, QString outcome)
{
    QPointer<TransactionsViewerController> self(this);
    std::exception_ptr failure;
    try {
        FieldsController *fields = _getFieldsController();
        auto store = fields->persistMappingProgress(progress);
        co_await std::move(store);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (!failure) {
        if (!_storeFailure.isEmpty()) {
            _storeFailure.clear();
            notifyListeners();
        }
        co_return true;
    }
    // Nothing of the outcome is applied: the page stays on the comparison and says why, and
    // the same action tries anew. The engine's text goes on to the log.
    QString reason;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        reason = ADatabaseManager::failureReason(e);
    } catch (...) { }
    _storeFailure = u"The group could not be marked as %1. %2"_s.arg(outcome, reason).trimmed();
    notifyListeners();
    std::rethrow_exception(failure);
}

void TransactionsViewerController::dropCandidateEverywhere(const QString &transactionId)
{
    for (const std::unique_ptr<ImportedTransaction> &import : _importedTransactions)
        import->dropCandidate(transactionId);
}
