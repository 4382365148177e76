/*
 * Maps the relation calls onto the HTTP client. Both fetches go through the shared paging code and
 * convert elements with readRelation, while update and publish send one partner and build the
 * result from the reply's "data" member.
 */
#include "qor_relations_api/relations_v1.h"

#include <qor_constants/endpoints.h>
#include <qor_rest_support/paged_fetch.h>

namespace {
Relation readRelation(const Json &value)
{
    // Raised from within the page read, so one bad element fails its whole page.
    if (!value.is_object())
        throw EntityMappingError("a relation must be a JSON object");
    return Relation::fromJson(value);
}
} // namespace

RelationsV1::RelationsV1(const QString &token)
    : _client(token)
{ }

QCoro::Task<PaginatedList<Relation>> RelationsV1::fetchPaginated(
    const QString &location, QueryMap query) const
{
    return paged_fetch::fetchPage<Relation>(_client,
        paged_fetch::locationPath(location, Endpoints::relations), std::move(query), readRelation);
}

QCoro::Task<QList<Relation>> RelationsV1::fetchBatched(
    const QString &location, QueryMap &query) const
{
    // The task keeps a reference to the caller's query and writes the paging values into it, so
    // the map must outlive the task.
    return paged_fetch::fetchAll<Relation>(
        _client, paged_fetch::locationPath(location, Endpoints::relations), query, readRelation);
}

QCoro::Task<Relation> RelationsV1::update(const Relation &relation) const
{
    // Copied before the first suspension, so the coroutine does not need this object while the
    // request runs.
    const CustomHttpClient client = _client;
    const QString path = Endpoints::relations + Endpoints::unregistered + u'/'
        + CustomHttpClient::pathSegment(relation.id());
    const Json reply = co_await client.put(path, relation.toJson());
    co_return Relation::fromDynamic(json_read::member(reply, "data"));
}

QCoro::Task<Relation> RelationsV1::publish(const Relation &relation) const
{
    const CustomHttpClient client = _client;
    const QString path = Endpoints::relations + Endpoints::unregistered;
    const Json reply = co_await client.post(path, relation.toPostData());
    co_return Relation::fromDynamic(json_read::member(reply, "data"));
}
