#pragma once

#include <general_entities/paginated_list.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/item.h>

#include <QCoro/QCoroTask>

/// The items of a location.
class ItemsV1
{
public:
    explicit ItemsV1(const QString &token);

    /// The items of `location`, or of the current location when it is empty.
    [[nodiscard]] QCoro::Task<PaginatedList<Item>> fetchPaginated(
        const QString &location, QueryMap query) const;
    /// Every page; sets "_offset" and "_count" in `query`.
    [[nodiscard]] QCoro::Task<QList<Item>> fetchBatched(
        const QString &location, QueryMap &query) const;

private:
    CustomHttpClient _client;
};
