#pragma once

#include <general_entities/paginated_list.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/core_item.h>

#include <QCoro/QCoroTask>

/// The service-wide core items (never scoped by a location).
class CoreItemsV1
{
public:
    explicit CoreItemsV1(const QString &token);

    [[nodiscard]] QCoro::Task<PaginatedList<CoreItem>> fetchPaginated(QueryMap query) const;
    /// Every page; sets "_offset" and "_count" in `query`.
    [[nodiscard]] QCoro::Task<QList<CoreItem>> fetchBatched(QueryMap &query) const;

private:
    CustomHttpClient _client;
};
