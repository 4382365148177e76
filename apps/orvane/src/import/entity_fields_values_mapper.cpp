#include "import/entity_fields_values_mapper.h"

#include <qor_core_support/completion.h>
#include <qor_core_support/enum_names.h>
#include <qor_entities/entity_enums.h>
#include <qor_interfaces/app_data_model_interface.h>

#include <QCoro/QCoroFuture>

#include <QHash>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <array>
#include <optional>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Fields that offer the same candidates share one index (sender and receiver both offer the
// locations), so the kind, not the field name, keys the cache.
enum class CandidateKind { none, locations, items, statuses, types, conditions, balances };
constexpr std::size_t candidateKindCount = 7;

CandidateKind candidateKindOf(const QString &fieldName, EntityTypes entityType)
{
    switch (entityType) {
    case EntityTypes::placeholder:
        return CandidateKind::none;
    case EntityTypes::transaction:
        switch (nameToTransactionField(fieldName)) {
        case TransactionFields::sender:
        case TransactionFields::receiver:
            return CandidateKind::locations;
        case TransactionFields::content:
            return CandidateKind::items;
        case TransactionFields::status:
            return CandidateKind::statuses;
        case TransactionFields::type:
            return CandidateKind::types;
        default:
            return CandidateKind::none;
        }
    case EntityTypes::itemContents:
        switch (nameToItemContentsField(fieldName)) {
        case ItemContentsFields::condition:
            return CandidateKind::conditions;
        case ItemContentsFields::balance:
            return CandidateKind::balances;
        default:
            return CandidateKind::none;
        }
    }
    return CandidateKind::none;
}

// Empty texts stay in, so a missing street address leaves an empty part that a raw text with
// two blanks in a row can match.
QString joinedBySingleBlanks(const QStringList &parts)
{
    return parts.join(u' ');
}

// How many candidates carry a text exactly, and the first of them: all that the exact steps of
// matching need, since only a single hit decides there.
struct ExactHits
{
    int first = -1;
    int count = 0;
};

// Calls `use` with each part of `text` split at single blanks, empty parts included (two blanks
// in a row give one empty part, and an empty text is one empty part).
template<typename Use>
void forEachPart(QStringView text, Use use)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype blank = text.indexOf(u' ', start);
        if (blank < 0) {
            use(text.sliced(start));
            return;
        }
        use(text.sliced(start, blank - start));
        start = blank + 1;
    }
}

// Search-string part → the candidates holding it, in candidate order and each candidate once:
// a candidate counts once per raw word that it contains, however often the part recurs in its
// search string. Filled in candidate order, then packed into one array; the parts are views
// into the lower-cased search strings the index keeps, so thousands of distinct parts (ids,
// codes) cost no allocation each.
class WordIndex
{
public:
    void reserve(qsizetype candidates)
    {
        _texts.reserve(candidates);
        // Most parts are ids and codes of one candidate each.
        _partNumbers.reserve(candidates * 4);
        _lastHolder.reserve(std::size_t(candidates) * 4);
        _entries.reserve(std::size_t(candidates) * 6);
    }

    void addText(const QString &searchString, int position)
    {
        _texts.append(searchString.toLower());
        forEachPart(
            _texts.constLast(), [this, position](QStringView part) { add(part, position); });
    }

    void finish()
    {
        _offsets.assign(_lastHolder.size() + 1, 0);
        for (const Entry &entry : _entries)
            ++_offsets[std::size_t(entry.part) + 1];
        for (std::size_t i = 1; i < _offsets.size(); ++i)
            _offsets[i] += _offsets[i - 1];
        // Entries are in candidate order, so placing them in turn keeps each part's list in
        // candidate order.
        std::vector<int> next(_offsets.begin(), _offsets.end() - 1);
        _holders.resize(_entries.size());
        for (const Entry &entry : _entries)
            _holders[std::size_t(next[std::size_t(entry.part)]++)] = entry.position;
        _entries = {};
        _lastHolder = {};
    }

    [[nodiscard]] std::span<const int> holders(QStringView part) const
    {
        const auto number = _partNumbers.constFind(part);
        if (number == _partNumbers.cend())
            return {};
        const auto begin = std::size_t(_offsets[std::size_t(*number)]);
        const auto end = std::size_t(_offsets[std::size_t(*number) + 1]);
        return std::span<const int>(_holders).subspan(begin, end - begin);
    }

private:
    struct Entry
    {
        int part;
        int position;
    };

    void add(QStringView part, int position)
    {
        auto number = _partNumbers.constFind(part);
        if (number == _partNumbers.cend()) {
            number = _partNumbers.insert(part, int(_lastHolder.size()));
            _lastHolder.push_back(-1);
        }
        if (_lastHolder[std::size_t(*number)] == position)
            return;
        _lastHolder[std::size_t(*number)] = position;
        _entries.push_back({*number, position});
    }

    // Owns the texts that the part views point into; a QString's characters stay where they are
    // when the list grows.
    QStringList _texts;
    QHash<QStringView, int> _partNumbers;
    std::vector<int> _lastHolder;
    std::vector<Entry> _entries;
    std::vector<int> _offsets;
    std::vector<int> _holders;
};

// The candidates of one kind with the lookups that matching needs, built once per revision of
// the application data.
struct CandidateIndex
{
    quint64 revision = 0;
    QList<DataValue> candidates;
    QHash<QString, ExactHits> byIdentifier; // lower-cased identifier
    QHash<QString, ExactHits> byDisplayValue; // lower-cased display value
    WordIndex byWord; // lower-cased search-string parts, empty ones too
    // Per candidate, the number of its (exact) identifier among the distinct identifiers, so
    // the word count groups candidates that share an identifier without hashing texts.
    std::vector<int> identifierGroup;
    // Scratch of the word count, kept zeroed between calls so a match costs only its hits.
    std::vector<int> groupCounts;
    std::vector<int> groupFirstEntry;
    std::vector<int> touchedGroups;

    void reserve(qsizetype count);
    void append(const DataValue &candidate);
    void finish();
    [[nodiscard]] DataValue match(const QString &text);

private:
    QHash<QString, int> _groupOfIdentifier;
};

void addExactHit(QHash<QString, ExactHits> &hits, const QString &text, int position)
{
    ExactHits &entry = hits[text];
    if (entry.count++ == 0)
        entry.first = position;
}

void CandidateIndex::reserve(qsizetype count)
{
    candidates.reserve(count);
    byIdentifier.reserve(count);
    byDisplayValue.reserve(count);
    byWord.reserve(count);
    identifierGroup.reserve(std::size_t(count));
    _groupOfIdentifier.reserve(count);
}

void CandidateIndex::append(const DataValue &candidate)
{
    const int position = int(candidates.size());
    candidates.append(candidate);
    addExactHit(byIdentifier, candidate.identifier().toLower(), position);
    addExactHit(byDisplayValue, candidate.displayValue().toLower(), position);
    byWord.addText(candidate.searchString(), position);
    auto group = _groupOfIdentifier.constFind(candidate.identifier());
    if (group == _groupOfIdentifier.cend())
        group = _groupOfIdentifier.insert(candidate.identifier(), int(_groupOfIdentifier.size()));
    identifierGroup.push_back(*group);
}

void CandidateIndex::finish()
{
    byWord.finish();
    groupCounts.assign(_groupOfIdentifier.size(), 0);
    groupFirstEntry.assign(_groupOfIdentifier.size(), -1);
    touchedGroups.reserve(_groupOfIdentifier.size());
    _groupOfIdentifier.clear();
}

DataValue CandidateIndex::match(const QString &text)
{
    const QString filter = text.toLower();
    if (filter.isEmpty() || candidates.isEmpty())
        return DataValue::empty();

    // Exact hits: identifiers first, then display values appended to the same hit list. Only a
    // list of exactly one decides; two or more identifier hits hand over to the word count.
    const ExactHits identifierHits = byIdentifier.value(filter);
    if (identifierHits.count == 1)
        return candidates.at(identifierHits.first);
    if (identifierHits.count == 0) {
        const ExactHits displayHits = byDisplayValue.value(filter);
        if (displayHits.count == 1)
            return candidates.at(displayHits.first);
    }

    // Word hits, counted per identifier in the order in which identifiers first occur; the
    // highest count wins and a tie goes to the identifier that occurred first.
    touchedGroups.clear();
    forEachPart(filter, [this](QStringView word) {
        for (const int position : byWord.holders(word)) {
            const int group = identifierGroup[std::size_t(position)];
            if (groupCounts[std::size_t(group)]++ == 0) {
                touchedGroups.push_back(group);
                groupFirstEntry[std::size_t(group)] = position;
            }
        }
    });
    if (touchedGroups.empty())
        return DataValue::empty();

    int best = touchedGroups.front();
    for (const int group : touchedGroups) {
        if (groupCounts[std::size_t(group)] > groupCounts[std::size_t(best)])
            best = group;
    }
    // A single hit is its own group's first entry, so it needs no case of its own.
    const int winner = groupFirstEntry[std::size_t(best)];
    for (const int group : touchedGroups)
        groupCounts[std::size_t(group)] = 0;
    return candidates.at(winner);
}

template<typename E>
void appendEnumValues(CandidateIndex &index)
{
    for (const E value : enumValues<E>()) {
        const QString name = enumName(value);
        index.append(DataValue(name, name, name.toLower(), true));
    }
}

} // namespace

// The mapper lives on the UI thread and is only called there, so its caches are plain mutable
// members without locking; every lookup checks the data model's revision first, which keeps each
// answer equal to one computed afresh from the model's lists at the time of the call.
struct EntityFieldsValuesMapper::Private
{
    AppDataModelInterface *appData;
    QString language;

    mutable std::array<std::optional<CandidateIndex>, candidateKindCount> indexes;

    // A build of a kind's index under way off the interface thread, for the revision it reads:
    // sender and receiver ask for the same index together, and one build serves both.
    struct Preparing
    {
        quint64 revision = 0;
        Completion done;
    };
    mutable std::array<std::shared_ptr<Preparing>, candidateKindCount> preparing;

    struct ItemsByCoreItem
    {
        quint64 revision = 0;
        QHash<QString, Item> firstItem;
    };
    mutable std::optional<ItemsByCoreItem> itemsByCoreItem;

    CandidateIndex &indexOf(CandidateKind kind) const;
    void build(CandidateKind kind, CandidateIndex &index) const;
    // The lists a build reads, taken on the interface thread.
    struct Snapshot
    {
        QList<Relation> relations;
        QList<Item> items;
        QString language;
    };
    static void buildFrom(const Snapshot &data, CandidateKind kind, CandidateIndex &index);
};

CandidateIndex &EntityFieldsValuesMapper::Private::indexOf(CandidateKind kind) const
{
    std::optional<CandidateIndex> &slot = indexes[std::size_t(kind)];
    const quint64 revision = appData->revision();
    const bool followsData = kind == CandidateKind::locations || kind == CandidateKind::items;
    if (!slot || (followsData && slot->revision != revision)) {
        slot.emplace();
        slot->revision = revision;
        build(kind, *slot);
        slot->finish();
    }
    return *slot;
}

void EntityFieldsValuesMapper::Private::build(CandidateKind kind, CandidateIndex &index) const
{
    Snapshot data;
    if (kind == CandidateKind::locations)
        data.relations = appData->getRelations(true);
    if (kind == CandidateKind::items)
        data.items = appData->getItems();
    data.language = language;
    buildFrom(data, kind, index);
}

// Reads nothing but the snapshot, so it may run on any thread.
void EntityFieldsValuesMapper::Private::buildFrom(
    const Snapshot &data, CandidateKind kind, CandidateIndex &index)
{
    switch (kind) {
    case CandidateKind::none:
        return;
    case CandidateKind::locations: {
        // Every location of the related company is offered, not only the relation's related
        // locations: a sheet may name any of the partner's places.
        const QList<Relation> &relations = data.relations;
        qsizetype count = 0;
        for (const Relation &relation : relations)
            count += relation.company().locations().size();
        index.reserve(count);
        for (const Relation &relation : relations) {
            const Company &company = relation.company();
            for (const Location &location : company.locations()) {
                index.append(DataValue(location.id(), location.name(),
                    joinedBySingleBlanks({company.name(), location.name(), location.streetAddress(),
                        location.id(), company.id()}),
                    true));
            }
        }
        return;
    }
    case CandidateKind::items: {
        const QList<Item> &items = data.items;
        index.reserve(items.size());
        for (const Item &item : items) {
            const QString name = item.getName(data.language);
            const CoreItem &coreItem = item.coreItem();
            index.append(DataValue(coreItem.id(), name,
                joinedBySingleBlanks({name, item.id(), item.qord(), item.number(),
                    coreItem.gs1code(), coreItem.ean().code()}),
                true));
        }
        return;
    }
    case CandidateKind::statuses:
        appendEnumValues<TransactionStatuses>(index);
        return;
    case CandidateKind::types:
        appendEnumValues<TransactionTypes>(index);
        return;
    case CandidateKind::conditions:
        appendEnumValues<ItemConditions>(index);
        return;
    case CandidateKind::balances:
        appendEnumValues<ItemBalances>(index);
        return;
    }
}

EntityFieldsValuesMapper::EntityFieldsValuesMapper(AppDataModelInterface *appData, QString language)
    : d(std::make_shared<Private>(Private {appData, std::move(language), {}, {}, {}}))
{
    Q_ASSERT(appData);
}

EntityFieldsValuesMapper::~EntityFieldsValuesMapper() = default;

MappingTypes EntityFieldsValuesMapper::getMappingType(
    const QString &fieldName, EntityTypes entityType) const
{
    return mappingTypeOf(fieldName, entityType);
}

QList<DataValue> EntityFieldsValuesMapper::getMap(
    const QString &fieldName, EntityTypes entityType) const
{
    const CandidateKind kind = candidateKindOf(fieldName, entityType);
    if (kind == CandidateKind::none)
        return {};
    return d->indexOf(kind).candidates;
}

DataValue EntityFieldsValuesMapper::matchToFilter(
    EntityTypes entityType, const QString &fieldName, const QString &text) const
{
    const CandidateKind kind = candidateKindOf(fieldName, entityType);
    if (kind == CandidateKind::none)
        return DataValue::empty();
    return d->indexOf(kind).match(text);
}

QCoro::Task<> EntityFieldsValuesMapper::prepare(
    EntityTypes entityType, const QString &fieldName) const
{
    const CandidateKind kind = candidateKindOf(fieldName, entityType);
    if (kind != CandidateKind::locations && kind != CandidateKind::items)
        co_return; // nothing to build, or the fixed candidates of an enum
    const quint64 revision = d->appData->revision();
    const std::optional<CandidateIndex> &current = d->indexes[std::size_t(kind)];
    if (current && current->revision == revision)
        co_return;

    const std::shared_ptr<Private::Preparing> underWay = d->preparing[std::size_t(kind)];
    if (underWay && underWay->revision == revision) {
        const Completion done = underWay->done;
        co_await done.wait();
        co_return;
    }
    const auto preparing = std::make_shared<Private::Preparing>();
    preparing->revision = revision;
    d->preparing[std::size_t(kind)] = preparing;
    // Whatever becomes of this build, whoever waits for it goes on: matching works without it.
    struct CompleteOnExit
    {
        Completion done;
        ~CompleteOnExit() { done.complete(); }
    } const release {preparing->done};

    Private::Snapshot data;
    if (kind == CandidateKind::locations)
        data.relations = d->appData->getRelations(true);
    else
        data.items = d->appData->getItems();
    data.language = d->language;
    // An index of an older revision never answers again (a lookup would build anew), so it
    // goes now, and on the worker: it need not sit beside the new one, nor be freed on the
    // interface thread.
    auto stale = std::make_shared<std::optional<CandidateIndex>>();
    std::optional<CandidateIndex> &slot = d->indexes[std::size_t(kind)];
    if (slot && slot->revision != revision) {
        *stale = std::move(slot);
        slot.reset();
    }
    const std::weak_ptr<Private> alive = d;
    QFuture<std::shared_ptr<CandidateIndex>> building = QtConcurrent::run([data, kind, stale] {
        stale->reset();
        auto index = std::make_shared<CandidateIndex>();
        Private::buildFrom(data, kind, *index);
        index->finish();
        return index;
    });
    std::shared_ptr<CandidateIndex> built = co_await building;

    // Kept only when the data it was built from is still the model's and no build on the
    // interface thread got there first.
    const std::shared_ptr<Private> self = alive.lock();
    if (!self)
        co_return;
    if (self->preparing[std::size_t(kind)] == preparing)
        self->preparing[std::size_t(kind)].reset();
    if (self->appData->revision() != revision)
        co_return;
    std::optional<CandidateIndex> &installed = self->indexes[std::size_t(kind)];
    if (installed && installed->revision == revision)
        co_return;
    built->revision = revision;
    installed.emplace(std::move(*built));
}

Item EntityFieldsValuesMapper::getItem(const QString &coreItemId) const
{
    const quint64 revision = d->appData->revision();
    if (!d->itemsByCoreItem || d->itemsByCoreItem->revision != revision) {
        d->itemsByCoreItem.emplace();
        d->itemsByCoreItem->revision = revision;
        const QList<Item> items = d->appData->getItems();
        for (const Item &item : items) {
            if (!d->itemsByCoreItem->firstItem.contains(item.coreItem().id()))
                d->itemsByCoreItem->firstItem.insert(item.coreItem().id(), item);
        }
    }
    const auto found = d->itemsByCoreItem->firstItem.constFind(coreItemId);
    if (found != d->itemsByCoreItem->firstItem.cend())
        return *found;
    return Item::createNew(CoreItem::createNew({.id = coreItemId}));
}

const QString &EntityFieldsValuesMapper::language() const
{
    return d->language;
}

AppDataModelInterface *EntityFieldsValuesMapper::appData() const
{
    return d->appData;
}
