#include "import/mapped_values_controller.h"

#include "import/turn_budget.h"

#include <local_data/entity_value_map.h>
#include <local_data/entity_value_maps_manager.h>
#include <local_data/local_store_exception.h>
#include <qor_core_support/detach.h>

#include <QCoro/QCoroFuture>

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcValueMapping, "orvane.import.value_mapping")

/// Pre-filled values stored per transaction: a batch's records are made in one go on the
/// interface thread, so a batch must fit well inside a turn's budget.
constexpr qsizetype kStoreBatch = 256;
constexpr std::size_t kBatchesUnderWay = 2;
/// Cells of a column whose list of distinct values is built on the interface thread: well
/// inside a turn's budget, and cheaper than handing the work to a thread.
constexpr std::size_t kBuiltAtOnce = 8192;

/// One distinct raw value while the list is built: its first cell and its rows. Rows of one
/// column come in order, so a repeated row is the last one; a set is kept only for a column
/// whose rows do not come in order.
struct RawValueRows
{
    qsizetype firstCell = 0;
    QList<RowKey> rows;
    std::unique_ptr<QSet<RowKey>> seen;

    void add(RowKey row)
    {
        const RowKey last = rows.last();
        if (row == last)
            return;
        if (row > last && !seen) {
            rows.append(row);
            return;
        }
        if (!seen)
            seen = std::make_unique<QSet<RowKey>>(rows.cbegin(), rows.cend());
        if (seen->contains(row))
            return;
        seen->insert(row);
        rows.append(row);
    }
};

/// An empty cell, one of blanks only, or one the reader met without a value ("null"): no value
/// was given there, so there is nothing to map (a blank row between groups, the blank cells of
/// a total row).
bool holdsNoValue(const QString &text)
{
    return text.isEmpty() || text == u"null"_s || text.trimmed().isEmpty();
}

/// A column's distinct raw values in the order first met, each with its rows, and the hash of
/// their positions in that list.
struct DistinctValues
{
    QList<ValueMapping> list;
    QHash<QString, qsizetype> byRawValue;
    qsizetype invalid = 0;
};

DistinctValues distinctValuesOf(const ImportedCells &cells, const ColumnMapping &column)
{
    DistinctValues result;
    const ImportedValues &values = cells.values();
    const std::span<const ImportedCells::Position> positions
        = cells.dataCellsOfColumn(column.columnIndex());
    std::vector<RawValueRows> distinct;
    // A sheet of another layout has other things under this column; whether a sheet takes
    // part is decided once, at its first cell.
    int lastSheet = -1;
    bool sheetTakesPart = true;
    for (const ImportedCells::Position position : positions) {
        const ImportedValue &cell = values.at(position);
        if (cell.sheetIndex() != lastSheet) {
            lastSheet = cell.sheetIndex();
            sheetTakesPart = cells.holdsHeader(lastSheet, column.columnIndex(), column.header());
        }
        if (!sheetTakesPart || holdsNoValue(cell.value()))
            continue;
        const RowKey row = rowKeyOf(cell);
        const auto found = result.byRawValue.constFind(cell.value());
        if (found == result.byRawValue.cend()) {
            result.byRawValue.insert(cell.value(), qsizetype(distinct.size()));
            distinct.push_back({position, {row}, nullptr});
        } else {
            distinct[std::size_t(*found)].add(row);
        }
    }
    result.list.reserve(qsizetype(distinct.size()));
    for (RawValueRows &entry : distinct) {
        // The rows stay for the import's life; growth room would only hold memory.
        entry.rows.squeeze();
        result.list.append(ValueMapping(values.at(entry.firstCell).value(), DataValue::empty(),
            column, std::move(entry.rows), ValueMapStates::unset));
        if (!result.list.constLast().isValid())
            ++result.invalid;
    }
    return result;
}

DataValue lookUp(const std::function<DataValue(const QString &)> &lookup, const QString &text)
{
    return lookup ? lookup(text) : DataValue::empty();
}

/// Why a store failed, in the user's words where the store gives them.
QString reasonOf(const std::exception &e)
{
    if (const auto *store = dynamic_cast<const LocalStoreException *>(&e);
        store && !store->reason().isEmpty())
        return store->reason();
    return QString::fromUtf8(e.what());
}

/// What became of the pre-filled values a load stored.
struct PrefillTally
{
    qsizetype stored = 0;
    qsizetype notStored = 0;
    QString firstFailure;

    void failed(qsizetype count, const std::exception &e)
    {
        if (notStored == 0)
            firstFailure = reasonOf(e);
        notStored += count;
    }

    /// In the user's words; empty when every value was stored.
    [[nodiscard]] QString message() const
    {
        if (notStored == 0)
            return {};
        return (notStored == 1 ? u"1 suggested match could not be stored. "_s
                               : u"%1 suggested matches could not be stored. "_s.arg(notStored))
            + firstFailure;
    }
};

} // namespace

struct MappedValuesController::Private
{
    std::function<ColumnMapping()> columnMapping;
    std::function<ImportedCellsPointer()> importedValues;
    std::function<MappingSource()> source;
    std::function<bool()> isLoading;
    EntityValueMapsManager *store = nullptr;

    bool _isLoading = false;
    QString _loadError;
    QList<ValueMapping> _valueMappingList;
    // Raw value → its position in the list, less `frontInserts`: inserting at the front then
    // moves every position by one without touching the hash.
    QHash<QString, qsizetype> positions;
    qsizetype frontInserts = 0;
    // Value mappings that are not valid, and those still pre-filled, so neither isValid() nor
    // prefilledCount() walks the list.
    qsizetype invalidCount = 0;
    qsizetype prefilled = 0;
    quint64 changes = 0;

    // Loads are numbered; only the newest one goes on applying its work.
    quint64 lastLoad = 0;
    // What the newest load was started for. The cells are held weakly rather than by address:
    // a later read may be given the address of the cells it replaced.
    struct LoadedFor
    {
        QString header;
        int columnIndex = -1;
        MappingTypes mappingType = MappingTypes::notSet;
        std::weak_ptr<const ImportedCells> cells;
        [[nodiscard]] bool isSame(
            const ColumnMapping &column, const ImportedCellsPointer &now) const
        {
            const std::weak_ptr<const ImportedCells> other = now;
            return header == column.header() && columnIndex == column.columnIndex()
                && mappingType == column.mappingType() && !cells.owner_before(other)
                && !other.owner_before(cells);
        }
    };
    std::optional<LoadedFor> loadedFor;
    bool loadRunning = false;
    // The user's choices made while a load runs, in order: a rebuilt list takes them over, and
    // the load's binding and pre-filling leave their raw values alone.
    QList<ValueMapping> choicesDuringLoad;
    QSet<QString> chosenDuringLoad;

    [[nodiscard]] qsizetype positionOf(const QString &rawValue) const
    {
        const auto found = positions.constFind(rawValue);
        return found == positions.cend() ? -1 : *found + frontInserts;
    }

    [[nodiscard]] QString sourceNumber() const { return source ? source().number() : QString(); }

    [[nodiscard]] ImportedCellsPointer cells() const
    {
        ImportedCellsPointer current = importedValues ? importedValues() : nullptr;
        return current ? current : ImportedCells::empty();
    }

    /// Whether what is built from the rows of a value differs between the two mappings.
    [[nodiscard]] static bool readsDifferently(const ValueMapping &a, const ValueMapping &b)
    {
        const bool aIgnored = a.state() == ValueMapStates::ignored;
        const bool bIgnored = b.state() == ValueMapStates::ignored;
        return aIgnored != bIgnored
            || a.mappedEntity().identifier() != b.mappedEntity().identifier()
            || !a.rowUsages().isSharedWith(b.rowUsages());
    }

    /// Replaces the mapping with the same raw value in place, or puts it at the front.
    void put(const ValueMapping &mapping)
    {
        const qsizetype position = positionOf(mapping.rawValue());
        if (position >= 0) {
            const ValueMapping &before = _valueMappingList.at(position);
            // A build reads only whether a value is ignored, what it is bound to and its rows:
            // confirming a suggestion changes none of them, and counting it had every group
            // built again, each asking the server for the same candidates once more.
            if (readsDifferently(before, mapping))
                ++changes;
            if (!before.isValid())
                --invalidCount;
            if (before.state() == ValueMapStates::prefilled)
                --prefilled;
            _valueMappingList[position] = mapping;
        } else {
            ++changes;
            _valueMappingList.prepend(mapping);
            ++frontInserts;
            positions.insert(mapping.rawValue(), -frontInserts);
        }
        if (!mapping.isValid())
            ++invalidCount;
        if (mapping.state() == ValueMapStates::prefilled)
            ++prefilled;
    }

    /// `byRawValue` holds every raw value of `list` with its position; `invalid` counts the
    /// mappings of `list` that are not valid.
    void replaceList(
        QList<ValueMapping> list, QHash<QString, qsizetype> byRawValue, qsizetype invalid)
    {
        ++changes;
        _valueMappingList = std::move(list);
        positions = std::move(byRawValue);
        frontInserts = 0;
        invalidCount = invalid;
        prefilled = std::count_if(_valueMappingList.cbegin(), _valueMappingList.cend(),
            [](const ValueMapping &m) { return m.state() == ValueMapStates::prefilled; });
    }

    // What each value being edited held before, for a cancel.
    QHash<QString, ValueMapping> beforeEditing;

    // Why the last load's suggestions were not all stored; empty after a load that stored them.
    QString prefillStoreError;
    // Choices whose store failed, by raw value: the choice, and the mapping shown in its place
    // since, which a retry looks for before it stores the choice again.
    struct FailedChoice
    {
        ValueMapping choice = ValueMapping::placeholder();
        ValueMapping shownInstead = ValueMapping::placeholder();
        QString reason;
    };
    QHash<QString, FailedChoice> failedChoices;
    QStringList failedOrder;

    void noteUserChoice(const ValueMapping &mapping)
    {
        if (!loadRunning)
            return;
        choicesDuringLoad.append(mapping);
        chosenDuringLoad.insert(mapping.rawValue());
    }

    /// A column whose values are listed and mapped: one that is not mapped (yet) lists none,
    /// and a text column takes its cells as they are.
    [[nodiscard]] static bool holdsValues(const ColumnMapping &column)
    {
        return column.isAssigned() && column.mappingType() != MappingTypes::notSet
            && column.mappingType() != MappingTypes::string;
    }

    /// The maps of one batch of a load's pre-filled values, from `first` on. A value the user
    /// chose before its batch starts is left out: the user's own store was started earlier and
    /// must stay the last word.
    [[nodiscard]] QList<EntityValueMap> prefillBatch(const LoadRun &run, qsizetype first) const;

    void endLoad()
    {
        loadRunning = false;
        choicesDuringLoad.clear();
        chosenDuringLoad.clear();
        _isLoading = false;
    }
};

MappedValuesController::MappedValuesController(std::function<ColumnMapping()> columnMapping,
    std::function<ImportedCellsPointer()> importedValues, std::function<MappingSource()> source,
    std::function<bool()> isLoading, EntityValueMapsManager *store, QObject *parent)
    : ChangeNotifier(parent)
    , getEntityDataValue([](const QString &) { return DataValue::empty(); })
    , d(std::make_unique<Private>())
{
    d->columnMapping = std::move(columnMapping);
    d->importedValues = std::move(importedValues);
    d->source = std::move(source);
    d->isLoading = std::move(isLoading);
    d->store = store;
}

MappedValuesController::~MappedValuesController() = default;

ColumnMapping MappedValuesController::columnMapping() const
{
    return d->columnMapping ? d->columnMapping() : ColumnMapping::placeholder();
}

QString MappedValuesController::fieldName() const
{
    return columnMapping().fieldName();
}

QString MappedValuesController::columnName() const
{
    return columnMapping().header();
}

bool MappedValuesController::isAssigned() const
{
    return columnMapping().isAssigned();
}

bool MappedValuesController::isNotSetUp() const
{
    return columnMapping().mappingType() == MappingTypes::notSet;
}

bool MappedValuesController::isStringMap() const
{
    return columnMapping().mappingType() == MappingTypes::string;
}

bool MappedValuesController::isValueMap() const
{
    return columnMapping().mappingType() == MappingTypes::entityValue;
}

bool MappedValuesController::isDateMap() const
{
    return columnMapping().mappingType() == MappingTypes::parsedDate;
}

bool MappedValuesController::isGroupingVariable() const
{
    return columnMapping().mappingType() == MappingTypes::groupBy;
}

bool MappedValuesController::hasDetails() const
{
    const MappingTypes type = columnMapping().mappingType();
    return type != MappingTypes::string && type != MappingTypes::entityValue;
}

bool MappedValuesController::isImportingValues() const
{
    if ((d->isLoading && d->isLoading()) || fieldName().isEmpty() || d->_isLoading)
        return true;
    // Until the values of the column and cells as they are now are there, an empty or old list
    // would count as mapped: its groups would be built without the stored choices.
    return Private::holdsValues(columnMapping()) && (d->loadRunning || !isLoadedForCurrentColumn());
}

bool MappedValuesController::isValid() const
{
    if (isImportingValues())
        return false;
    if (sourceReadError && !sourceReadError().isEmpty())
        return false;
    const MappingTypes type = columnMapping().mappingType();
    if (type == MappingTypes::groupBy || type == MappingTypes::string)
        return true;
    return d->invalidCount == 0;
}

QList<ValueMapping> MappedValuesController::valueMappings() const
{
    return d->_valueMappingList;
}

qsizetype MappedValuesController::importedEntries() const
{
    const ColumnMapping column = columnMapping();
    return d->cells()->rowCountUnder(column.columnIndex(), column.header());
}

qsizetype MappedValuesController::prefilledCount() const
{
    // Only where a value stands for an entity does a suggestion decide anything.
    const MappingTypes type = columnMapping().mappingType();
    if (type != MappingTypes::entityId && type != MappingTypes::enumValue)
        return 0;
    return d->prefilled;
}

const QString &MappedValuesController::loadError() const
{
    return d->_loadError;
}

QString MappedValuesController::storeError() const
{
    QStringList lines;
    if (!d->prefillStoreError.isEmpty())
        lines << d->prefillStoreError;
    if (!d->failedOrder.isEmpty()) {
        const Private::FailedChoice &first = d->failedChoices.value(d->failedOrder.constFirst());
        if (d->failedOrder.size() == 1)
            lines << u"Your choice for \"%1\" could not be stored. %2"_s.arg(
                first.choice.rawValue(), first.reason);
        else
            lines << u"Your choices for %1 values could not be stored. %2"_s.arg(
                QString::number(d->failedOrder.size()), first.reason);
    }
    return lines.join(u'\n');
}

void MappedValuesController::retryStore()
{
    // Only a choice still shown as it was put back is stored again: one the user has changed
    // since was stored (or failed) in its own right.
    const QStringList order = std::exchange(d->failedOrder, {});
    const QHash<QString, Private::FailedChoice> failed = std::exchange(d->failedChoices, {});
    for (const QString &rawValue : order) {
        const Private::FailedChoice &entry = failed.value(rawValue);
        const qsizetype position = d->positionOf(rawValue);
        if (position < 0 || !d->_valueMappingList.at(position).isSameObject(entry.shownInstead))
            continue;
        const ValueMapping again = d->_valueMappingList.at(position).withChanges(
            {.mappedEntity = entry.choice.mappedEntity(), .state = entry.choice.state()});
        applyChoice(again);
    }
    if (!d->prefillStoreError.isEmpty()) {
        d->prefillStoreError.clear();
        // A load fills what is open again and stores it; a load for these cells that still
        // runs has its own batches to tell of.
        if (!d->loadRunning && !(d->isLoading && d->isLoading()) && !fieldName().isEmpty()) {
            d->_isLoading = true;
            detach(loadValues());
        }
    }
    notifyListeners();
}

void MappedValuesController::applyChoice(const ValueMapping &choice)
{
    const qsizetype position = d->positionOf(choice.rawValue());
    ValueMapping before = position >= 0 ? d->_valueMappingList.at(position) : choice;
    if (before.state() == ValueMapStates::editing)
        before = d->beforeEditing.value(
            choice.rawValue(), before.withChanges({.state = ValueMapStates::unset}));
    // A new choice of the value takes the place of one that failed before it.
    if (d->failedChoices.remove(choice.rawValue()))
        d->failedOrder.removeOne(choice.rawValue());
    d->noteUserChoice(choice);
    d->put(choice);
    if (!d->store)
        return;
    const ColumnMapping column = columnMapping();
    QPointer<MappedValuesController> self(this);
    detach(d->store->persist(
               EntityValueMap::createNew(choice.mappedEntity().identifier(), column.entityType(),
                   column.fieldName(), choice.rawValue(), d->sourceNumber(), choice.state())),
        [self, choice, before](std::exception_ptr error) {
            QString reason;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                reason = reasonOf(e);
            } catch (...) {
                reason = u"The store failed."_s;
            }
            qCWarning(
                lcValueMapping, "storing a value choice failed: %ls", qUtf16Printable(reason));
            if (self)
                self->choiceNotStored(choice, before, reason);
        });
}

void MappedValuesController::choiceNotStored(
    const ValueMapping &choice, const ValueMapping &before, const QString &reason)
{
    const qsizetype position = d->positionOf(choice.rawValue());
    // The user chose again meanwhile: that choice's store decides.
    if (position < 0 || !d->_valueMappingList.at(position).isSameObject(choice))
        return;
    // What shows is what is stored: the value goes back to what it held before the choice.
    const ValueMapping shown = d->_valueMappingList.at(position).withChanges(
        {.mappedEntity = before.mappedEntity(), .state = before.state()});
    d->noteUserChoice(shown);
    d->put(shown);
    if (!d->failedChoices.contains(choice.rawValue()))
        d->failedOrder.append(choice.rawValue());
    d->failedChoices.insert(choice.rawValue(), {choice, shown, reason});
    notifyListeners();
}

ValueMapping MappedValuesController::getMappedValue(const QString &rawValue) const
{
    const qsizetype position = d->positionOf(rawValue);
    return position >= 0 ? d->_valueMappingList.at(position) : ValueMapping::placeholder();
}

quint64 MappedValuesController::changeCount() const
{
    return d->changes;
}

/// One run of loadValues: the column and source every step works on, and what the steps hand
/// on to the next ones.
struct MappedValuesController::LoadRun
{
    QPointer<MappedValuesController> self;
    quint64 load = 0;
    ColumnMapping column;
    QString sourceNumber;
    /// The stored choices of this field and source.
    QList<EntityValueMap> stored {};
    /// The raw values a stored choice binds by its own row.
    QSet<QString> ownRow {};
    /// By lower-case text: the stored choice that suggests the most for a value without a row
    /// of its own.
    QHash<QString, qsizetype> suggestionByLowerCase {};
    /// Values this load pre-fills, to be stored.
    QList<ValueMapping> prefilled {};

    /// A load that is no longer the newest leaves everything to the newest one.
    [[nodiscard]] bool isStale() const { return !self || self->d->lastLoad != load; }
};

QCoro::Task<> MappedValuesController::loadValues()
{
    QPointer<MappedValuesController> self(this);
    const quint64 load = ++d->lastLoad;
    d->loadRunning = true;
    d->_loadError.clear();
    LoadRun run {std::move(self), load, columnMapping(), d->sourceNumber()};
    d->loadedFor = Private::LoadedFor {
        run.column.header(), run.column.columnIndex(), run.column.mappingType(), d->cells()};

    // The loops of the steps draw on the budget that every cooperative loop of the import
    // shares per turn of the event loop, so controllers loaded together never stack their
    // stretches. Cheap steps ask after a batch of them; a lookup may be slow and asks before
    // each one.
    using Step = QCoro::Task<bool> (MappedValuesController::*)(LoadRun &);
    static constexpr std::array<Step, 7> steps {&MappedValuesController::listValues,
        &MappedValuesController::prepareCandidates, &MappedValuesController::readStoredChoices,
        &MappedValuesController::bindStoredChoices,
        &MappedValuesController::suggestFromOtherLetterCase,
        &MappedValuesController::prefillOpenValues, &MappedValuesController::storePrefilled};
    for (const Step step : steps) {
        if (!co_await (this->*step)(run))
            co_return;
    }
    if (loadAgainIfOutdated())
        co_return;

    d->endLoad();
    notifyListeners();
}

QCoro::Task<bool> MappedValuesController::listValues(LoadRun &run)
{
    // The list of a large column is built on a pool thread, from cells that no one changes: it
    // takes a while, and the controllers of every column build theirs side by side. A small
    // one is built at once, and is there as soon as the load has begun.
    DistinctValues listed;
    if (run.column.mappingType() != MappingTypes::string) {
        const ImportedCellsPointer cells = d->cells();
        const ColumnMapping column = run.column;
        if (cells->dataCellsOfColumn(column.columnIndex()).size() < kBuiltAtOnce) {
            listed = distinctValuesOf(*cells, column);
        } else {
            QFuture<DistinctValues> building
                = QtConcurrent::run([cells, column] { return distinctValuesOf(*cells, column); });
            listed = co_await building;
            if (run.isStale())
                co_return false;
        }
    }
    d->replaceList(std::move(listed.list), std::move(listed.byRawValue), listed.invalid);
    // Choices the user made while the list was being built were put into the old list.
    for (const ValueMapping &choice : std::as_const(d->choicesDuringLoad)) {
        const qsizetype position = d->positionOf(choice.rawValue());
        d->put(position < 0 ? choice
                            : d->_valueMappingList.at(position).withChanges(
                                {.mappedEntity = choice.mappedEntity(), .state = choice.state()}));
    }
    co_return true;
}

QCoro::Task<bool> MappedValuesController::prepareCandidates(LoadRun &run)
{
    if (prepareEntityDataValues && run.column.mappingType() != MappingTypes::string
        && !d->_valueMappingList.isEmpty()) {
        auto preparing = prepareEntityDataValues();
        co_await std::move(preparing);
        if (run.isStale())
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> MappedValuesController::readStoredChoices(LoadRun &run)
{
    if (!d->store)
        co_return true;
    QString fetchError;
    try {
        auto fetch = d->store->valueMaps(
            run.column.entityType(), run.column.fieldName(), run.sourceNumber);
        run.stored = co_await std::move(fetch);
    } catch (const std::exception &e) {
        fetchError = QString::fromUtf8(e.what());
    }
    if (run.isStale())
        co_return false;
    if (fetchError.isEmpty())
        co_return true;
    // Without the stored choices a pre-fill would be stored over them, so the load ends here
    // with the list unbound; a reload tries again.
    qCWarning(lcValueMapping, "reading the stored value choices failed: %ls",
        qUtf16Printable(fetchError));
    d->_loadError = u"The stored choices could not be read: "_s + fetchError;
    if (!loadAgainIfOutdated()) {
        d->endLoad();
        notifyListeners();
    }
    co_return false;
}

QCoro::Task<bool> MappedValuesController::bindStoredChoices(LoadRun &run)
{
    // A stored choice binds the value of exactly its raw value: the store keeps a row per raw
    // value, and texts that differ in letter case are values of their own. Matched ignoring
    // case, a later file holding both texts gave the choice to the other one, and the pre-fill
    // of the one it was made for was stored over the user's choice.
    const QList<EntityValueMap> &stored = run.stored;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if ((i & 63) == 0 && TurnBudget::isSpent()) {
            co_await TurnBudget::nextTurn();
            if (run.isStale())
                co_return false;
        }
        const EntityValueMap &map = stored.at(i);
        // For a value without a row of its own: the row of the same text in other letters that
        // suggests the most, the user's choice before a suggestion; an ignored value or one
        // without an entity suggests nothing.
        if (map.state() != ValueMapStates::ignored && !map.entityId().isEmpty()) {
            const QString key = map.rawValue().toLower();
            const auto best = run.suggestionByLowerCase.constFind(key);
            if (best == run.suggestionByLowerCase.cend()
                || (map.state() == ValueMapStates::selected
                    && stored.at(*best).state() != ValueMapStates::selected))
                run.suggestionByLowerCase.insert(key, i);
        }
        const QString &rawValue = map.rawValue();
        // The store's answer was asked for before the user's choice of that value was stored,
        // so it is older than what the user sees.
        if (d->positionOf(rawValue) < 0 || d->chosenDuringLoad.contains(rawValue))
            continue;
        run.ownRow.insert(rawValue);
        const DataValue entity = lookUp(getEntityDataValue, map.entityId().toLower());
        if (run.isStale())
            co_return false;
        d->put(d->_valueMappingList.at(d->positionOf(rawValue))
                   .withChanges({.mappedEntity = entity, .state = map.state()}));
    }
    co_return true;
}

QCoro::Task<bool> MappedValuesController::suggestFromOtherLetterCase(LoadRun &run)
{
    if (run.suggestionByLowerCase.isEmpty())
        co_return true;
    // Raw values, not positions, from one copy of the list: the user may change the list
    // between two steps.
    const QList<ValueMapping> listed = d->_valueMappingList;
    QStringList suggested;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        const QString &rawValue = listed.at(i).rawValue();
        if (!run.ownRow.contains(rawValue)
            && run.suggestionByLowerCase.contains(rawValue.toLower()))
            suggested.append(rawValue);
        if ((i & 255) == 255 && TurnBudget::isSpent()) {
            co_await TurnBudget::nextTurn();
            if (run.isStale())
                co_return false;
        }
    }
    for (const QString &rawValue : std::as_const(suggested)) {
        if (TurnBudget::isSpent()) {
            co_await TurnBudget::nextTurn();
            if (run.isStale())
                co_return false;
        }
        const qsizetype position = d->positionOf(rawValue);
        if (position < 0 || d->chosenDuringLoad.contains(rawValue))
            continue;
        const ValueMapping &current = d->_valueMappingList.at(position);
        if (current.state() != ValueMapStates::unset || current.mappedEntity().isNotEmpty())
            continue;
        const EntityValueMap &map
            = run.stored.at(run.suggestionByLowerCase.value(rawValue.toLower()));
        const DataValue entity = lookUp(getEntityDataValue, map.entityId().toLower());
        if (run.isStale())
            co_return false;
        if (entity.isEmpty())
            continue;
        const ValueMapping filled
            = d->_valueMappingList.at(d->positionOf(rawValue))
                  .withChanges({.mappedEntity = entity, .state = ValueMapStates::prefilled});
        d->put(filled);
        run.prefilled.append(filled);
    }
    co_return true;
}

QCoro::Task<bool> MappedValuesController::prefillOpenValues(LoadRun &run)
{
    // The user may choose between two steps, so each value is read again right before it is
    // filled.
    QStringList open;
    for (const ValueMapping &mapping : std::as_const(d->_valueMappingList)) {
        if (mapping.state() == ValueMapStates::unset)
            open.append(mapping.rawValue());
    }
    for (qsizetype i = 0; i < open.size(); ++i) {
        if (TurnBudget::isSpent()) {
            co_await TurnBudget::nextTurn();
            if (run.isStale())
                co_return false;
        }
        const QString &rawValue = open.at(i);
        const qsizetype position = d->positionOf(rawValue);
        if (position < 0)
            continue;
        const ValueMapping &current = d->_valueMappingList.at(position);
        if (current.state() != ValueMapStates::unset || current.mappedEntity().isNotEmpty())
            continue;
        const DataValue candidate = lookUp(getEntityDataValue, rawValue.toLower());
        // The lookup is the owner's code; it may have started a newer load.
        if (run.isStale())
            co_return false;
        const ValueMapping &now = d->_valueMappingList.at(d->positionOf(rawValue));
        if (candidate.isNotEmpty() && now.state() == ValueMapStates::unset
            && now.mappedEntity().isEmpty()) {
            const ValueMapping filled
                = now.withChanges({.mappedEntity = candidate, .state = ValueMapStates::prefilled});
            d->put(filled);
            run.prefilled.append(filled);
        }
    }
    co_return true;
}

QCoro::Task<bool> MappedValuesController::storePrefilled(LoadRun &run)
{
    // Stored in batches of one transaction each, at most one batch started per turn, so a long
    // list never holds the event loop for the records it makes. Two batches may be under way at
    // once, so the store's worker always has the next one while its records stay few.
    std::deque<std::pair<QCoro::Task<>, qsizetype>> storing;
    PrefillTally tally;
    for (qsizetype first = 0; d->store && first < run.prefilled.size(); first += kStoreBatch) {
        if (first > 0 || TurnBudget::isSpent()) {
            co_await TurnBudget::nextTurn();
            if (run.isStale())
                break;
        }
        if (storing.size() >= kBatchesUnderWay) {
            try {
                co_await std::move(storing.front().first);
                tally.stored += storing.front().second;
            } catch (const std::exception &e) {
                tally.failed(storing.front().second, e);
            }
            storing.pop_front();
            if (run.isStale())
                break;
        }
        const QList<EntityValueMap> maps = d->prefillBatch(run, first);
        if (!maps.isEmpty())
            storing.emplace_back(d->store->persistMany(maps), maps.size());
    }
    // Every batch started is awaited, also by a load that has gone stale meanwhile, so none
    // is left running without an owner.
    for (auto &[batch, size] : storing) {
        try {
            co_await std::move(batch);
            tally.stored += size;
        } catch (const std::exception &e) {
            // The pre-filled values stay on the screen, and the page tells that they are not
            // stored; its retry, or the next load, fills and stores them again.
            tally.failed(size, e);
        }
    }
    if (tally.notStored > 0) {
        qCWarning(lcValueMapping, "storing %lld of %lld pre-filled values failed: %ls",
            qint64(tally.notStored), qint64(tally.notStored + tally.stored),
            qUtf16Printable(tally.firstFailure));
    }
    if (run.isStale())
        co_return false;
    d->prefillStoreError = tally.message();
    co_return true;
}

QList<EntityValueMap> MappedValuesController::Private::prefillBatch(
    const LoadRun &run, qsizetype first) const
{
    QList<EntityValueMap> maps;
    const qsizetype last = std::min(run.prefilled.size(), first + kStoreBatch);
    maps.reserve(last - first);
    for (qsizetype i = first; i < last; ++i) {
        const ValueMapping &filled = run.prefilled.at(i);
        const qsizetype position = positionOf(filled.rawValue());
        if (position < 0 || !_valueMappingList.at(position).isSameObject(filled))
            continue;
        maps.append(EntityValueMap::createNew(filled.mappedEntity().identifier(),
            run.column.entityType(), run.column.fieldName(), filled.rawValue(), run.sourceNumber,
            ValueMapStates::prefilled));
    }
    return maps;
}

bool MappedValuesController::loadAgainIfOutdated()
{
    // The cells or the column changed while this load ran, and no one asked again: what it
    // built is not the file's. While the file is read the read's end asks again.
    if (isLoadedForCurrentColumn() || (d->isLoading && d->isLoading()) || fieldName().isEmpty()
        || !Private::holdsValues(columnMapping()))
        return false;
    d->_isLoading = true;
    detach(loadValues());
    return true;
}

void MappedValuesController::reloadValues()
{
    if ((d->isLoading && d->isLoading()) || fieldName().isEmpty())
        return;
    // A load under way for other cells or another column (the file was read, the column moved
    // while it waited for the store) would end with values that are no longer the file's: a
    // newer load takes its place. One for the column and cells as they are is left to end.
    if (d->loadRunning && isLoadedForCurrentColumn())
        return;
    d->_isLoading = true;
    notifyListeners();
    detach(loadValues());
}

bool MappedValuesController::isLoadedForCurrentColumn() const
{
    return d->loadedFor && d->loadedFor->isSame(columnMapping(), d->cells());
}

void MappedValuesController::reloadIfOutdated()
{
    if (!isLoadedForCurrentColumn())
        reloadValues();
}

void MappedValuesController::startLoading()
{
    d->_isLoading = true;
    detach(loadValues());
}

void MappedValuesController::setSelectedValue(const ValueMapping &mapping, const DataValue &value)
{
    applyChoice(mapping.withChanges({.mappedEntity = value, .state = ValueMapStates::selected}));
    notifyListeners();
}

void MappedValuesController::ignoreValue(const ValueMapping &mapping)
{
    applyChoice(mapping.withChanges(
        {.mappedEntity = DataValue::empty(), .state = ValueMapStates::ignored}));
    notifyListeners();
}

void MappedValuesController::editValue(const ValueMapping &mapping)
{
    // Editing lives on screen only; what the value held is kept to go back to on a cancel.
    if (mapping.state() != ValueMapStates::editing)
        d->beforeEditing.insert(mapping.rawValue(), mapping);
    const ValueMapping editing = mapping.withChanges(
        {.mappedEntity = DataValue::empty(), .state = ValueMapStates::editing});
    d->noteUserChoice(editing);
    d->put(editing);
    notifyListeners();
    notifyListeners();
}

void MappedValuesController::cancelEditing(const QString &rawValue)
{
    const ValueMapping current = getMappedValue(rawValue);
    if (current.state() != ValueMapStates::editing)
        return;
    const auto found = d->beforeEditing.constFind(rawValue);
    const ValueMapping restored = found != d->beforeEditing.constEnd()
        ? *found
        : current.withChanges({.state = ValueMapStates::unset});
    d->beforeEditing.remove(rawValue);
    d->noteUserChoice(restored);
    d->put(restored);
    notifyListeners();
}

void MappedValuesController::dispose()
{
    // Views observing the controller call this when they go; the owner still uses it.
}

void MappedValuesController::dispose(bool isForced)
{
    if (!isForced || isDisposed())
        return;
    ChangeNotifier::dispose();
}
