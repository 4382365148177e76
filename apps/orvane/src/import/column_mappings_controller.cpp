/*
 * Maps the header cells of a source's file to the fields of transactions and their items, and
 * keeps those assignments in a local store. Choosing or reloading a source draws a new load
 * number, resets the rows, reads the headers through a worker unless the source is already used,
 * then merges the stored assignments and updates the source's state. These steps are coroutines
 * sharing one object, so after a wait they test that the controller still exists and, within a
 * load, that their number is still current. Failures of detached work end in handlers that log
 * them and put store errors on the screen.
 */
#include "import/column_mappings_controller.h"

#include "import/entity_fields_values_mapper.h"

#include <local_data/entity_field_map.h>
#include <local_data/entity_field_maps_manager.h>
#include <local_data/local_store_exception.h>
#include <local_data/mapping_sources_manager.h>
#include <qor_core_support/detach.h>
#include <qor_core_support/x_file.h>
#include <reader/an_import_worker.h>
#include <reader/excel_worker.h>

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <utility>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

Q_LOGGING_CATEGORY(lcColumnMapping, "orvane.import.column_mapping")

// Starting the reader thread takes milliseconds; far beyond that it will not start at all.
constexpr auto kReaderStartTimeout = 30s;

// The order here is the order of the first rows on the screen. Membership also decides what
// isMandatoryField() reports, what availableFields() leaves out and which rows
// toggleOptionalMapping() refuses to remove.
const QList<TransactionFields> kMandatoryTransactionFields = {TransactionFields::id,
    TransactionFields::sender, TransactionFields::receiver, TransactionFields::type,
    TransactionFields::status, TransactionFields::date, TransactionFields::content};

const QList<ItemContentsFields> kMandatoryItemContentsFields = {ItemContentsFields::initialQuantity,
    ItemContentsFields::condition, ItemContentsFields::balance};

// Rethrowing is the way to reach the text inside an exception_ptr. The pointer must not be null,
// since rethrowing a null one is undefined.
QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

// The handler keeps the bare pointer and may run much later, so `operation` has to outlive it; the
// callers pass string literals.
DetachedErrorHandler logFailure(const char *operation)
{
    return [operation](std::exception_ptr error) {
        qCWarning(lcColumnMapping, "%s failed: %s", operation, qUtf8Printable(describe(error)));
    };
}

/// Completes a restore's completion on every way out of it, so no waiter is left behind.
struct CompleteOnExit
{
    // A copy of this is what other restores wait on, so completing it here has to reach that copy
    // as well.
    Completion completion;
    ~CompleteOnExit() { completion.complete(); }
};

} // namespace

void EditableTextModel::setText(const QString &text)
{
    // Setting the same text again notifies nobody, so a field and this model can write to each
    // other without looping.
    if (text == _text)
        return;
    _text = text;
    notifyListeners();
}

// toStdString() encodes as UTF-8 and describe() decodes what() as UTF-8, so a header with
// non-Latin letters survives the trip into the log.
NumberFormatError::NumberFormatError(const QString &message)
    : std::invalid_argument(message.toStdString())
{ }

ColumnMappingsController::ColumnMappingsController(
    EntityFieldsValuesMapper &mapper, QObject *parent)
    : ChangeNotifier(parent)
    , _mapper(mapper)
    , _sourceNameController(std::make_unique<EditableTextModel>())
    , _worker(std::make_unique<AnImportWorker>())
    , _fieldMapsManger(std::make_unique<EntityFieldMapsManager>())
    , _sourcesManager(std::make_unique<MappingSourcesManager>())
{
    // Neither a restore nor a reader is under way yet, so both completions start out completed and
    // a wait on them would not hang.
    _newestRestoreDone.complete();
    _readerReady.complete();
    // The mandatory rows exist before the store is open, so the screen has a list to show from the
    // start.
    _columnMappings = _buildMandatoryMappings();
    // The handler may run after the controller is destroyed, so it holds a QPointer and logs
    // before it looks at the object.
    QPointer<ColumnMappingsController> self(this);
    detach(initialize(), [self](std::exception_ptr error) {
        logFailure("opening the column mapping store")(error);
        if (self)
            self->_noteStoreFailure(error);
        // Nothing else ends the start's loading state.
        if (!self || self->_loadNumber != 0)
            return;
        self->_isLoadingFromFile = false;
        self->notifyListeners();
    });
}

ColumnMappingsController::~ColumnMappingsController()
{
    _worker->dispose();
    // Wakes a load that is still waiting for its reader to start, which would otherwise stay
    // suspended until the timeout.
    _readerReady.complete();
}

void ColumnMappingsController::dispose()
{
    // The worker can be disposed again later, by _replaceWorker(), _setImportedValues() or the
    // destructor, so its dispose() has to tolerate repeated calls.
    _worker->dispose();
    _sourceNameController->dispose();
    ChangeNotifier::dispose();
}

const QList<TransactionFields> &ColumnMappingsController::mandatoryTransactionFields() const
{
    return kMandatoryTransactionFields;
}

const QList<ItemContentsFields> &ColumnMappingsController::mandatoryItemContentsFields() const
{
    return kMandatoryItemContentsFields;
}

QCoro::Task<> ColumnMappingsController::initialize()
{
    // The coroutine's frame can outlive the controller, so the pointer is tested after each wait
    // before a member is touched.
    QPointer<ColumnMappingsController> self(this);
    auto openingMaps = _fieldMapsManger->initDataBase();
    co_await std::move(openingMaps);
    if (!self)
        co_return;
    auto openingSources = _sourcesManager->initDataBase();
    co_await std::move(openingSources);
    if (!self)
        co_return;
    auto reading = _sourcesManager->sources();
    QList<MappingSource> sources = co_await std::move(reading);
    if (!self)
        co_return;
    _sources = std::move(sources);
    // Must be set before _followSource(), which returns at once while it is false.
    _hasReadSources = true;
    // A source chosen meanwhile may have been stored after the read.
    _followSource();
    // The controller starts with a bare worker; a source chosen before the store was open
    // keeps its own reader and loading state.
    if (_loadNumber == 0)
        _isLoadingFromFile = false;
    notifyListeners();
}

// Gives ten rows, the seven transaction fields and then the three item fields, each with an empty
// header and no mapping type. Stored assignments later replace these rows in place.
ColumnMappings ColumnMappingsController::_buildMandatoryMappings() const
{
    ColumnMappings mappings;
    mappings.reserve(kMandatoryTransactionFields.size() + kMandatoryItemContentsFields.size());
    for (TransactionFields field : kMandatoryTransactionFields)
        mappings.append(ColumnMapping(
            enumName(field), MappingTypes::notSet, EntityTypes::transaction, 0, QString()));
    for (ItemContentsFields field : kMandatoryItemContentsFields)
        mappings.append(ColumnMapping(
            enumName(field), MappingTypes::notSet, EntityTypes::itemContents, 0, QString()));
    return mappings;
}

// Reads ---------------------------------------------------------------------------------------

ImportedValues ColumnMappingsController::availableHeaderValues() const
{
    // Comparison is by text, not by cell: once "Date" is mapped, each cell reading "Date"
    // disappears from the choice, on whatever sheet it stands. Rows without a column put the empty
    // string in the set, so blank header cells are left out while such a row exists.
    QSet<QString> headers;
    for (const ColumnMapping &mapping : _columnMappings)
        headers.insert(mapping.header());
    ImportedValues available;
    for (const ImportedValue &value : _importedValues) {
        if (!headers.contains(value.value()))
            available.append(value);
    }
    return available;
}

QString ColumnMappingsController::sheetNameOf(const ImportedValue &header) const
{
    // value() returns an empty string for an index outside the list, which covers the case where
    // _sheetNames was left empty because the sheets share one layout.
    return _sheetNames.value(header.sheetIndex());
}

// Optional fields that already have a row are still listed; hasMapping() tells the two apart.
QList<TransactionFields> ColumnMappingsController::availableFields() const
{
    QList<TransactionFields> fields;
    for (TransactionFields field : enumValues<TransactionFields>()) {
        if (!kMandatoryTransactionFields.contains(field))
            fields.append(field);
    }
    return fields;
}

// Returns a copy, so the result stays valid when a restore replaces or extends the list. Field
// name and entity type together identify a row, the same key that _persistMappedColumn() uses.
ColumnMapping ColumnMappingsController::getMapping(
    const QString &fieldName, EntityTypes entityType) const
{
    for (const ColumnMapping &mapping : _columnMappings) {
        if (mapping.fieldName() == fieldName && mapping.entityType() == entityType)
            return mapping;
    }
    return ColumnMapping::placeholder();
}

bool ColumnMappingsController::isMappedColumn(const QString &text) const
{
    return std::any_of(_columnMappings.cbegin(), _columnMappings.cend(),
        [&text](const ColumnMapping &mapping) { return mapping.header() == text; });
}

bool ColumnMappingsController::hasMapping(const QString &fieldName) const
{
    return std::any_of(
        _columnMappings.cbegin(), _columnMappings.cend(), [&fieldName](const ColumnMapping &m) {
            return m.entityType() == EntityTypes::transaction && m.fieldName() == fieldName;
        });
}

bool ColumnMappingsController::isMandatoryField(
    const QString &fieldName, EntityTypes entityType) const
{
    // The switch has no default, so a compiler can warn when a new entity type is not handled
    // here.
    switch (entityType) {
    case EntityTypes::transaction:
        return kMandatoryTransactionFields.contains(nameToTransactionField(fieldName));
    case EntityTypes::itemContents:
        return kMandatoryItemContentsFields.contains(nameToItemContentsField(fieldName));
    case EntityTypes::placeholder:
        break;
    }
    return false;
}

// Operations ----------------------------------------------------------------------------------

void ColumnMappingsController::setSource(const MappingSource &source)
{
    if (source.number() == _source.number())
        return;
    _source = source;
    // The name field follows the new source here, so an edit of the previous name that was not
    // stored is replaced.
    _sourceNameController->setText(source.name());
    _followSource();
    // The number is drawn before _initValues() is called because a QCoro task runs at once up to
    // its first suspension. Work begun in that stretch already compares against _loadNumber or
    // captures it.
    const quint64 load = ++_loadNumber;
    _startForLoad(load, _initValues(load));
}

void ColumnMappingsController::reloadSource()
{
    if (!_source.isNotEmpty())
        return;
    // A new number for the same source makes an unfinished earlier load of it outdated too, so two
    // readings of one file cannot mix.
    const quint64 load = ++_loadNumber;
    _startForLoad(load, _initValues(load));
}

// Both setSource() and the end of initialize() call this. Whichever comes second finds the source
// set and the first read finished, and can then tell whether the list lacks the source.
void ColumnMappingsController::_followSource()
{
    if (!_hasReadSources || !_source.isNotEmpty())
        return;
    const bool listed = std::any_of(_sources.cbegin(), _sources.cend(), [this](const auto &s) {
        return s.number() == _source.number() && s.fileType() == _source.fileType();
    });
    if (!listed)
        detach(_reloadSources(), _storeFailure("reading the mapping sources"));
}

QCoro::Task<> ColumnMappingsController::_reloadSources()
{
    QPointer<ColumnMappingsController> self(this);
    auto reading = _sourcesManager->sources();
    QList<MappingSource> sources = co_await std::move(reading);
    if (!self)
        co_return;
    _sources = std::move(sources);
    notifyListeners();
}

// Replaces the entry in place, so the order of the list is kept; a source that is not listed is
// not added here.
void ColumnMappingsController::_keepSourceListed()
{
    for (MappingSource &listed : _sources) {
        if (listed.number() == _source.number() && listed.fileType() == _source.fileType())
            listed = _source;
    }
}

void ColumnMappingsController::setActiveMapping(const ColumnMapping &mapping)
{
    _activeColumnMapping = mapping;
    notifyListeners();
}

QCoro::Task<> ColumnMappingsController::toggleActiveMapping(QString text)
{
    // A copy, because the user may activate another field while the store is writing, and the
    // messages and the stored row must stay with the field this call began with.
    const ColumnMapping active = _activeColumnMapping;
    // Without an active mapping the assignment would be stored for no field and come back as
    // an empty row on every later import.
    if (!active.isNotEmpty())
        co_return;

    ColumnMapping changed = ColumnMapping::placeholder();
    // Choosing the same header again clears it: with "Date" active, "Date" gives column -1, an
    // empty header and notSet.
    if (active.header() == text) {
        // Un-assigning needs no column: the header may not be in this file at all (another
        // file of the source, or a source whose file is not read).
        changed = ColumnMapping::withChanges(active, -1, QString(), MappingTypes::notSet);
    } else {
        const auto column = _firstColumnByHeader.constFind(text);
        // Thrown before anything is stored or changed. As this is a coroutine, the exception
        // reaches the caller when it awaits the task.
        if (column == _firstColumnByHeader.cend())
            throw NumberFormatError(u"No column of the file has the header \""_s + text + u'"');
        changed = ColumnMapping::withChanges(active, column.value(), text,
            _mapper.getMappingType(active.fieldName(), active.entityType()));
    }

    QPointer<ColumnMappingsController> self(this);
    // The failure is held rather than handled in the catch block, so success and failure both pass
    // the check below that the controller still exists.
    std::exception_ptr failure;
    ColumnMapping stored = ColumnMapping::placeholder();
    try {
        auto storing = _persistMapping(changed);
        stored = co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // The mapping stays as stored, and the screen that asked says why; the same action
        // again tries anew.
        QString reason;
        // Rethrown to pick the text by type: a store exception's reason is preferred and its
        // message is the fallback. Anything that is not a std::exception leaves the reason empty.
        try {
            std::rethrow_exception(failure);
        } catch (const LocalStoreException &e) {
            reason = e.reason().isEmpty() ? e.message() : e.reason();
        } catch (const std::exception &e) {
            reason = QString::fromUtf8(e.what());
        } catch (...) { }
        // Passing all the texts to a single arg() call replaces the markers in one pass, so a
        // header that itself contains "%2" is not filled in a second time.
        _assignFailure = changed.isAssigned()
            ? u"The column \"%1\" could not be stored for \"%2\". %3"_s.arg(
                changed.header(), changed.fieldName(), reason)
            : u"The column of \"%1\" could not be cleared. %2"_s.arg(changed.fieldName(), reason);
        // The same text goes into both members, so that a later successful assignment can
        // recognise its own message.
        _storeError = _assignFailure;
        notifyListeners();
        std::rethrow_exception(failure);
    }
    // Clears the message only when it is still the one from a failed assignment; an error that
    // another store operation has reported since stays visible.
    if (!_assignFailure.isEmpty() && _storeError == _assignFailure)
        _storeError.clear();
    _assignFailure.clear();
    // Set directly rather than through setActiveMapping(), so listeners are told once, after the
    // flags and the source's state have been brought up to date.
    _activeColumnMapping = stored;
    auto validating = _validateMappings();
    co_await std::move(validating);
    if (!self)
        co_return;
    notifyListeners();
}

void ColumnMappingsController::toggleOptionalMapping(
    const QString &fieldName, EntityTypes entityType)
{
    const ColumnMapping existing = getMapping(fieldName, entityType);
    if (existing.isNotEmpty()) {
        // A mandatory row can be un-assigned but not removed, since the flags are worked out from
        // the rows present in the list.
        if (kMandatoryTransactionFields.contains(nameToTransactionField(fieldName)))
            return;
        _columnMappings.removeIf([&existing](const ColumnMapping &mapping) {
            return mapping.header() == existing.header()
                && mapping.fieldName() == existing.fieldName()
                && mapping.entityType() == existing.entityType();
        });
        detach(_fieldMapsManger->deleteEntityFieldMap(fieldName, _source.number()),
            _storeFailure("deleting a column assignment"));
        // Listeners hear of the change first through setActiveMapping(), and must not see the
        // flags of the list before it.
        _updateMappedFlags();
        // After a removal the first row becomes active, whichever was active before. The test for
        // an empty list is needed because first() requires an element.
        setActiveMapping(
            _columnMappings.isEmpty() ? ColumnMapping::placeholder() : _columnMappings.first());
        detach(_validateMappings(), _storeFailure("validating the column mappings"));
    } else {
        // The new row lives in memory until a column is assigned to it. Nothing is stored here, so
        // a reload before that rebuilds the list without it.
        const ColumnMapping added(fieldName, MappingTypes::notSet, entityType, 0, QString());
        _columnMappings.append(added);
        _updateMappedFlags();
        setActiveMapping(added);
        _isSelecting = false;
    }
    notifyListeners();
}

void ColumnMappingsController::updateSource()
{
    // The new name applies in memory at once, before the store has answered. If storing fails,
    // storeError() says so and the name stays as typed.
    _source = MappingSource::withChanges(_source, _sourceNameController->text());
    _keepSourceListed();
    detach(_sourcesManager->persist(_source), _storeFailure("storing the source's name"));
    _isEditing = false;
    notifyListeners();
}

void ColumnMappingsController::toggleSelector()
{
    // Selecting and editing exclude each other: each toggle closes the other mode, and both may be
    // off.
    _isSelecting = !_isSelecting;
    _isEditing = false;
    notifyListeners();
}

void ColumnMappingsController::toggleEditing()
{
    _isEditing = !_isEditing;
    _isSelecting = false;
    notifyListeners();
}

void ColumnMappingsController::startDragging()
{
    _isDraggingImportedValue = true;
    notifyListeners();
}

void ColumnMappingsController::stopDragging()
{
    _isDraggingImportedValue = false;
    notifyListeners();
}

// The header lookup is emptied before the restore starts, so the restore begun here gives column 0
// to the stored headers. A restore that runs after the file's headers have arrived finds their
// real columns.
void ColumnMappingsController::clearGroupingValues()
{
    _isLoadingFromFile = true;
    _importedValues.clear();
    _firstColumnByHeader.clear();
    _sheetNames.clear();
    _columnMappings = _buildMandatoryMappings();
    detach(_persistMappedFieldsOnMappings(), _loadStepFailure("restoring the column assignments"));
    notifyListeners();
}

// Loading -------------------------------------------------------------------------------------

void ColumnMappingsController::_startForLoad(quint64 load, QCoro::Task<> &&task)
{
    QPointer<ColumnMappingsController> self(this);
    detach(std::move(task), [self, load](std::exception_ptr error) {
        logFailure("loading the source's columns")(error);
        // A load that a later one replaced has nothing left to show: its failure would stand
        // over the later load's result.
        if (!self || self->_loadNumber != load)
            return;
        self->_noteStoreFailure(error);
        // A store failure must not leave the screen loading for ever.
        self->_isLoadingFromFile = false;
        self->notifyListeners();
    });
}

DetachedErrorHandler ColumnMappingsController::_loadStepFailure(const char *operation)
{
    QPointer<ColumnMappingsController> self(this);
    // The load number is captured when the handler is made, so this must be called after the new
    // load has drawn its number.
    return [self, operation, load = _loadNumber](std::exception_ptr error) {
        logFailure(operation)(error);
        if (self && self->_loadNumber == load)
            self->_noteStoreFailure(error);
    };
}

// Has no load number, because renaming, deleting or listing concerns the store whichever source is
// shown by the time it fails.
DetachedErrorHandler ColumnMappingsController::_storeFailure(const char *operation)
{
    QPointer<ColumnMappingsController> self(this);
    return [self, operation](std::exception_ptr error) {
        logFailure(operation)(error);
        if (self)
            self->_noteStoreFailure(error);
    };
}

// Picks out store errors by rethrowing. Other exceptions end here quietly, as the callers have
// already logged them.
void ColumnMappingsController::_noteStoreFailure(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LocalStoreException &e) {
        // Without it the fields would read as never mapped, and a mapping made now as stored.
        _storeError = u"The stored column mappings could not be read or changed. "_s
            + (e.reason().isEmpty() ? e.message() : e.reason());
        notifyListeners();
    } catch (...) { }
}

QCoro::Task<> ColumnMappingsController::_initValues(quint64 load)
{
    _loadError.clear();
    // A reload reads the store again (and opens it again when that failed).
    _storeError.clear();
    // A source in this state is loaded from the store alone and its file is not opened, so its
    // restored columns read 0.
    if (_source.state() == MappingSourceStates::used) {
        auto loading = _loadGroupingValues(load);
        co_await std::move(loading);
    } else {
        auto importing = _importGroupingValues(load, XFile {_source.filePath()});
        co_await std::move(importing);
    }
}

QCoro::Task<> ColumnMappingsController::_importGroupingValues(quint64 load, XFile file)
{
    QPointer<ColumnMappingsController> self(this);
    clearGroupingValues();
    // The source's type decides, exactly as stored: ".XLSX" is not read.
    const QString fileType = _source.fileType();
    if (fileType == u".json"_s || fileType == u".xlsx"_s) {
        auto starting
            = _initWorker(fileType == u".json"_s ? WorkerTypes::json : WorkerTypes::excel, load);
        const bool ready = co_await std::move(starting);
        if (!self || _loadNumber != load)
            co_return;
        if (!ready) {
            _onReadFailed(load, u"the reader did not start"_s);
            co_return;
        }
    } else {
        // Ends the load with no headers and no error text, since an unread file type is not a
        // failure. The restore awaited below is newer than the one started in here. While the
        // reads are still under way, the older one waits for the newer, and only then does this
        // load stop showing as loading and get validated.
        _startForLoad(load, _setImportedValues(load, {}, QString()));
        auto restoring = _persistMappedFieldsOnMappings();
        co_await std::move(restoring);
        co_return;
    }

    // The cast relies on _initWorker() having installed an ExcelWorker, and on the check above
    // that no later load has replaced it. The answer does not come back here but through the
    // callback, into _onHeaderValues().
    if (_worker->isReader()) {
        auto &reader = static_cast<ExcelWorker &>(*_worker);
        reader.requestChannel()->send(ExcelWorkerMessageHeaders {file});
    }
    // Shows the stored assignments while the file is still being read; _setImportedValues()
    // restores again to give them their columns.
    auto restoring = _persistMappedFieldsOnMappings();
    co_await std::move(restoring);
}

QCoro::Task<bool> ColumnMappingsController::_initWorker(WorkerTypes type, quint64 load)
{
    // Both kinds of source file go to the spreadsheet reader.
    Q_UNUSED(type);
    auto worker = std::make_unique<ExcelWorker>(
        nullptr, [this, load](const QString &reason) { _onReadFailed(load, reason); });
    // The worker calls back from its own answer, so it is there to be asked for its names.
    worker->callback = [this, load, reader = worker.get()](const ImportedValues &values) {
        _onHeaderValues(load, values, reader->sheetNames());
    };
    Completion ready = worker->ready();
    // This has to come before _readerReady is overwritten. _replaceWorker() completes whatever
    // _readerReady holds, so in the reverse order the new reader would count as started before it
    // is.
    _replaceWorker(std::move(worker));
    _readerReady = ready;
    auto waiting = ready.wait(kReaderStartTimeout);
    // False means that the timeout passed. A load woken because its reader was replaced is stopped
    // by the caller's check of the load number, not by this result.
    co_return co_await std::move(waiting);
}

void ColumnMappingsController::_replaceWorker(std::unique_ptr<AnImportWorker> worker)
{
    // The new worker is in place before the old one is disposed, so _worker is not null at any
    // point in between.
    std::unique_ptr<AnImportWorker> previous = std::exchange(_worker, std::move(worker));
    previous->dispose();
    // A load still waiting for the previous reader to start wakes now and finds itself
    // superseded, instead of waiting out the start timeout.
    _readerReady.complete();
    // The previous reader may be the one whose answer is being handled right now: free it
    // once that has returned.
    if (auto *object = dynamic_cast<QObject *>(previous.get())) {
        // Ownership is given up before deleteLater(), or the unique_ptr would delete the object a
        // second time. A worker that is not a QObject is simply deleted at the end of this
        // function.
        previous.release();
        object->deleteLater();
    }
}

void ColumnMappingsController::_onHeaderValues(
    quint64 load, const ImportedValues &values, const QStringList &sheetNames)
{
    // An answer from the reader of a superseded load is dropped, or its headers would appear under
    // the source chosen since.
    if (load != _loadNumber)
        return;
    _startForLoad(load, _setImportedValues(load, values, QString(), sheetNames));
}

// Reached from the reader's own failure callback and from the start timeout, so both end the load
// in the same way.
void ColumnMappingsController::_onReadFailed(quint64 load, const QString &reason)
{
    if (load != _loadNumber)
        return;
    qCWarning(lcColumnMapping, "the source's file could not be read: %s", qUtf8Printable(reason));
    // The stored assignments stay, with column 0, as for a file that is not read.
    _startForLoad(load, _setImportedValues(load, {}, u"The file could not be read: "_s + reason));
}

// The arguments are taken by value because the coroutine outlives the call, and references to the
// reader's data could dangle after the first wait.
QCoro::Task<> ColumnMappingsController::_setImportedValues(
    quint64 load, ImportedValues values, QString loadError, QStringList sheetNames)
{
    _importedValues = std::move(values);
    _firstColumnByHeader.clear();
    _firstColumnByHeader.reserve(_importedValues.size());
    // Each sheet's header row, to tell a workbook of one layout (a sheet per month) from one
    // whose sheets hold other things; a sheet without a header row has no layout to compare.
    QList<QStringList> rowsBySheet;
    for (const ImportedValue &value : std::as_const(_importedValues)) {
        // QHash::insert() overwrites, so this test is what lets the first cell win: "Date" in
        // columns 2 and 5 maps to 2.
        if (!_firstColumnByHeader.contains(value.value()))
            _firstColumnByHeader.insert(value.value(), value.columnIndex());
        // Sheets that contributed no cells get empty rows: indexes 0 and 2 give three rows, the
        // middle one empty and removed below. The sheet names themselves are not shortened, so
        // sheetIndex() still fits them.
        if (value.sheetIndex() >= rowsBySheet.size())
            rowsBySheet.resize(value.sheetIndex() + 1);
        rowsBySheet[value.sheetIndex()].append(value.value());
    }
    rowsBySheet.removeIf([](const QStringList &row) { return row.isEmpty(); });
    // Order counts: rows A, B and A, B are one layout, while A, B and B, A differ and keep the
    // names. With no rows the lambda is not called, so constFirst() does not meet an empty list.
    const bool sheetsDiffer = std::any_of(rowsBySheet.cbegin(), rowsBySheet.cend(),
        [&rowsBySheet](const QStringList &row) { return row != rowsBySheet.constFirst(); });
    _sheetNames = sheetsDiffer ? std::move(sheetNames) : QStringList();
    _loadError = std::move(loadError);
    // A load asks its reader for the headers once, so the reader can stop as soon as they are here
    // or have failed.
    if (_worker->isReader())
        _worker->dispose();
    notifyListeners();
    auto finishing = _restoreAndValidate(load);
    co_await std::move(finishing);
}

QCoro::Task<> ColumnMappingsController::_loadGroupingValues(quint64 load)
{
    clearGroupingValues();
    // Awaited, not just started: the validation must see the restored assignments, or a fully
    // mapped source would always be written back as pending.
    auto finishing = _restoreAndValidate(load);
    co_await std::move(finishing);
}

QCoro::Task<> ColumnMappingsController::_restoreAndValidate(quint64 load)
{
    QPointer<ColumnMappingsController> self(this);
    auto restoring = _persistMappedFieldsOnMappings();
    co_await std::move(restoring);
    // A later load has set the loading flag for itself, and clearing it from here would end that
    // display too early.
    if (!self || _loadNumber != load)
        co_return;
    _isLoadingFromFile = false;
    auto validating = _validateMappings();
    co_await std::move(validating);
    if (!self || _loadNumber != load)
        co_return;
    notifyListeners();
}

// Reads the source's stored assignments and merges them into _columnMappings. Several can overlap
// within one load, since clearGroupingValues() starts one and its callers start another.
QCoro::Task<> ColumnMappingsController::_persistMappedFieldsOnMappings()
{
    QPointer<ColumnMappingsController> self(this);
    const quint64 restore = ++_restoreNumber;
    CompleteOnExit finished {Completion()};
    // Each restore publishes its own completion, and an outdated one completes only after its wait
    // below. With restores 2, 3 and 4 reading successfully, 2 may wait for 3, which waits for 4,
    // so all of them return after 4 has applied.
    _newestRestoreDone = finished.completion;
    _isLoadingFromDB = true;

    auto reading = _fieldMapsManger->entityFieldMaps(_source.number());
    QList<EntityFieldMap> maps;
    try {
        maps = co_await std::move(reading);
    } catch (...) {
        // An outdated restore that fails leaves the flag alone, as the newest one is still
        // reading. The exception goes on to the caller either way.
        if (self && _restoreNumber == restore) {
            _isLoadingFromDB = false;
            notifyListeners();
        }
        throw;
    }
    if (!self)
        co_return;
    if (_restoreNumber != restore) {
        // A newer restore (or another source) decides; wait for it so that the caller goes on
        // with the assignments that finally apply.
        Completion newest = _newestRestoreDone;
        auto waiting = newest.wait();
        co_await std::move(waiting);
        co_return;
    }

    for (const EntityFieldMap &map : std::as_const(maps)) {
        if (map.columnName().isEmpty()) {
            // An un-assigned field: stored so, it comes back not set.
            _persistMappedColumn(ColumnMapping(
                map.fieldName(), MappingTypes::notSet, map.entityType(), -1, QString()));
            continue;
        }
        // A header not in this file (or no file read) gives column 0.
        const int column = _firstColumnByHeader.value(map.columnName(), 0);
        // The stored entity type also for a field with no mapping in the list yet, so that a
        // later assignment of it gets its field's mapping type.
        _persistMappedColumn(ColumnMapping(map.fieldName(),
            _mapper.getMappingType(map.fieldName(), map.entityType()), map.entityType(), column,
            map.columnName()));
    }
    _isLoadingFromDB = false;
    notifyListeners();
}

// Overwriting in place keeps the row's position on the screen; a stored optional field that has no
// row yet goes to the end.
void ColumnMappingsController::_persistMappedColumn(const ColumnMapping &mapping)
{
    for (ColumnMapping &existing : _columnMappings) {
        if (existing.fieldName() == mapping.fieldName()
            && existing.entityType() == mapping.entityType()) {
            existing = mapping;
            return;
        }
    }
    _columnMappings.append(mapping);
}

// Synchronous, so that callers can refresh the flags before they notify. If all mandatory rows
// have a column and one optional row has none, the first flag is true and the second false.
void ColumnMappingsController::_updateMappedFlags()
{
    bool mandatoryMapped = true;
    bool allMapped = true;
    for (const ColumnMapping &mapping : std::as_const(_columnMappings)) {
        if (mapping.isAssigned())
            continue;
        allMapped = false;
        if (isMandatoryField(mapping.fieldName(), mapping.entityType()))
            mandatoryMapped = false;
    }
    _hasMandatoryMapped = mandatoryMapped;
    _hasAllSelectedMapped = allMapped;
}

// Brings the stored state in line with the mandatory rows and writes only on a change. A source in
// the used state matches neither test below, so it is written as mapped or pending.
QCoro::Task<> ColumnMappingsController::_validateMappings()
{
    _updateMappedFlags();
    const bool mandatoryMapped = _hasMandatoryMapped;

    const MappingSourceStates state = _source.state();
    if ((state == MappingSourceStates::mapped && mandatoryMapped)
        || (state == MappingSourceStates::pending && !mandatoryMapped))
        co_return;

    QPointer<ColumnMappingsController> self(this);
    const MappingSource changed = MappingSource::withChanges(_source, std::nullopt,
        mandatoryMapped ? MappingSourceStates::mapped : MappingSourceStates::pending);
    auto storing = _sourcesManager->persist(changed);
    co_await std::move(storing);
    if (!self)
        co_return;
    auto reading = _sourcesManager->fetchUnique(changed);
    const QList<MappingSource> found = co_await std::move(reading);
    // When nothing is found, _source keeps its old state, so the next validation makes the same
    // attempt again.
    if (!self || found.isEmpty())
        co_return;
    // Another source chosen meanwhile stays current.
    if (_source.number() != changed.number() || _source.fileType() != changed.fileType())
        co_return;
    _source = found.first();
    _keepSourceListed();
}

QCoro::Task<ColumnMapping> ColumnMappingsController::_persistMapping(ColumnMapping mapping)
{
    QPointer<ColumnMappingsController> self(this);
    // The header is stored and not the column, because the position may differ in the next file;
    // each restore looks the column up anew. The source number is read before the wait, so the row
    // belongs to the source that was current when storing began.
    const EntityFieldMap map = EntityFieldMap::createNew(
        mapping.header(), mapping.entityType(), mapping.fieldName(), _source.number());
    auto storing = _fieldMapsManger->persist(map);
    co_await std::move(storing);
    // The list changes only after the store has accepted the row, so a failed write leaves the
    // screen showing what is stored.
    if (self)
        _persistMappedColumn(mapping);
    co_return mapping;
}
