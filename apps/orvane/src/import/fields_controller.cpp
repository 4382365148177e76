/*
 * Reads an import file into indexed cells and feeds them to one values controller per entity
 * field, from which transactions and their mapping progress are built. A new source starts an
 * ExcelWorker; its cells come back through a callback, are indexed on a pool thread and are
 * installed before controllers with outdated values reload. These steps carry the number of their
 * read, and a result whose number no longer equals _readNumber is dropped. Controllers are made on
 * first request and reach the current cells, source and column through callbacks. The value
 * mappings of the transaction field "id" are the groups that the building and progress methods
 * index.
 */
#include "import/fields_controller.h"

#include "import/entity_fields_values_mapper.h"
#include "import/mapped_values_controller.h"

#include <local_data/local_store_exception.h>
#include <qor_core_support/completion.h>
#include <qor_core_support/detach.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <reader/excel_worker.h>

#include <QCoro/QCoroFuture>

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A reader thread that has not started by then will not start.
constexpr auto readerStartTimeout = 30s;

ColumnMappings mappingsOf(const ColumnMappings &all, EntityTypes entityType)
{
    ColumnMappings selected;
    for (const ColumnMapping &mapping : all) {
        if (mapping.entityType() == entityType)
            selected.append(mapping);
    }
    return selected;
}

} // namespace

// One lookup of a progress record under way, shared by everyone who asks for the same key
// meanwhile. The result is set before `done` completes without an error, so a waiter that gets
// past the wait can read it.
struct FieldsController::PendingProgress
{
    Completion done;
    std::optional<MappingProgress> result;
};

// The mapper is held by reference and must outlive this controller. The two functions are called
// anew at each use, so later changes to the mappings are seen without telling this class.
FieldsController::FieldsController(std::function<AppDataModelInterface *()> appData,
    std::function<ColumnMappings()> columnMappings, EntityFieldsValuesMapper &mapper,
    QObject *parent)
    : ChangeNotifier(parent)
    , _appData(std::move(appData))
    , _columnMappings(std::move(columnMappings))
    , _mapper(mapper)
    , _importedValues(ImportedCells::empty())
{
    initialize();
}

FieldsController::~FieldsController()
{
    // The worker's callbacks hold a plain `this`, so it is disposed before the members go, also
    // when dispose() was not called first.
    if (_worker)
        _worker->dispose();
}

void FieldsController::initialize()
{
    detach(_valuesMapManager.initDataBase());
    detach(_mappingProgressManager.initDataBase());

    // The builders get functions instead of values: they are made once here, while source, cells
    // and mappings change later.
    _itemContentsBuilder = std::make_unique<ItemContentsBuilder>(
        [this] { return mappingsOf(_columnMappings(), EntityTypes::itemContents); },
        [this](ItemContentsFields field) {
            return getValuesController(enumName(field), EntityTypes::itemContents);
        });
    _transactionBuilder = std::make_unique<TransactionBuilder>(
        _appData, [this] { return _importedValues; },
        [this] { return mappingsOf(_columnMappings(), EntityTypes::transaction); },
        [this](TransactionFields field) {
            return getValuesController(enumName(field), EntityTypes::transaction);
        },
        [this]() -> TransactionBuilder::ItemContentsOfRow {
            // Each call of the outer function takes a fresh lines() object, which the returned
            // function owns and changes from row to row; hence `mutable`.
            return [this, lines = _itemContentsBuilder->lines()](
                       const QString &coreItemId, const ImportedCells::Row &row) mutable {
                return lines.build(_mapper.getItem(coreItemId), row);
            };
        });
    _isLoadingFromFile = false;
    notifyListeners();
}

void FieldsController::setSource(const MappingSource &source)
{
    if (source.number() == _source.number())
        return;
    _source = source;
    // Raising the number makes any earlier read stale. If read 1 is still running when read 2
    // starts, the cells of read 1 arrive with 1 while _readNumber is 2 and are dropped.
    detach(importFieldValues(source, ++_readNumber));
}

void FieldsController::reloadSource()
{
    // Unlike setSource, this reads again although the source number is unchanged; without a source
    // there is nothing to read.
    if (!_source.isNotEmpty())
        return;
    detach(importFieldValues(_source, ++_readNumber));
}

// A coroutine, so it takes its arguments by value: references could dangle after the first
// suspension.
QCoro::Task<> FieldsController::importFieldValues(MappingSource source, quint64 readNumber)
{
    // The old cells, error and worker are cleared before listeners are notified, so they see a
    // load in progress and nothing left over from the previous file.
    _isLoadingFromFile = true;
    _importedValues = ImportedCells::empty();
    _loadError.clear();
    if (_worker) {
        _worker->dispose();
        _worker.reset();
    }
    notifyListeners();

    const QString &fileType = source.fileType();
    if (fileType != u".json"_s && fileType != u".xlsx"_s) {
        // Other file types take the normal path with no cells: loading ends and the controllers
        // reload, but no load error is set. The comparison is exact, so ".XLSX" lands here too.
        setImportedValues({}, readNumber);
        co_return;
    }

    auto *worker = new ExcelWorker(
        [this, readNumber](const ImportedValues &values) { setImportedValues(values, readNumber); },
        [this, readNumber](const QString &reason) { endRead(reason, readNumber); });
    _worker.reset(worker);
    // A copy of the completion, so the wait does not go through the worker, which a newer read may
    // replace meanwhile.
    const Completion ready = worker->ready();
    QPointer<FieldsController> self(this);
    bool started = false;
    try {
        started = co_await ready.wait(readerStartTimeout);
    } catch (const std::exception &error) {
        if (self)
            endRead(QString::fromUtf8(error.what()), readNumber);
        co_return;
    }
    // `self` is tested first, because reading _readNumber needs a living controller. An unchanged
    // number also means that no later read has replaced _worker, so the plain `worker` pointer
    // below is still the one made above.
    if (!self || readNumber != _readNumber)
        co_return;
    if (!started) {
        endRead(u"the reader did not start"_s, readNumber);
        co_return;
    }
    worker->readCellValues(XFile {source.filePath()});
}

void FieldsController::setImportedValues(ImportedValues values, quint64 readNumber)
{
    // Tested here, before the worker is touched: by now _worker may belong to a newer read.
    if (readNumber != _readNumber)
        return;
    if (_worker)
        _worker->dispose();

    // Indexing a large workbook takes a while: do it off the interface thread.
    auto index = [](QPointer<FieldsController> self, ImportedValues cells,
                     quint64 number) -> QCoro::Task<> {
        QFuture<ImportedCellsPointer> built
            = QtConcurrent::run([all = std::move(cells)] { return ImportedCells::build(all); });
        ImportedCellsPointer indexed = co_await built;
        // Tested again after the wait, since a new read may have started, or the controller gone,
        // while the cells were being indexed.
        if (!self || number != self->_readNumber)
            co_return;
        // The new cells and the cleared flag must be in place before the reload, because the
        // controllers read both through their callbacks.
        self->_importedValues = std::move(indexed);
        self->_isLoadingFromFile = false;
        self->reloadOutdatedValues();
        self->notifyListeners();
    };
    // The lambda captures nothing on purpose: its closure dies when this method returns, while the
    // coroutine may still be suspended. Parameters live on in the coroutine's own frame.
    detach(index(QPointer<FieldsController>(this), std::move(values), readNumber));
}

void FieldsController::endRead(const QString &error, quint64 readNumber)
{
    if (readNumber != _readNumber)
        return;
    if (_worker)
        _worker->dispose();
    // A failed read leaves no cells, and the controllers still reload, so that they do not keep
    // values of the previous file. While _loadError is set, mappingComplete() is false.
    _importedValues = ImportedCells::empty();
    _isLoadingFromFile = false;
    _loadError = u"The file could not be read: "_s + error;
    reloadOutdatedValues();
    notifyListeners();
}

void FieldsController::reloadOutdatedValues()
{
    // Values loaded, or being loaded, for the cells before this read are not the file's; a
    // field counts as loading until its values are loaded again, with or without a screen
    // that asks for them. A copy of the list: a listener may make a controller meanwhile.
    for (MappedValuesController *values : valueControllers()) {
        if (values->isAssigned() && !values->isNotSetUp())
            values->reloadIfOutdated();
    }
}

MappedValuesController *FieldsController::getValuesController(
    const QString &fieldName, EntityTypes entityType)
{
    // Kept under the field asked for, so a field without a column yet does not get a new
    // controller on every call; it follows its column once one is mapped.
    if (MappedValuesController *found = _valueControllersByField.value({fieldName, entityType}))
        return found;
    return buildValuesController(fieldName, entityType);
}

MappedValuesController *FieldsController::buildValuesController(
    const QString &fieldName, EntityTypes entityType)
{
    auto controller = std::make_unique<MappedValuesController>(
        [this, fieldName, entityType] { return getMappedColumn(fieldName, entityType); },
        [this] { return _importedValues; }, [this] { return _source; },
        [this] { return _isLoadingFromFile; }, &_valuesMapManager);
    // fieldName is captured by copy, as these functions are called long after the caller's
    // reference may have ended.
    controller->getEntityDataValue = [this, fieldName, entityType](const QString &text) {
        return _mapper.matchToFilter(entityType, fieldName, text);
    };
    controller->prepareEntityDataValues
        = [this, fieldName, entityType] { return _mapper.prepare(entityType, fieldName); };
    controller->sourceReadError = [this] { return _loadError; };
    MappedValuesController *made = controller.get();
    // The list owns the controller and the hash only points to it. Both are filled before the
    // signal below, so a listener that asks for the same field finds this controller and does not
    // make a second one.
    _valueControllers.push_back({{fieldName, entityType}, std::move(controller)});
    _valueControllersByField.insert({fieldName, entityType}, made);
    // Marked as loading from the start: a controller with no values yet would count as valid,
    // and its progress row would start a second load.
    if (getMappedColumn(fieldName, entityType).mappingType() != MappingTypes::notSet)
        made->startLoading();
    Q_EMIT valuesControllerMade(made);
    return made;
}

ColumnMapping FieldsController::getMappedColumn(
    const QString &fieldName, EntityTypes entityType) const
{
    // The first match wins if a field is mapped twice. Without a match the placeholder is
    // returned, which countsForCompletion() recognises by its empty field name.
    for (const ColumnMapping &mapping : _columnMappings()) {
        if (mapping.fieldName() == fieldName && mapping.entityType() == entityType)
            return mapping;
    }
    return ColumnMapping::placeholder();
}

ColumnMappings FieldsController::columnMappings() const
{
    return _columnMappings();
}

QList<MappedValuesController *> FieldsController::valueControllers() const
{
    QList<MappedValuesController *> controllers;
    controllers.reserve(qsizetype(_valueControllers.size()));
    for (const ValueControllerEntry &entry : _valueControllers)
        controllers.append(entry.controller.get());
    return controllers;
}

QList<ValueMapping> FieldsController::content()
{
    // May make the controller of the "id" field on the first call, and so emit
    // valuesControllerMade.
    return getValuesController(u"id"_s, EntityTypes::transaction)->valueMappings();
}

qsizetype FieldsController::contentLength()
{
    return content().size();
}

Transaction FieldsController::buildTransaction(qsizetype index)
{
    const QList<ValueMapping> groups = content();
    // An index is only a position in the current groups and can fall out of range after a reload.
    // Here that throws; readingOf() returns an empty reading and rowsWithoutQuantity() returns 0.
    if (index < 0 || index >= groups.size())
        throw std::out_of_range("FieldsController::buildTransaction: no group at that index");
    return _transactionBuilder->build(groups.at(index));
}

GroupReading FieldsController::readingOf(qsizetype index, const Transaction &built)
{
    const QList<ValueMapping> groups = content();
    if (index < 0 || index >= groups.size())
        return {};
    return _transactionBuilder->readingOf(groups.at(index), built);
}

qsizetype FieldsController::rowsWithoutQuantity(qsizetype index)
{
    const ColumnMapping quantity
        = getMappedColumn(enumName(ItemContentsFields::initialQuantity), EntityTypes::itemContents);
    // Rows are counted only if the quantity has an assigned column of the string mapping type;
    // otherwise the answer is 0.
    if (quantity.mappingType() != MappingTypes::string || !quantity.isAssigned())
        return 0;
    const QList<ValueMapping> groups = content();
    if (index < 0 || index >= groups.size())
        return 0;
    qsizetype count = 0;
    for (const RowKey rowKey : groups.at(index).rowUsages()) {
        const ImportedCells::Row row = _importedValues->row(rowKey);
        if (!row.holdsHeader(quantity.columnIndex(), quantity.header()))
            continue;
        // "null" is a cell that is there without a value.
        const QString &text = row.cellAt(quantity.columnIndex()).value();
        // Cells "", "  ", "null" and "4" in one group give 3. Only the blank test trims, so " null
        // " is not counted.
        if (text.trimmed().isEmpty() || text == u"null"_s)
            ++count;
    }
    return count;
}

// Joins calls for the same group: two lookups side by side could both find nothing stored and each
// persist a new record. The first caller does the work and later ones wait for its result.
QCoro::Task<MappingProgress> FieldsController::getMappingProgress(qsizetype index)
{
    const QList<ValueMapping> groups = content();
    if (index < 0 || index >= groups.size())
        throw std::out_of_range("FieldsController::getMappingProgress: no group at that index");
    const QString externalId = groups.at(index).rawValue();
    const QString sourceNumber = _source.number();
    // The separator keeps pairs apart: source "1" with id "23" and source "12" with id "3" would
    // otherwise both give "123".
    const QString key = sourceNumber + QChar(0x1f) + externalId;

    if (const std::shared_ptr<PendingProgress> pending = _pendingProgress.value(key)) {
        co_await pending->done.wait();
        // A copy: the task's promise moves from any lvalue it is handed, and this record is
        // shared by every waiter.
        co_return MappingProgress(*pending->result);
    }
    auto pending = std::make_shared<PendingProgress>();
    _pendingProgress.insert(key, pending);
    QPointer<FieldsController> self(this);
    try {
        auto lookup = findOrCreateProgress(externalId, sourceNumber);
        pending->result = co_await std::move(lookup);
    } catch (...) {
        // Removed before the waiters are released, so a retry starts a new lookup and does not
        // join the failed one. The completion must be ended on this path too, or the waiters would
        // stay suspended.
        if (self)
            self->_pendingProgress.remove(key);
        pending->done.completeWithError(std::current_exception());
        throw;
    }
    if (self)
        self->_pendingProgress.remove(key);
    pending->done.complete();
    co_return MappingProgress(*pending->result);
}

QCoro::Task<MappingProgress> FieldsController::findOrCreateProgress(
    QString externalId, QString sourceNumber)
{
    QPointer<FieldsController> self(this);
    const QList<MappingProgress> stored
        = co_await _mappingProgressManager.matchToMappedEntity(externalId, sourceNumber);
    if (!stored.isEmpty())
        co_return stored.first();
    // The store closed with its screen while it was read; storing now would reach into both.
    if (!self)
        throw LocalStoreException(
            u"The mapping progress of \"%1\" was not stored: the import closed first."_s.arg(
                externalId));
    const MappingProgress created = MappingProgress::createNew(externalId, sourceNumber);
    // Awaited before returning, so a caller gets a new record only after persisting it has
    // finished without an exception.
    co_await _mappingProgressManager.persist(created);
    co_return created;
}

QCoro::Task<MappingProgress> FieldsController::getTransactionMapping(const QString &entityId)
{
    return _mappingProgressManager.getMappedEntity(entityId, _source.number());
}

QCoro::Task<> FieldsController::persistMappingProgress(const MappingProgress &progress)
{
    return _mappingProgressManager.persist(progress);
}

bool FieldsController::countsForCompletion(const FieldKey &key) const
{
    // A controller asked for a field that has no column stands for nothing to map.
    return !getMappedColumn(key.fieldName, key.entityType).fieldName().isEmpty();
}

bool FieldsController::mappingComplete() const
{
    if (_isLoadingFromFile || !_loadError.isEmpty() || _valueControllers.empty())
        return false;
    // Guards against an empty yes: if every controller belongs to a field without a column, none
    // is checked and the mapping is not complete.
    bool counted = false;
    for (const ValueControllerEntry &entry : _valueControllers) {
        if (!countsForCompletion(entry.key))
            continue;
        counted = true;
        if (!entry.controller->isValid())
            return false;
    }
    return counted;
}

bool FieldsController::valuesAreLoading() const
{
    if (_isLoadingFromFile)
        return true;
    return std::any_of(_valueControllers.begin(), _valueControllers.end(),
        [this](const ValueControllerEntry &entry) {
            return countsForCompletion(entry.key) && entry.controller->isImportingValues();
        });
}

quint64 FieldsController::valueChanges() const
{
    // Controllers are never removed, so the sum moves whenever one of them changes; each new
    // controller counts once more, since it may change what a build reads.
    quint64 changes = _valueControllers.size();
    // Two controllers with 3 and 4 changes give 2 + 3 + 4 = 9. Compare the sum only for being
    // different; it does not tell which controller changed.
    for (const ValueControllerEntry &entry : _valueControllers)
        changes += entry.controller->changeCount();
    return changes;
}

int FieldsController::invalidValuesIndex() const
{
    for (size_t i = 0; i < _valueControllers.size(); ++i) {
        const ValueControllerEntry &entry = _valueControllers[i];
        if (!countsForCompletion(entry.key))
            continue;
        if (!entry.controller->isValid())
            return int(i);
    }
    return -1;
}

void FieldsController::dispose()
{
    if (isDisposed())
        return;
    // The controllers are disposed but stay in the list, so pointers handed out earlier remain
    // valid until this object is destroyed.
    for (const ValueControllerEntry &entry : _valueControllers) {
        if (!entry.controller->isDisposed())
            entry.controller->dispose(true);
    }
    if (_worker)
        _worker->dispose();
    ChangeNotifier::dispose();
}
