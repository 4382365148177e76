#pragma once

#include <general_entities/paginated_list.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>
#include <qor_filters/qor_filter_data.h>
#include <qor_marketplaces_api/marketplaces_v1.h>
#include <qor_requests_api/requests_v1.h>
#include <qor_shipments_api/shipments_v1.h>
#include <qor_templates_api/templates_v1.h>

#include <QCoro/QCoroTask>

#include <QString>

/// Everything the transaction list and detail do with shipments: list, fetch, create or update,
/// remove, change state and save a template, for one session token. The owner sets the location
/// whose shipments are addressed; while it is empty the requests follow the stored current
/// location. Failures of the resource clients reach the caller unchanged.
///
/// A task keeps what it needs, so the client may go while a request is in flight.
///
/// The operations are virtual so that the models built on the client can be driven in tests
/// by a client that answers without a server.
class TransactionClient
{
public:
    explicit TransactionClient(const QString &token);
    virtual ~TransactionClient();
    Q_DISABLE_COPY_MOVE(TransactionClient)

    [[nodiscard]] const QString &token() const { return _token; }
    [[nodiscard]] const QString &locationId() const { return _locationId; }
    /// The empty text: the stored current location.
    void setLocationId(const QString &locationId) { _locationId = locationId; }

    [[nodiscard]] virtual QCoro::Task<PaginatedList<Transaction>> fetchPaginated(
        const QorFilterData &filter) const;
    [[nodiscard]] virtual QCoro::Task<Transaction> fetch(const QString &id) const;
    /// create() for a transaction made on this device, update() for one the server has.
    [[nodiscard]] virtual QCoro::Task<Transaction> persist(const Transaction &transaction) const;
    [[nodiscard]] virtual QCoro::Task<Transaction> create(const Transaction &transaction) const;
    [[nodiscard]] virtual QCoro::Task<Transaction> update(const Transaction &transaction) const;
    /// Deletes the transaction on the server; returns the server's record of it.
    [[nodiscard]] virtual QCoro::Task<Transaction> remove(const Transaction &transaction) const;

    // The state changes go to the stored current location whatever locationId() holds. Each
    // sends nothing and gives the transaction back when it is already in that state.
    [[nodiscard]] virtual QCoro::Task<Transaction> accept(const Transaction &transaction) const;
    [[nodiscard]] virtual QCoro::Task<Transaction> complete(const Transaction &transaction) const;
    /// A completed transaction counts as already in transit.
    [[nodiscard]] virtual QCoro::Task<Transaction> transit(const Transaction &transaction) const;
    /// The receiver's confirmation of a shipment; always sent, the server decides whether it
    /// applies.
    [[nodiscard]] virtual QCoro::Task<Transaction> confirm(const Transaction &transaction) const;

    [[nodiscard]] virtual QCoro::Task<Template> createTemplate(
        const Template &shipmentTemplate) const;

private:
    QString _token;
    QString _locationId;
    ShipmentsV1 _shipmentsApi;
    RequestsV1 _requestsApi;
    MarketplacesV1 _marketplacesApi;
    TemplatesV1 _templatesApi;
};
