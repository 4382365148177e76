/*
 * Forwards shipment operations to the shipments client and template saving to the templates
 * client, passing on the location held here wherever the call takes one. Accepting, completing and
 * moving to transit first look at the transaction's own status and answer locally when there is
 * nothing to change; otherwise, like confirming, they send an action word with the id.
 */
#include "qor_transaction_client/transactions.h"

using namespace Qt::StringLiterals;

// The operations hand back the resource clients' tasks, which copy their transport, path and
// body before they first suspend; so nothing here is touched once a request is in flight.

namespace {

// By value, so that the coroutine frame holds its own transaction and no reference to the
// caller's.
QCoro::Task<Transaction> unchanged(Transaction transaction)
{
    co_return transaction;
}

} // namespace

TransactionClient::TransactionClient(const QString &token)
    : _token(token)
    , _shipmentsApi(token)
    , _requestsApi(token)
    , _marketplacesApi(token)
    , _templatesApi(token)
{ }

TransactionClient::~TransactionClient() = default;

QCoro::Task<PaginatedList<Transaction>> TransactionClient::fetchPaginated(
    const QorFilterData &filter) const
{
    return _shipmentsApi.fetchPaginatedTransactions(_locationId, filter.toQueryData());
}

QCoro::Task<Transaction> TransactionClient::fetch(const QString &id) const
{
    return _shipmentsApi.fetchById(_locationId, id);
}

QCoro::Task<Transaction> TransactionClient::persist(const Transaction &transaction) const
{
    // Both calls are virtual, so a subclass that overrides only create() or update() is still
    // reached from here.
    return transaction.isNew() ? create(transaction) : update(transaction);
}

QCoro::Task<Transaction> TransactionClient::create(const Transaction &transaction) const
{
    return _shipmentsApi.publish(_locationId, transaction);
}

QCoro::Task<Transaction> TransactionClient::update(const Transaction &transaction) const
{
    return _shipmentsApi.update(_locationId, transaction);
}

QCoro::Task<Transaction> TransactionClient::remove(const Transaction &transaction) const
{
    return _shipmentsApi.remove(_locationId, transaction.id());
}

QCoro::Task<Transaction> TransactionClient::accept(const Transaction &transaction) const
{
    // The status compared is that of the object passed in, not the server's: a copy already marked
    // accepted sends nothing.
    if (transaction.status() == TransactionStatuses::accepted)
        return unchanged(transaction);
    return _shipmentsApi.execute(u"accept"_s, transaction.id());
}

QCoro::Task<Transaction> TransactionClient::complete(const Transaction &transaction) const
{
    if (transaction.status() == TransactionStatuses::completed)
        return unchanged(transaction);
    return _shipmentsApi.execute(u"complete"_s, transaction.id());
}

QCoro::Task<Transaction> TransactionClient::transit(const Transaction &transaction) const
{
    const TransactionStatuses status = transaction.status();
    if (status == TransactionStatuses::inTransit || status == TransactionStatuses::completed)
        return unchanged(transaction);
    return _shipmentsApi.execute(u"transit"_s, transaction.id());
}

QCoro::Task<Transaction> TransactionClient::confirm(const Transaction &transaction) const
{
    return _shipmentsApi.execute(u"confirm"_s, transaction.id());
}

QCoro::Task<Template> TransactionClient::createTemplate(const Template &shipmentTemplate) const
{
    return _templatesApi.publish(_locationId, shipmentTemplate);
}
