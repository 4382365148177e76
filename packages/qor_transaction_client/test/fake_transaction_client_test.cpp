// The in-memory client that the models' tests drive: what it records, answers and raises.

#include <qor_transaction_client_test/fake_transaction_client.h>

#include <qor_exceptions/exceptions.h>

#include <qor_test_support/await.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

Transaction shipment(const QString &id, TransactionStatuses status = TransactionStatuses::created)
{
    return Transaction::create(
        id, u"Shipment"_s, TransactionTypes::inboundShipment, {.status = status});
}

// Both arguments are used again after the wait, so the client and the list must outlive the task.
// The id is appended on arrival, which makes the list show the order of replies.
QCoro::Task<> fetchFirstId(const FakeTransactionClient &client, QStringList *arrived)
{
    const auto page = co_await client.fetchPaginated({});
    arrived->append(page.items.constFirst().id());
}

} // namespace

TEST(FakeTransactionClient, RecordsCallsAndAnswersInTheStateTheOperationLeadsTo)
{
    FakeTransactionClient client;
    client.setLocationId(u"loc-1"_s);
    client.store(shipment(u"shp-1"_s));

    EXPECT_EQ(await(client.fetch(u"shp-1"_s)).id(), u"shp-1"_s);
    EXPECT_EQ(await(client.accept(shipment(u"shp-1"_s))).status(), TransactionStatuses::accepted);
    // The id decides the route through persist(): "new_1" counts as new and is created, while
    // "shp-1" is updated.
    EXPECT_EQ(await(client.persist(shipment(u"new_1"_s))).id(), u"new_1"_s);
    EXPECT_EQ(await(client.persist(shipment(u"shp-1"_s))).id(), u"shp-1"_s);
    EXPECT_THROW(await(client.fetch(u"shp-unknown"_s)), NotFoundException);

    // persist() leaves no entry of its own, only the create or update it chose. The last fetch is
    // listed although it raised, because calls are recorded before they are answered.
    EXPECT_EQ(client.operations(),
        (QStringList {u"fetch"_s, u"accept"_s, u"create"_s, u"update"_s, u"fetch"_s}));
    EXPECT_EQ(client.calls().at(1).id, u"shp-1"_s);
    EXPECT_EQ(client.calls().at(1).locationId, u"loc-1"_s);
}

TEST(FakeTransactionClient, FailsOnDemandAndHoldsRepliesBack)
{
    FakeTransactionClient client;
    client.failOn(
        u"update"_s, std::make_exception_ptr(BadApiResponseException(u"unreadable reply"_s)));
    EXPECT_THROW(await(client.update(shipment(u"shp-1"_s))), BadApiResponseException);
    client.failOn(u"update"_s, nullptr);
    EXPECT_NO_THROW(await(client.update(shipment(u"shp-1"_s))));

    // A page asked for first but held back arrives after the one asked for next.
    QStringList arrived;
    client.setPage({shipment(u"shp-early"_s)});
    client.delay(u"fetchPaginated"_s, 50);
    // This call takes the page with shp-early and the 50 ms delay with it; the page and delay set
    // below reach only the next call, which therefore overtakes it.
    QCoro::Task<> early = fetchFirstId(client, &arrived);
    client.setPage({shipment(u"shp-late"_s)});
    client.delay(u"fetchPaginated"_s, 0);
    QCoro::Task<> late = fetchFirstId(client, &arrived);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.size() == 2; }, 2000));
    EXPECT_EQ(arrived, (QStringList {u"shp-late"_s, u"shp-early"_s}));
}
