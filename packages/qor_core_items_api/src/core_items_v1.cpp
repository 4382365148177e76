/*
 * Fetches core items through paged_fetch with one client built from the token. fetchBatched()
 * hands the caller's own query on by reference, so that query must stay alive until the task has
 * finished.
 */
#include "qor_core_items_api/core_items_v1.h"

#include <qor_constants/endpoints.h>
#include <qor_rest_support/paged_fetch.h>

namespace {
CoreItem readCoreItem(const Json &value)
{
    return CoreItem::fromDynamic(value);
}
} // namespace

CoreItemsV1::CoreItemsV1(const QString &token)
    : _client(token)
{ }

QCoro::Task<PaginatedList<CoreItem>> CoreItemsV1::fetchPaginated(QueryMap query) const
{
    return paged_fetch::fetchPage<CoreItem>(
        _client, Endpoints::coreItems.toString(), std::move(query), readCoreItem);
}

QCoro::Task<QList<CoreItem>> CoreItemsV1::fetchBatched(QueryMap &query) const
{
    return paged_fetch::fetchAll<CoreItem>(
        _client, Endpoints::coreItems.toString(), query, readCoreItem);
}
