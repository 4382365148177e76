#include "data_model/orvane_data_model.h"

#include <QPointer>

#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

bool isNewRelation(const Relation &relation)
{
    return relation.id().contains(u"new_relation_"_s);
}

} // namespace

Completion OrvaneDataModel::completedSignal()
{
    Completion done;
    done.complete();
    return done;
}

std::shared_ptr<const QorAppDataClient> OrvaneDataModel::requireClient() const
{
    if (!_client)
        throw std::logic_error("The application data cannot be loaded before sign-in.");
    return _client;
}

QCoro::Task<> OrvaneDataModel::initAppData(const QString &locationId, const QString &token)
{
    _token = token;
    _client = std::make_shared<const QorAppDataClient>(token);
    const QString location = locationId;
    co_await reloadAppData(location);
}

QCoro::Task<> OrvaneDataModel::reloadAppData(const QString &locationId)
{
    _locationId = locationId;
    const quint64 number = ++_loadNumber;
    Completion loading;
    _loading = loading;
    const QString location = locationId;

    try {
        // The lists are stored together once all three have come: a load that fails half-way
        // leaves the lists as they were, never one location's relations beside another's items.
        const auto client = requireClient();
        const QList<Relation> relations = co_await client->fetchRelationsList(location);
        if (number != _loadNumber) {
            loading.complete();
            co_return;
        }
        const QList<Item> items = co_await client->fetchItemsList(location);
        if (number != _loadNumber) {
            loading.complete();
            co_return;
        }
        const QList<CoreItem> coreItems = co_await client->fetchCoreItemsList();
        if (number != _loadNumber) {
            loading.complete();
            co_return;
        }
        setRelations(relations);
        setItems(items);
        setCoreItems(coreItems);
    } catch (...) {
        // Whoever waits on this load (start-up does) must hear of the failure, not wait on.
        loading.completeWithError(std::current_exception());
        throw;
    }
    loading.complete();
}

QCoro::Task<> OrvaneDataModel::loadingData()
{
    // Follows the newest load: when a newer one starts while we wait, wait for that one.
    for (;;) {
        const quint64 number = _loadNumber;
        const Completion loading = _loading;
        std::exception_ptr error;
        try {
            co_await loading.wait();
        } catch (...) {
            error = std::current_exception();
        }
        if (number != _loadNumber)
            continue;
        if (error)
            std::rethrow_exception(error);
        co_return;
    }
}

QCoro::Task<> OrvaneDataModel::persistRelation(const Relation &relation)
{
    const Relation given = relation;
    const Completion previous = _persisting;
    Completion mine;
    _persisting = mine;
    QPointer<OrvaneDataModel> self(this);
    try {
        // The call before this one may fail; this one goes on all the same.
        try {
            co_await previous.wait();
        } catch (...) {
        }
        if (!self)
            throw std::runtime_error("the data model ended before the relation was saved");
        co_await self->persistRelationNow(given);
    } catch (...) {
        mine.complete();
        throw;
    }
    mine.complete();
}

QCoro::Task<> OrvaneDataModel::persistRelationNow(Relation given)
{
    QPointer<OrvaneDataModel> self(this);

    // A relation the server knows is matched by its id: two companies may share a name. One
    // without an id is matched by its company's name.
    Relation cached = Relation::placeholder();
    const bool byId = !given.id().isEmpty() && !isNewRelation(given);
    for (const Relation &candidate : getRelations(true)) {
        const bool matches = byId ? candidate.id() == given.id()
                                  : candidate.company().name() == given.company().name();
        if (matches) {
            cached = candidate;
            break;
        }
    }

    if (!cached.id().isEmpty() && !isNewRelation(given)) {
        Location added = Location::placeholder();
        for (const Location &location : given.company().locations()) {
            if (location.id().contains(u"new"_s)) {
                added = location;
                break;
            }
        }
        bool alreadyThere = false;
        for (const Location &location : cached.company().locations()) {
            if (location.name() == added.name()) {
                alreadyThere = true;
                break;
            }
        }
        if (added.id().isEmpty() || alreadyThere) {
            cacheRelation(given);
            co_return;
        }
        QList<Location> locations = cached.company().locations();
        locations.append(added);
        const Company company = Company::withChanges(given.company(), locations);
        const Relation changed = Relation::withChanges(cached, company);
        const auto client = requireClient();
        const Relation saved = co_await client->updateRelation(changed);
        if (self)
            self->cacheRelation(saved);
        co_return;
    }

    const auto client = requireClient();
    const Relation saved = co_await client->addRelation(given);
    if (self)
        self->cacheRelation(saved);
}
