/*
 * Turns shipment operations into HTTP requests and their JSON replies back into Transaction
 * objects. Paths come from shared helpers, except that state changes use a path without a
 * location. Fetching, updating and removing read the reply itself as the shipment, while creation
 * and state changes read it from the reply's "data" member. The coroutines copy the client and
 * build path and body before their first co_await, so after resuming they depend neither on this
 * object nor on the caller's reference arguments.
 */
#include "qor_shipments_api/shipments_v1.h"

#include <qor_constants/endpoints.h>
#include <qor_exceptions/exceptions.h>
#include <qor_rest_support/paged_fetch.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

Transaction readShipment(const Json &value)
{
    return Transaction::fromDynamic(value, ApiResources::shipment);
}

QString shipmentsPath(const QString &location)
{
    return paged_fetch::locationPath(location, Endpoints::shipments);
}

QString shipmentPath(const QString &location, const QString &id)
{
    return shipmentsPath(location) + u'/' + CustomHttpClient::pathSegment(id);
}

// The comparison is exact, case included, so "Accept" yields nullopt. Accept and reject map to the
// correction endpoints; the empty result lets execute() refuse an unknown action before it builds
// a path.
std::optional<QStringView> actionSuffix(const QString &action)
{
    if (action == u"accept")
        return Endpoints::correctionAccept;
    if (action == u"confirm")
        return Endpoints::confirm;
    if (action == u"complete")
        return Endpoints::complete;
    if (action == u"reject")
        return Endpoints::correctionReject;
    if (action == u"transit")
        return Endpoints::transit;
    return std::nullopt;
}

} // namespace

ShipmentsV1::ShipmentsV1(const QString &token)
    : _client(token)
{ }

QCoro::Task<PaginatedList<Transaction>> ShipmentsV1::fetchPaginatedTransactions(
    const QString &location, QueryMap query) const
{
    // Not a coroutine itself: it hands on the task of fetchPage, with readShipment converting the
    // entries.
    return paged_fetch::fetchPage<Transaction>(
        _client, shipmentsPath(location), std::move(query), readShipment);
}

QCoro::Task<Transaction> ShipmentsV1::fetchById(const QString &location, const QString &id) const
{
    const CustomHttpClient client = _client;
    const QString path = shipmentPath(location, id);
    // One shipment, its lines, history and references, is far below the bound of a page.
    HttpGetArgs args;
    // 16 * 1024 * 1024 is 16,777,216 bytes.
    args.maxReplyBytes = 16LL * 1024 * 1024;
    const Json reply = co_await client.get(path, args);
    co_return readShipment(reply);
}

QCoro::Task<Transaction> ShipmentsV1::publish(
    const QString &location, const Transaction &transaction) const
{
    const CustomHttpClient client = _client;
    const QString path = shipmentsPath(location);
    const Json body = transaction.toJson(ApiResources::shipment);
    const Json reply = co_await client.post(path, body);
    if (!json_read::has(reply, "data"))
        throw BadApiResponseException(u"Missing response data"_s);
    co_return readShipment(json_read::member(reply, "data"));
}

QCoro::Task<Transaction> ShipmentsV1::update(
    const QString &location, const Transaction &transaction) const
{
    const CustomHttpClient client = _client;
    // The id comes from the transaction itself, so path and body describe the same shipment.
    const QString path = shipmentPath(location, transaction.id());
    const Json body = transaction.toJson(ApiResources::shipment);
    const Json reply = co_await client.put(path, body);
    co_return readShipment(reply);
}

QCoro::Task<Transaction> ShipmentsV1::remove(const QString &location, const QString &id) const
{
    const CustomHttpClient client = _client;
    const QString path = shipmentPath(location, id);
    const Json reply = co_await client.deleteResource(path);
    co_return readShipment(reply);
}

QCoro::Task<Transaction> ShipmentsV1::execute(const QString &action, const QString &id) const
{
    const std::optional<QStringView> suffix = actionSuffix(action);
    // Thrown inside the coroutine, so the caller meets it when awaiting the task.
    if (!suffix)
        throw ApiNotImplementedException(u"we can not execute '"_s + action + u"' on a shipment"_s);
    const CustomHttpClient client = _client;
    // For "transit" on shp-1001 this joins Endpoints::shipments, "/shp-1001" and
    // Endpoints::transit; the POST carries an empty object.
    const QString path = Endpoints::shipments + u'/' + CustomHttpClient::pathSegment(id) + *suffix;
    const Json reply = co_await client.post(path, Json::object());
    const Json &data = json_read::member(reply, "data");
    // A string in place of the shipment object is raised as an error carrying its text, rather
    // than being parsed.
    if (data.is_string())
        throw BadApiResponseException(u"Invalid JSON: "_s + json_read::text(data));
    co_return readShipment(data);
}
