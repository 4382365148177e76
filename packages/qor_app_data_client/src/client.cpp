/*
 * Passes each request to one of three API objects that share a token, and hands the result back as
 * a coroutine task. Exceptions are not caught here, so they come out where the caller awaits the
 * task.
 */
#include "qor_app_data_client/client.h"

QorAppDataClient::QorAppDataClient(const QString &token)
    : _itemsApi(token)
    , _coreItemsApi(token)
    , _relationsApi(token)
{
}

// Each fetch owns its query: the batched fetch writes the paging keys into it.

QCoro::Task<QList<CoreItem>> QorAppDataClient::fetchCoreItemsList() const
{
    QueryMap query;
    co_return co_await _coreItemsApi.fetchBatched(query);
}

QCoro::Task<QList<Item>> QorAppDataClient::fetchItemsList(const QString &locationId) const
{
    QueryMap query;
    // A coroutine keeps a reference parameter as a reference. The task starts at once, so this
    // copy is made before the caller's string can go away.
    const QString location = locationId;
    co_return co_await _itemsApi.fetchBatched(location, query);
}

QCoro::Task<QList<Relation>> QorAppDataClient::fetchRelationsList(const QString &locationId) const
{
    QueryMap query;
    const QString location = locationId;
    co_return co_await _relationsApi.fetchBatched(location, query);
}

QCoro::Task<Relation> QorAppDataClient::updateRelation(const Relation &relation) const
{
    const Relation toSave = relation;
    co_return co_await _relationsApi.update(toSave);
}

QCoro::Task<Relation> QorAppDataClient::addRelation(const Relation &relation) const
{
    const Relation toSave = relation;
    co_return co_await _relationsApi.publish(toSave);
}
