#pragma once

#include <general_entities/paginated_list.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/relation.h>

#include <QCoro/QCoroTask>

/// The relations of a location, and the partners not registered with the service.
class RelationsV1
{
public:
    explicit RelationsV1(const QString &token);

    /// Every element must be a JSON object; one that is not fails the page.
    [[nodiscard]] QCoro::Task<PaginatedList<Relation>> fetchPaginated(
        const QString &location, QueryMap query) const;
    [[nodiscard]] QCoro::Task<QList<Relation>> fetchBatched(
        const QString &location, QueryMap &query) const;
    /// Updates an unregistered partner.
    [[nodiscard]] QCoro::Task<Relation> update(const Relation &relation) const;
    /// Publishes a partner made on this device.
    [[nodiscard]] QCoro::Task<Relation> publish(const Relation &relation) const;

private:
    CustomHttpClient _client;
};
