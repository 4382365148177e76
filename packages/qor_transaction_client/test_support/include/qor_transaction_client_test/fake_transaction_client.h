#pragma once

#include <qor_transaction_client/transactions.h>

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

/// A transaction client that answers from memory: it records every call, answers each operation
/// with what the test set (by default the transaction it was given, in the state the operation
/// leads to), raises a chosen failure on demand and can hold a reply back for a while, so that
/// overlapping requests finish in another order than they started.
///
/// The replies are read when a call is made; a test may change them between calls.
class FakeTransactionClient : public TransactionClient
{
public:
    /// One recorded call: the operation's name ("fetchPaginated", "fetch", "create", "update",
    /// "remove", "accept", "complete", "transit", "confirm", "createTemplate"), the id it
    /// addressed (the transaction's, the template's or the fetched one), the location the client
    /// was set to, and what it was given.
    struct Call
    {
        QString operation = {};
        QString id = {};
        QString locationId = {};
        Transaction transaction = Transaction::placeholder();
        Template shipmentTemplate = Template::placeholder();
        QorFilterData filter = {};
    };

    FakeTransactionClient();
    ~FakeTransactionClient() override;

    [[nodiscard]] const QList<Call> &calls() const { return _calls; }
    /// The operations in call order, e.g. {"fetch", "update"}.
    [[nodiscard]] QStringList operations() const;
    void clearCalls() { _calls.clear(); }

    /// The page that fetchPaginated answers with.
    void setPage(QList<Transaction> page) { _page = std::move(page); }
    /// The transaction that fetch(id) answers with; an id without one raises
    /// NotFoundException.
    void store(const Transaction &transaction) { _stored.insert(transaction.id(), transaction); }
    /// Replaces the reply of an operation that returns a transaction; gets the transaction it was
    /// given (for fetch, the stored one or an empty transaction of that id).
    void setReply(const QString &operation, std::function<Transaction(const Transaction &)> reply);
    /// The template that createTemplate answers with; by default the one it was given with the id
    /// "template-1".
    void setTemplateReply(std::function<Template(const Template &)> reply);

    /// Every later call of the operation raises the failure, until cleared with nullptr.
    void failOn(const QString &operation, std::exception_ptr failure);
    /// Every later call of the operation answers only after that many milliseconds.
    void delay(const QString &operation, int milliseconds);

    [[nodiscard]] QCoro::Task<PaginatedList<Transaction>> fetchPaginated(
        const QorFilterData &filter) const override;
    [[nodiscard]] QCoro::Task<Transaction> fetch(const QString &id) const override;
    [[nodiscard]] QCoro::Task<Transaction> persist(const Transaction &transaction) const override;
    [[nodiscard]] QCoro::Task<Transaction> create(const Transaction &transaction) const override;
    [[nodiscard]] QCoro::Task<Transaction> update(const Transaction &transaction) const override;
    [[nodiscard]] QCoro::Task<Transaction> remove(const Transaction &transaction) const override;
    [[nodiscard]] QCoro::Task<Transaction> accept(const Transaction &transaction) const override;
    [[nodiscard]] QCoro::Task<Transaction> complete(const Transaction &transaction) const override;
    [[nodiscard]] QCoro::Task<Transaction> transit(const Transaction &transaction) const override;
    [[nodiscard]] QCoro::Task<Transaction> confirm(const Transaction &transaction) const override;
    [[nodiscard]] QCoro::Task<Template> createTemplate(
        const Template &shipmentTemplate) const override;

private:
    QCoro::Task<Transaction> _answer(QString operation, Transaction given) const;
    void _record(Call call) const;

    mutable QList<Call> _calls;
    QList<Transaction> _page;
    QHash<QString, Transaction> _stored;
    QHash<QString, std::function<Transaction(const Transaction &)>> _replies;
    std::function<Template(const Template &)> _templateReply;
    QHash<QString, std::exception_ptr> _failures;
    QHash<QString, int> _delays;
};
