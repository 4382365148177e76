/*
 * Answers the transaction client's operations from memory. Each call is first recorded with the
 * current location, then its failure, delay and reply are looked up by the operation's name and
 * copied into a task. That task waits, raises the failure if there is one, and otherwise works out
 * the value. Operations that return a transaction share one path for this, while pages and
 * templates build their answers themselves.
 */
#include "qor_transaction_client_test/fake_transaction_client.h"

#include <qor_exceptions/exceptions.h>

#include <qor_test_support/sleep.h>

#include <chrono>

using namespace Qt::StringLiterals;

// The base class needs some token to build its resource clients; every operation that would use
// them is overridden here.
FakeTransactionClient::FakeTransactionClient()
    : TransactionClient(u"fake-token"_s)
{ }

FakeTransactionClient::~FakeTransactionClient() = default;

QStringList FakeTransactionClient::operations() const
{
    QStringList names;
    for (const Call &call : _calls)
        names.append(call.operation);
    return names;
}

void FakeTransactionClient::setReply(
    const QString &operation, std::function<Transaction(const Transaction &)> reply)
{
    _replies.insert(operation, std::move(reply));
}

void FakeTransactionClient::setTemplateReply(std::function<Template(const Template &)> reply)
{
    _templateReply = std::move(reply);
}

void FakeTransactionClient::failOn(const QString &operation, std::exception_ptr failure)
{
    // A null failure removes the entry, so later calls answer normally again.
    if (failure)
        _failures.insert(operation, failure);
    else
        _failures.remove(operation);
}

void FakeTransactionClient::delay(const QString &operation, int milliseconds)
{
    _delays.insert(operation, milliseconds);
}

// The location is filled in here, so the operations need not pass it. The method is const because
// the operations are, which is why the list of calls is mutable.
void FakeTransactionClient::_record(Call call) const
{
    call.locationId = locationId();
    _calls.append(std::move(call));
}

namespace {

// Answers after the delay with the failure or the value. Everything the answer depends on is
// read by the caller before the first suspension, so a test that changes the replies later
// steers only later calls.
template<typename T>
QCoro::Task<T> answerLater(std::exception_ptr failure, int delayMs, std::function<T()> value)
{
    // The wait comes before the failure, so an error can be held back just like a reply. With a
    // delay of 0 there is no suspension at all.
    if (delayMs > 0)
        co_await testing_support::sleepFor(std::chrono::milliseconds(delayMs));
    if (failure)
        std::rethrow_exception(failure);
    co_return value();
}

} // namespace

// Operations missing from the hashes yield a null failure, a delay of 0 and an empty reply, which
// together mean an immediate normal answer. This is a plain function, not a coroutine, so the
// lookups are done before it returns.
QCoro::Task<Transaction> FakeTransactionClient::_answer(QString operation, Transaction given) const
{
    std::optional<TransactionStatuses> status;
    if (operation == u"accept")
        status = TransactionStatuses::accepted;
    else if (operation == u"complete")
        status = TransactionStatuses::completed;
    else if (operation == u"transit")
        status = TransactionStatuses::inTransit;
    return answerLater<Transaction>(_failures.value(operation), _delays.value(operation),
        [reply = _replies.value(operation), status, given] {
            // A reply set by the test wins over the state change, so it has to set the status
            // itself if the test relies on it.
            if (reply)
                return reply(given);
            // For example, a created transaction given to accept comes back as accepted; create,
            // update, remove and confirm have no status here and give it back as it was.
            if (status)
                return Transaction::withChanges(given, {.status = status});
            return given;
        });
}

QCoro::Task<PaginatedList<Transaction>> FakeTransactionClient::fetchPaginated(
    const QorFilterData &filter) const
{
    _record({.operation = u"fetchPaginated"_s, .filter = filter});
    // The page is copied into the closure, so a later setPage() does not alter this answer. The
    // count passed with it is the page's own length.
    return answerLater<PaginatedList<Transaction>>(_failures.value(u"fetchPaginated"_s),
        _delays.value(u"fetchPaginated"_s),
        [page = _page] { return PaginatedList<Transaction>(page.size(), page); });
}

QCoro::Task<Transaction> FakeTransactionClient::fetch(const QString &id) const
{
    _record({.operation = u"fetch"_s, .id = id});
    // A stored transaction comes first. Without one, a reply or failure set for fetch still
    // applies, working on an empty transaction with the requested id; only then is the id reported
    // as not found.
    if (const auto stored = _stored.find(id); stored != _stored.end())
        return _answer(u"fetch"_s, stored.value());
    if (_replies.contains(u"fetch"_s) || _failures.contains(u"fetch"_s))
        return _answer(u"fetch"_s, Transaction::create(id, {}, TransactionTypes::placeholder));
    // What the server answers for a shipment it does not show this user.
    return [](QString id) -> QCoro::Task<Transaction> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine, so
        // the exception arrives when the task is awaited and not from the call to fetch(). The id
        // is a parameter because captures would end with the temporary lambda.
        throw NotFoundException(u"no shipment "_s + id);
        co_return Transaction::placeholder();
    }(id);
}

QCoro::Task<Transaction> FakeTransactionClient::persist(const Transaction &transaction) const
{
    // Not recorded itself; the call list shows the create or update that follows.
    return transaction.isNew() ? create(transaction) : update(transaction);
}

QCoro::Task<Transaction> FakeTransactionClient::create(const Transaction &transaction) const
{
    _record({.operation = u"create"_s, .id = transaction.id(), .transaction = transaction});
    return _answer(u"create"_s, transaction);
}

QCoro::Task<Transaction> FakeTransactionClient::update(const Transaction &transaction) const
{
    _record({.operation = u"update"_s, .id = transaction.id(), .transaction = transaction});
    return _answer(u"update"_s, transaction);
}

QCoro::Task<Transaction> FakeTransactionClient::remove(const Transaction &transaction) const
{
    _record({.operation = u"remove"_s, .id = transaction.id(), .transaction = transaction});
    return _answer(u"remove"_s, transaction);
}

QCoro::Task<Transaction> FakeTransactionClient::accept(const Transaction &transaction) const
{
    // There is no status check as in the real client, so accepting an already accepted transaction
    // is recorded and answered too.
    _record({.operation = u"accept"_s, .id = transaction.id(), .transaction = transaction});
    return _answer(u"accept"_s, transaction);
}

QCoro::Task<Transaction> FakeTransactionClient::complete(const Transaction &transaction) const
{
    _record({.operation = u"complete"_s, .id = transaction.id(), .transaction = transaction});
    return _answer(u"complete"_s, transaction);
}

QCoro::Task<Transaction> FakeTransactionClient::transit(const Transaction &transaction) const
{
    _record({.operation = u"transit"_s, .id = transaction.id(), .transaction = transaction});
    return _answer(u"transit"_s, transaction);
}

QCoro::Task<Transaction> FakeTransactionClient::confirm(const Transaction &transaction) const
{
    _record({.operation = u"confirm"_s, .id = transaction.id(), .transaction = transaction});
    return _answer(u"confirm"_s, transaction);
}

QCoro::Task<Template> FakeTransactionClient::createTemplate(const Template &shipmentTemplate) const
{
    _record({.operation = u"createTemplate"_s,
        .id = shipmentTemplate.id(),
        .shipmentTemplate = shipmentTemplate});
    return answerLater<Template>(_failures.value(u"createTemplate"_s),
        _delays.value(u"createTemplate"_s), [reply = _templateReply, given = shipmentTemplate] {
            return reply ? reply(given) : given;
        });
}
