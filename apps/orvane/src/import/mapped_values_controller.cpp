#include "import/mapped_values_controller.h"

#include <local_data/entity_value_map.h>
#include <local_data/entity_value_maps_manager.h>
#include <qor_core_support/detach.h>

#include <QCoro/QCoroTimer>

#include <QElapsedTimer>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

Q_LOGGING_CATEGORY(lcValueMapping, "orvane.import.value_mapping")

/// Long loops hand the event loop back after this much work, so a column of 100,000 cells
/// never freezes the screens.
constexpr qint64 kChunkBudgetMs = 12;

/// Measures one stretch of work of a load.
class Stretch
{
public:
    Stretch() { _timer.start(); }
    [[nodiscard]] bool isSpent() const { return _timer.elapsed() >= kChunkBudgetMs; }
    void restart() { _timer.restart(); }

private:
    QElapsedTimer _timer;
};

QCoro::Task<> yieldToEventLoop()
{
    co_await QCoro::sleepFor(0ms);
}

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

DataValue lookUp(const std::function<DataValue(const QString &)> &lookup, const QString &text)
{
    return lookup ? lookup(text) : DataValue::empty();
}

void storeChoice(EntityValueMapsManager *store, const ColumnMapping &column,
    const QString &sourceNumber, const ValueMapping &mapping)
{
    if (!store)
        return;
    detach(store->persist(
               EntityValueMap::createNew(mapping.mappedEntity().identifier(), column.entityType(),
                   column.fieldName(), mapping.rawValue(), sourceNumber, mapping.state())),
        [](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                qCWarning(lcValueMapping, "storing a value choice failed: %s", e.what());
            }
        });
}

} // namespace

struct MappedValuesController::Private
{
    std::function<ColumnMapping()> columnMapping;
    std::function<ImportedCellsPointer()> importedValues;
    std::function<MappingSource()> source;
    std::function<bool()> isLoading;
    EntityValueMapsManager *store = nullptr;

    bool _isLoading = false;
    QList<ValueMapping> _valueMappingList;
    // Raw value → its position in the list, less `frontInserts`: inserting at the front then
    // moves every position by one without touching the hash.
    QHash<QString, qsizetype> positions;
    qsizetype frontInserts = 0;
    // Value mappings that are not valid, so isValid() does not walk the list.
    qsizetype invalidCount = 0;

    // Loads are numbered; only the newest one goes on applying its work.
    quint64 lastLoad = 0;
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

    /// Replaces the mapping with the same raw value in place, or puts it at the front.
    void put(const ValueMapping &mapping)
    {
        const qsizetype position = positionOf(mapping.rawValue());
        if (position >= 0) {
            if (!_valueMappingList.at(position).isValid())
                --invalidCount;
            _valueMappingList[position] = mapping;
        } else {
            _valueMappingList.prepend(mapping);
            ++frontInserts;
            positions.insert(mapping.rawValue(), -frontInserts);
        }
        if (!mapping.isValid())
            ++invalidCount;
    }

    void replaceList(QList<ValueMapping> list)
    {
        _valueMappingList = std::move(list);
        positions.clear();
        positions.reserve(_valueMappingList.size());
        frontInserts = 0;
        invalidCount = 0;
        for (qsizetype i = 0; i < _valueMappingList.size(); ++i) {
            const ValueMapping &mapping = _valueMappingList.at(i);
            positions.insert(mapping.rawValue(), i);
            if (!mapping.isValid())
                ++invalidCount;
        }
    }

    void noteUserChoice(const ValueMapping &mapping)
    {
        if (!loadRunning)
            return;
        choicesDuringLoad.append(mapping);
        chosenDuringLoad.insert(mapping.rawValue());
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
    if ((d->isLoading && d->isLoading()) || fieldName().isEmpty())
        return true;
    return d->_isLoading;
}

bool MappedValuesController::isValid() const
{
    if (isImportingValues())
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
    return d->cells()->rowCount();
}

ValueMapping MappedValuesController::getMappedValue(const QString &rawValue) const
{
    const qsizetype position = d->positionOf(rawValue);
    return position >= 0 ? d->_valueMappingList.at(position) : ValueMapping::placeholder();
}

QCoro::Task<> MappedValuesController::loadValues()
{
    QPointer<MappedValuesController> self(this);
    const quint64 load = ++d->lastLoad;
    d->loadRunning = true;
    // A load that is no longer the newest leaves everything to the newest one.
    const auto isStale = [self, load] { return !self || self->d->lastLoad != load; };

    // Every step of one load works on the same column and source.
    const ColumnMapping column = columnMapping();
    const QString sourceNumber = d->sourceNumber();
    Stretch stretch;

    // Building the list: distinct raw values in the order first met, each with its rows.
    QList<ValueMapping> built;
    if (column.mappingType() != MappingTypes::string) {
        const ImportedCellsPointer cells = d->cells();
        const ImportedValues &values = cells->values();
        const std::span<const qsizetype> positions = cells->dataCellsOfColumn(column.columnIndex());
        QHash<QString, qsizetype> seen;
        std::vector<RawValueRows> distinct;
        for (qsizetype i = 0; i < qsizetype(positions.size()); ++i) {
            const ImportedValue &cell = values.at(positions[i]);
            const RowKey row = rowKeyOf(cell);
            const auto found = seen.constFind(cell.value());
            if (found == seen.cend()) {
                seen.insert(cell.value(), qsizetype(distinct.size()));
                distinct.push_back({positions[i], {row}, nullptr});
            } else {
                distinct[*found].add(row);
            }
            if ((i & 1023) == 1023 && stretch.isSpent()) {
                co_await yieldToEventLoop();
                if (isStale())
                    co_return;
                stretch.restart();
            }
        }
        built.reserve(qsizetype(distinct.size()));
        for (RawValueRows &entry : distinct)
            built.append(ValueMapping(values.at(entry.firstCell).value(), DataValue::empty(),
                column, std::move(entry.rows), ValueMapStates::unset));
    }
    d->replaceList(std::move(built));
    // Choices the user made while the list was being built were put into the old list.
    for (const ValueMapping &choice : std::as_const(d->choicesDuringLoad)) {
        const qsizetype position = d->positionOf(choice.rawValue());
        d->put(position < 0 ? choice
                            : d->_valueMappingList.at(position).withChanges(
                                {.mappedEntity = choice.mappedEntity(), .state = choice.state()}));
    }

    if (prepareEntityDataValues && column.mappingType() != MappingTypes::string
        && !d->_valueMappingList.isEmpty()) {
        auto preparing = prepareEntityDataValues();
        co_await std::move(preparing);
        if (isStale())
            co_return;
    }

    // Binding the stored choices of this field and source.
    QList<EntityValueMap> stored;
    if (d->store) {
        auto fetch = d->store->valueMaps(column.entityType(), column.fieldName(), sourceNumber);
        stored = co_await std::move(fetch);
        if (isStale())
            co_return;
    }
    stretch.restart();
    if (!stored.isEmpty()) {
        // The first mapping of each raw value ignoring case, as the exact raw value: list
        // positions may still move, raw values do not.
        QHash<QString, QString> firstIgnoringCase;
        firstIgnoringCase.reserve(d->_valueMappingList.size());
        for (const ValueMapping &mapping : std::as_const(d->_valueMappingList)) {
            const QString key = mapping.rawValue().toLower();
            if (!firstIgnoringCase.contains(key))
                firstIgnoringCase.insert(key, mapping.rawValue());
        }
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const EntityValueMap &map = stored.at(i);
            const auto found = firstIgnoringCase.constFind(map.rawValue().toLower());
            // The store's answer was asked for before the user's choice of that value was
            // stored, so it is older than what the user sees.
            if (found != firstIgnoringCase.cend() && !d->chosenDuringLoad.contains(*found)) {
                const DataValue entity = lookUp(getEntityDataValue, map.entityId().toLower());
                d->put(d->_valueMappingList.at(d->positionOf(*found))
                           .withChanges({.mappedEntity = entity, .state = map.state()}));
            }
            if ((i & 63) == 63 && stretch.isSpent()) {
                co_await yieldToEventLoop();
                if (isStale())
                    co_return;
                stretch.restart();
            }
        }
    }

    // Pre-filling what is still open. The user may choose between two stretches, so each value
    // is read again right before it is filled.
    QStringList open;
    for (const ValueMapping &mapping : std::as_const(d->_valueMappingList)) {
        if (mapping.state() == ValueMapStates::unset)
            open.append(mapping.rawValue());
    }
    QList<ValueMapping> prefilled;
    for (qsizetype i = 0; i < open.size(); ++i) {
        const QString &rawValue = open.at(i);
        const qsizetype position = d->positionOf(rawValue);
        if (position < 0)
            continue;
        const ValueMapping &current = d->_valueMappingList.at(position);
        if (current.state() == ValueMapStates::unset && current.mappedEntity().isEmpty()) {
            const DataValue candidate = lookUp(getEntityDataValue, rawValue.toLower());
            // The lookup is the owner's code; it may have started a newer load.
            if (isStale())
                co_return;
            const ValueMapping &now = d->_valueMappingList.at(d->positionOf(rawValue));
            if (candidate.isNotEmpty() && now.state() == ValueMapStates::unset
                && now.mappedEntity().isEmpty()) {
                const ValueMapping filled = now.withChanges(
                    {.mappedEntity = candidate, .state = ValueMapStates::prefilled});
                d->put(filled);
                prefilled.append(filled);
            }
        }
        if (stretch.isSpent()) {
            co_await yieldToEventLoop();
            if (isStale())
                co_return;
            stretch.restart();
        }
    }

    // One transaction for all of them. A value the user chose meanwhile is left out: the user's
    // own store was started earlier and must stay the last word.
    QList<EntityValueMap> maps;
    maps.reserve(prefilled.size());
    for (const ValueMapping &filled : std::as_const(prefilled)) {
        const qsizetype position = d->positionOf(filled.rawValue());
        if (position < 0 || !d->_valueMappingList.at(position).isSameObject(filled))
            continue;
        maps.append(
            EntityValueMap::createNew(filled.mappedEntity().identifier(), column.entityType(),
                column.fieldName(), filled.rawValue(), sourceNumber, ValueMapStates::prefilled));
    }
    if (d->store && !maps.isEmpty()) {
        try {
            auto store = d->store->persistMany(maps);
            co_await std::move(store);
        } catch (const std::exception &e) {
            // The pre-filled values stay on the screen; the next load fills them again.
            qCWarning(lcValueMapping, "storing %lld pre-filled values failed: %s",
                qint64(maps.size()), e.what());
        }
        if (isStale())
            co_return;
    }

    d->loadRunning = false;
    d->choicesDuringLoad.clear();
    d->chosenDuringLoad.clear();
    d->_isLoading = false;
    notifyListeners();
}

void MappedValuesController::reloadValues()
{
    if (isImportingValues())
        return;
    d->_isLoading = true;
    notifyListeners();
    detach(loadValues());
}

void MappedValuesController::setSelectedValue(const ValueMapping &mapping, const DataValue &value)
{
    const ValueMapping selected
        = mapping.withChanges({.mappedEntity = value, .state = ValueMapStates::selected});
    storeChoice(d->store, columnMapping(), d->sourceNumber(), selected);
    d->noteUserChoice(selected);
    d->put(selected);
    notifyListeners();
}

void MappedValuesController::ignoreValue(const ValueMapping &mapping)
{
    const ValueMapping ignored = mapping.withChanges(
        {.mappedEntity = DataValue::empty(), .state = ValueMapStates::ignored});
    storeChoice(d->store, columnMapping(), d->sourceNumber(), ignored);
    d->noteUserChoice(ignored);
    d->put(ignored);
    notifyListeners();
}

void MappedValuesController::editValue(const ValueMapping &mapping)
{
    const ValueMapping editing = mapping.withChanges(
        {.mappedEntity = DataValue::empty(), .state = ValueMapStates::editing});
    d->noteUserChoice(editing);
    d->put(editing);
    notifyListeners();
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
