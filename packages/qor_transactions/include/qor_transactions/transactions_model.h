#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/transaction.h>
#include <qor_filters/qor_filter_data.h>

#include <QCoro/QCoroTask>

#include <QColor>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class AppSettingsModelInterface;
class TransactionClient;

namespace qor_transactions {

/// A filtered page of the server's shipments at one location. The list itself belongs to the
/// host, which hands the model callbacks to read it, to append one transaction and to replace it;
/// the model fetches, feeds the host and renders single fields as display texts and colours.
///
/// Every fetch belongs to a generation: a new location, a new filter or a refresh starts the next
/// one, and a reply of an earlier generation is dropped whole, so a slow reply never mixes its
/// shipments into the list of a newer fetch nor ends the newer fetch's busy state.
class TransactionsModel final : public ChangeNotifier
{
    Q_OBJECT
public:
    /// The host's own list, not a copy: transactionList() sorts it in place.
    using GetTransactions = std::function<QList<Transaction> &()>;
    using PersistTransaction = std::function<void(const Transaction &)>;
    using RefreshTransactions = std::function<void(QList<Transaction>)>;
    using Translate = std::function<QString(const QString &key)>;

    /// The client is made from the session token. Nothing is fetched until a location is set.
    TransactionsModel(GetTransactions getTransactions, PersistTransaction persistTransaction,
        RefreshTransactions refresh, const QString &token, QObject *parent = nullptr);
    /// As above on a given client, whose location the model takes over.
    TransactionsModel(GetTransactions getTransactions, PersistTransaction persistTransaction,
        RefreshTransactions refresh, std::shared_ptr<TransactionClient> client,
        QObject *parent = nullptr);
    ~TransactionsModel() override;
    Q_DISABLE_COPY_MOVE(TransactionsModel)

    /// A different id empties the host's list and fetches; the current id does nothing.
    void setLocation(const QString &locationId);
    /// Fetches the first page of the filter anew; nothing while no location is set.
    void refreshList();
    /// Keeps the filter and fetches with it once a location is set.
    void setFilter(const QorFilterData &filter);

    /// The host's list, sorted in place by date text, highest text first. The texts read
    /// dd-mm-yyyy, so this orders by day of the month before month and year; the import's
    /// candidate lists rely on the order as it is.
    [[nodiscard]] QList<Transaction> &transactionList() const;
    [[nodiscard]] qsizetype currentAmount() const;
    [[nodiscard]] bool hasCallInProgress() const { return _hasCallInProgress; }
    /// The last fetch failed: the host's list is what arrived before the failure (at least the
    /// emptied list), not the server's answer. Cleared when the next fetch starts.
    [[nodiscard]] bool hasFailed() const { return !_failureKey.isEmpty(); }
    /// The translation key of why the last fetch failed, empty when it did not; the key of its
    /// description is failureDescriptionKey().
    [[nodiscard]] const QString &failureKey() const { return _failureKey; }
    [[nodiscard]] QString failureDescriptionKey() const;
    [[nodiscard]] const QorFilterData &filter() const { return _filter; }
    [[nodiscard]] QString locationId() const;

    [[nodiscard]] QString getTransactionFieldValueAsString(
        const Transaction &transaction, TransactionFields field, const Translate &translate) const;
    /// The text colour of a cell; the transaction does not change it.
    [[nodiscard]] QColor getTransactionFieldColor(const AppSettingsModelInterface &settings,
        const Transaction &transaction, TransactionFields field) const;

    /// Busy, the host's list emptied, listeners told.
    void startCall();
    /// Not busy, listeners told.
    void endCall();

    /// The model holds nothing to release, and it keeps notifying whoever still listens.
    void dispose() override { }

    /// The error key for a failed fetch, by what failed: the connection, the certificate, the
    /// session, the server, or the application itself.
    [[nodiscard]] static QString failureKeyOf(std::exception_ptr error);

    /// One line per content line with an id: name, condition, unit count.
    [[nodiscard]] static QString buildContentDetails(
        const Transaction &transaction, const Translate &translate);
    /// The item names of the lines, then the summaries of their children, each text once.
    [[nodiscard]] static QString buildContentSummary(const QList<ItemContents> &lines);

private:
    void _startFetch();
    QCoro::Task<> _fetchData(quint64 generation);

    GetTransactions _getTransactions;
    PersistTransaction _persistTransaction;
    RefreshTransactions _refresh;
    std::shared_ptr<TransactionClient> _client;
    QorFilterData _filter;
    bool _hasCallInProgress = false;
    QString _failureKey;
    quint64 _generation = 0;
};

} // namespace qor_transactions
