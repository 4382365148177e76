#pragma once

#include <general_entities/paginated_list.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/transaction.h>

#include <QCoro/QCoroTask>

/// The shipments of a location: the paged list, one shipment, creation, update, removal and
/// the state changes. An empty location means the current one.
class ShipmentsV1
{
public:
    explicit ShipmentsV1(const QString &token);

    [[nodiscard]] QCoro::Task<PaginatedList<Transaction>> fetchPaginatedTransactions(
        const QString &location, QueryMap query) const;
    [[nodiscard]] QCoro::Task<Transaction> fetchById(
        const QString &location, const QString &id) const;
    /// A reply without "data" raises BadApiResponseException.
    [[nodiscard]] QCoro::Task<Transaction> publish(
        const QString &location, const Transaction &transaction) const;
    [[nodiscard]] QCoro::Task<Transaction> update(
        const QString &location, const Transaction &transaction) const;
    [[nodiscard]] QCoro::Task<Transaction> remove(const QString &location, const QString &id) const;
    /// "accept", "confirm", "complete", "reject" or "transit"; any other action raises
    /// ApiNotImplementedException before a request is sent.
    [[nodiscard]] QCoro::Task<Transaction> execute(const QString &action, const QString &id) const;

private:
    CustomHttpClient _client;
};
