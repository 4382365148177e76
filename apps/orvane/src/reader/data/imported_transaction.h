#pragma once

#include <import/transaction_builder.h>
#include <local_data/mapping_progress.h>
#include <qor_core_support/change_notifier.h>
#include <qor_core_support/completion.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/transaction.h>
#include <qor_filters/qor_filter_data.h>

#include <QCoro/QCoroTask>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppSettingsModelInterface;
class ImportedTransaction;
class TransactionClient;

namespace qor_transactions {
class TransactionsModel;
}

/// Lets only a few imports ask the server for their candidates at once. Imports wait in the
/// order they asked; one that is off screen keeps its place but is passed over until it shows
/// again, and an opened group goes before all of them. A slot is given back when the server's
/// reply has arrived (the local lookups that follow do not hold it).
class CandidateQueryQueue final
{
public:
    static constexpr int defaultMaxRunning = 4;

    explicit CandidateQueryQueue(int maxRunning = defaultMaxRunning);
    ~CandidateQueryQueue();
    Q_DISABLE_COPY_MOVE(CandidateQueryQueue)

    [[nodiscard]] int maxRunning() const { return _maxRunning; }
    [[nodiscard]] int runningCount() const { return int(_running.size()); }
    [[nodiscard]] int waitingCount() const { return int(_waiting.size()); }
    /// The most queries that ever ran together.
    [[nodiscard]] int peakRunningCount() const { return _peakRunning; }

private:
    friend class ImportedTransaction;

    void enqueue(ImportedTransaction *import);
    void putFirst(ImportedTransaction *import);
    void withdraw(ImportedTransaction *import);
    void finished(ImportedTransaction *import);
    void pump();

    int _maxRunning;
    int _peakRunning = 0;
    bool _pumping = false;
    QList<ImportedTransaction *> _waiting;
    QList<ImportedTransaction *> _running;
};

struct ImportedTransactionOptions
{
    /// None: the query starts at once.
    CandidateQueryQueue *queryQueue = nullptr;
    /// None: a client of its own made from the session token.
    std::shared_ptr<TransactionClient> client = {};
    /// What the build could not take from the group's rows.
    GroupReading reading = {};
    /// Stores the group's progress; none: a record validated before fingerprints were kept is
    /// only read, never given one.
    std::function<QCoro::Task<>(const MappingProgress &)> persistProgress = {};
};

/// The transaction built from one group of imported rows, with the server's shipments of the
/// same date, type and location that might be it (its candidates). Shipments that a group of
/// the same source already names as its shipment are never candidates.
///
/// The import asks for its candidates once, right after it is made (through the queue when it
/// has one). It notifies when its candidates change.
class ImportedTransaction final : public ChangeNotifier
{
    Q_OBJECT
public:
    using GetMappingProgress = std::function<QCoro::Task<MappingProgress>()>;
    using GetTransactionMapping = std::function<QCoro::Task<MappingProgress>(const QString &)>;
    using Translate = std::function<QString(const QString &key)>;

    using Options = ImportedTransactionOptions;

    enum class QueryStates {
        /// Not decided yet: the group's progress is being read.
        pending,
        /// Waiting in the queue for a slot.
        waiting,
        /// The server's reply has not arrived.
        running,
        /// The reply has arrived, or there is nothing to ask.
        done,
    };

    static constexpr std::chrono::milliseconds defaultSettleTimeout {1000};
    static constexpr int candidateCount = 50;

    [[nodiscard]] static std::unique_ptr<ImportedTransaction> fromImportedShipment(qsizetype index,
        const QString &sessionToken, const Transaction &transaction,
        GetMappingProgress getMappingProgress, GetTransactionMapping getTransactionMapping,
        Options options = {});
    /// The import of no group: the placeholder transaction, index -1. It never asks the server.
    [[nodiscard]] static std::unique_ptr<ImportedTransaction> placeholder();

    ~ImportedTransaction() override;
    Q_DISABLE_COPY_MOVE(ImportedTransaction)

    [[nodiscard]] qsizetype index() const { return _index; }
    [[nodiscard]] const Transaction &transaction() const { return _transaction; }
    /// The other transaction, of the same group, would ask the server what this import asks:
    /// the same day, type and place.
    [[nodiscard]] bool asksLike(const Transaction &other) const;
    /// Shows the group's transaction built again from changed choices. The candidates stay, so
    /// the new one must ask like the one it replaces (asksLike()).
    void replaceTransaction(Transaction transaction, std::optional<GroupReading> reading = {});
    /// The group's stored progress, read afresh unless a lookup is already under way, whose
    /// answer is then shared. A group validated against another shipment than it builds now
    /// (its file or its choices changed since) reads as mapped, its old shipment id kept, so
    /// that it is compared again; see changedSinceValidation().
    [[nodiscard]] QCoro::Task<MappingProgress> getMappingProgress() const;
    /// The last progress read found the group validated against another shipment than the one
    /// it builds now.
    [[nodiscard]] bool changedSinceValidation() const { return _changedSinceValidation; }
    /// TransactionBuilder::fingerprintOf the group's transaction: what a validation stores.
    [[nodiscard]] const QString &fingerprint() const;
    /// Why the group cannot be compared with the server's shipments (its type, date or place
    /// could not be read); empty when it can. Such a group asks nothing.
    [[nodiscard]] const QStringList &readingGaps() const { return _reading.gaps; }
    /// Texts of the field that the group's rows hold beside the one the transaction took.
    [[nodiscard]] QStringList otherTexts(TransactionFields field) const
    {
        return _reading.otherTexts.value(field);
    }
    /// The progress of the same source that names that server shipment, else the placeholder.
    [[nodiscard]] QCoro::Task<MappingProgress> getTransactionMapping(const QString &id) const;

    /// No id and no date, the placeholder type, or no group.
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] bool isNotEmpty() const { return !isEmpty(); }
    /// The date text names no day. Such a group asks for no candidates: the server would be
    /// asked for today's shipments, which are not this group's.
    [[nodiscard]] bool hasInvalidDate() const;

    /// The candidates in the list model's order.
    [[nodiscard]] QList<Transaction> remoteTransactions() const;
    /// The group's last query failed and no new one runs: its candidates are not the server's
    /// answer, and must not be taken for "no match". Why is the list model's failure key.
    [[nodiscard]] bool queryFailed() const;
    [[nodiscard]] qor_transactions::TransactionsModel &transactionsModel() const
    {
        return *_transactionsModel;
    }
    /// The filter last given to the list model.
    [[nodiscard]] const QorFilterData &filterData() const { return _filterData; }

    [[nodiscard]] QString getFieldValue(TransactionFields field, const Translate &translate) const;
    [[nodiscard]] QColor getFieldColor(
        TransactionFields field, const AppSettingsModelInterface &settings) const;
    /// One cell of the candidate at `candidateIndex`; empty past the end.
    [[nodiscard]] QString getServerContentFieldValue(
        qsizetype candidateIndex, const QString &fieldName, const Translate &translate) const;
    [[nodiscard]] QColor getServerContentFieldColor(const AppSettingsModelInterface &settings,
        qsizetype candidateIndex, const QString &fieldName) const;

    /// Off screen, a query that has not started keeps waiting; on screen again it may start.
    void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const { return _isVisible; }
    /// The group is opened: its query goes before every other waiting one.
    void putFirst();
    [[nodiscard]] QueryStates queryState() const { return _queryState; }
    /// The reply has arrived and every fetched shipment was checked against the store, or
    /// there is nothing to ask.
    [[nodiscard]] bool candidatesSettled() const { return _settled.isCompleted(); }
    /// Waits until candidatesSettled(); false when the time ran out first.
    [[nodiscard]] QCoro::Task<bool> waitForCandidates(
        std::chrono::milliseconds timeout = defaultSettleTimeout) const;
    /// A group has just taken that shipment as its own: it is no candidate any more.
    void dropCandidate(const QString &transactionId);
    /// Asks the server again with the group's own query (its day, type and location), and the
    /// candidates become what the server answers now. A query that has not run yet goes first
    /// instead; a group that asks nothing stays so.
    void refreshCandidates();

    void dispose() override;

private:
    friend class CandidateQueryQueue;

    ImportedTransaction(qsizetype index, const QString &sessionToken, Transaction transaction,
        GetMappingProgress getMappingProgress, GetTransactionMapping getTransactionMapping,
        Options options);

    QCoro::Task<> initialize();
    void startQuery();
    void onModelChanged();
    void finishQuery();
    void settleIfDone();
    QCoro::Task<> checkCandidate(Transaction shipment, quint64 fetchNumber);

    QList<Transaction> &_getTransactions() { return _serverContent; }
    void _persistTransaction(const Transaction &shipment);
    void _refresh(QList<Transaction> list);

    // Readers of the group's progress that ask together share one lookup.
    struct PendingProgress;
    mutable std::shared_ptr<PendingProgress> _pendingProgress;
    /// The stored progress as the group stands now against what it was validated with.
    [[nodiscard]] QCoro::Task<MappingProgress> standingOf(MappingProgress stored) const;

    GroupReading _reading;
    std::function<QCoro::Task<>(const MappingProgress &)> _persistProgress;
    mutable QString _fingerprint;
    // What the group was validated with, once a read found it uploaded; empty otherwise.
    mutable QString _validatedFingerprint;
    mutable bool _changedSinceValidation = false;
    mutable qint64 _progressId = 0;

    qsizetype _index;
    Transaction _transaction;
    GetMappingProgress _getMappingProgress;
    GetTransactionMapping _getTransactionMapping;
    QList<Transaction> _serverContent;
    std::unique_ptr<qor_transactions::TransactionsModel> _transactionsModel;
    QorFilterData _filterData;

    CandidateQueryQueue *_queryQueue = nullptr;
    QueryStates _queryState = QueryStates::pending;
    QString _queryLocationId;
    bool _isVisible = true;
    bool _isDisposed = false;
    int _pendingLookups = 0;
    // Counts the fetches, so that a store check of an earlier fetch adds nothing to a later one.
    quint64 _fetchNumber = 0;
    Completion _settled;
};
