/*
 * Turns a location and a query into requests for the items endpoint: both methods build the path
 * with the same helper and pass the same reader, so a single page and a full batch decode items
 * alike.
 */
#include "qor_items_api/items_v1.h"

#include <qor_constants/endpoints.h>
#include <qor_rest_support/paged_fetch.h>

namespace {
Item readItem(const Json &value)
{
    return Item::fromDynamic(value);
}
} // namespace

ItemsV1::ItemsV1(const QString &token)
    : _client(token)
{ }

QCoro::Task<PaginatedList<Item>> ItemsV1::fetchPaginated(
    const QString &location, QueryMap query) const
{
    return paged_fetch::fetchPage<Item>(
        _client, paged_fetch::locationPath(location, Endpoints::items), std::move(query), readItem);
}

QCoro::Task<QList<Item>> ItemsV1::fetchBatched(const QString &location, QueryMap &query) const
{
    return paged_fetch::fetchAll<Item>(
        _client, paged_fetch::locationPath(location, Endpoints::items), query, readItem);
}
