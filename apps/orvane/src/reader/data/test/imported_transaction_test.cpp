// One group's import: what it asks the server, which shipments become candidates, and the
// queue that lets only a few imports ask at once.
#include "viewer_fixture.h"

#include <reader/data/imported_transaction.h>

#include <qor_transactions/transactions_model.h>

#include <QSignalSpy>

using namespace viewer_test;
using testing_support::await;

namespace {

MappingProgress progressIn(MappingProgressStates state, const QString &entityId = {})
{
    return MappingProgress(1, entityId, u"A-1"_s, u"7"_s, state, DateTime::now());
}

class Import : public ViewerFixture
{
protected:
    // An import of group `index` whose progress is `progress` and whose store names no
    // shipment, on a fake client of its own.
    std::unique_ptr<ImportedTransaction> importOf(
        qsizetype index, MappingProgress progress, CandidateQueryQueue *queue = nullptr)
    {
        auto getProgress = [progress]() -> QCoro::Task<MappingProgress> {
            const MappingProgress copy = progress;
            co_return copy;
        };
        auto getMapping = [](const QString &) -> QCoro::Task<MappingProgress> {
            co_return MappingProgress::placeholder();
        };
        ImportedTransactionOptions options {queue, clientFor(index)};
        return ImportedTransaction::fromImportedShipment(
            index, u"token"_s, _fields->buildTransaction(index), getProgress, getMapping, options);
    }
};

TEST_F(Import, AsksForTheShipmentsOfItsDayTypeAndLocationByItsState)
{
    readSource({inbound(u"A-1"_s)});
    _pages.insert(0, {shipment(u"shp-1"_s), shipment(u"shp-2"_s)});

    // A group still to be handled: the day's shipments of its type at its receiving depot.
    auto mapped = importOf(0, progressIn(MappingProgressStates::mapped));
    ASSERT_TRUE(await(mapped->waitForCandidates(5s)));
    ASSERT_EQ(fetchesOf(0), 1);
    const FakeTransactionClient::Call call = _clients.value(0)->calls().constFirst();
    EXPECT_EQ(call.locationId, u"loc-2"_s);
    EXPECT_EQ(call.filter.count(), std::optional<int>(50));
    EXPECT_EQ(call.filter.query(), std::nullopt);
    ASSERT_TRUE(call.filter.startDate().has_value());
    EXPECT_EQ(Transaction::parseDate(*call.filter.startDate()), u"05-03-2024"_s);
    EXPECT_EQ(Transaction::parseDate(*call.filter.endDate()), u"05-03-2024"_s);
    EXPECT_EQ(call.filter.transactionTypes(), QList {TransactionTypes::inboundShipment});
    EXPECT_EQ(mapped->remoteTransactions().size(), 2);

    // An uploaded group looks for the shipment it was stored with, not for its local id.
    auto uploaded = importOf(0, progressIn(MappingProgressStates::uploaded, u"shp-9"_s));
    ASSERT_TRUE(await(uploaded->waitForCandidates(5s)));
    const QorFilterData byId = _clients.value(0)->calls().constFirst().filter;
    EXPECT_EQ(byId.query(), std::optional<QString>(u"shp-9"_s));
    EXPECT_EQ(byId.count(), std::nullopt);

    // An ignored group asks nothing.
    auto ignored = importOf(0, progressIn(MappingProgressStates::ignored));
    ASSERT_TRUE(await(ignored->waitForCandidates(5s)));
    EXPECT_EQ(fetchesOf(0), 0);
    EXPECT_TRUE(ignored->remoteTransactions().isEmpty());
}

TEST_F(Import, GroupsThatCannotBeComparedAskNothing)
{
    readSource({inbound(u"A-1"_s, u"next tuesday"_s),
        {u"B-2"_s, u"05-03-2024"_s, {}, u"Acme Depot"_s, u"loc-2"_s, u"created"_s},
        inbound(u"C-3"_s)});

    // An unreadable day would be asked as today: the group is flagged instead.
    auto undated = importOf(0, progressIn(MappingProgressStates::mapped));
    EXPECT_TRUE(undated->hasInvalidDate());
    EXPECT_TRUE(undated->isNotEmpty());
    auto untyped = importOf(1, progressIn(MappingProgressStates::mapped));
    EXPECT_TRUE(untyped->isEmpty());
    EXPECT_FALSE(untyped->hasInvalidDate());
    auto dated = importOf(2, progressIn(MappingProgressStates::mapped));
    EXPECT_FALSE(dated->hasInvalidDate());
    for (const auto *import : {undated.get(), untyped.get()}) {
        ASSERT_TRUE(await(import->waitForCandidates(5s)));
        EXPECT_EQ(import->queryState(), ImportedTransaction::QueryStates::done);
    }
    EXPECT_EQ(fetchesOf(0), 0);
    EXPECT_EQ(fetchesOf(1), 0);

    auto none = ImportedTransaction::placeholder();
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(none->index(), -1);
    ASSERT_TRUE(await(none->waitForCandidates(5s)));
    EXPECT_EQ(await(none->getTransactionMapping(u"shp-4"_s)).entityId(), u"shp-4"_s);
}

TEST_F(Import, ShipmentsThatAGroupOfTheSourceNamesAreNoCandidates)
{
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s)});
    const MappingProgress other = await(storedProgress(1));
    await(_fields->persistMappingProgress(
        MappingProgress::withChanges(other, MappingProgressStates::uploaded, u"shp-2"_s)));
    _pages.insert(0,
        {shipment(u"shp-1"_s, u"04-03-2024"_s), shipment(u"shp-2"_s),
            shipment(u"shp-3"_s, u"06-03-2024"_s)});

    // The store may answer before the import is made; a slow server keeps the candidates'
    // arrival after it, where the listeners can see it.
    _fetchDelayMs = 30;
    FieldsController *fields = _fields.get();
    auto import = ImportedTransaction::fromImportedShipment(
        0, u"token"_s, fields->buildTransaction(0),
        [fields] { return fields->getMappingProgress(0); },
        [fields](const QString &id) { return fields->getTransactionMapping(id); },
        ImportedTransactionOptions {nullptr, clientFor(0)});
    QSignalSpy told(import.get(), &ChangeNotifier::changed);
    ASSERT_TRUE(await(import->waitForCandidates(5s)));

    QStringList ids;
    for (const Transaction &candidate : import->remoteTransactions())
        ids << candidate.id();
    // The list model's order: by date text, highest first.
    EXPECT_EQ(ids, (QStringList {u"shp-3"_s, u"shp-1"_s}));
    EXPECT_EQ(import->getServerContentFieldValue(0, u"name"_s, {}), u"Server shp-3"_s);
    EXPECT_EQ(import->getServerContentFieldValue(5, u"name"_s, {}), QString());
    // The candidates that came after the reply are told.
    EXPECT_GE(told.count(), 1);

    import->dropCandidate(u"shp-1"_s);
    EXPECT_EQ(import->remoteTransactions().size(), 1);
}

TEST_F(Import, AtMostFourQueriesRunAndAnOpenedGroupGoesFirst)
{
    Rows rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back(inbound(u"G-"_s + QString::number(i)));
    readSource(rows);
    CandidateQueryQueue queue;

    std::vector<std::unique_ptr<ImportedTransaction>> imports;
    for (int i = 0; i < 8; ++i) {
        // The first four end one after another, so each freed slot is handed on alone.
        _fetchDelayMs = i < 4 ? 100 * (i + 1) : 10;
        imports.push_back(importOf(i, progressIn(MappingProgressStates::mapped), &queue));
    }
    // Scrolled away before its turn: it waits.
    imports[5]->setVisible(false);
    ASSERT_TRUE(waitUntil([&] { return queue.runningCount() == 4; }, 5s));
    EXPECT_EQ(queue.waitingCount(), 4);
    imports[7]->putFirst();
    ASSERT_TRUE(waitUntil([&] { return fetchesOf(7) == 1; }, 5s));
    // Group 7 took the first free slot although it asked after groups 4 and 6.
    EXPECT_EQ(fetchesOf(4) + fetchesOf(6), 0);

    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(imports.begin(), imports.end(), [](const auto &import) {
            return !import->isVisible()
                || import->queryState() == ImportedTransaction::QueryStates::done;
        });
    }));
    EXPECT_EQ(queue.peakRunningCount(), 4);
    EXPECT_EQ(fetchesOf(5), 0);
    EXPECT_EQ(imports[5]->queryState(), ImportedTransaction::QueryStates::waiting);
    EXPECT_EQ(fetchesOf(4), 1);

    imports[5]->setVisible(true);
    ASSERT_TRUE(await(imports[5]->waitForCandidates(5s)));
    EXPECT_EQ(fetchesOf(5), 1);
    EXPECT_EQ(queue.runningCount(), 0);

    // An import that goes while it waits leaves the queue.
    imports[0].reset();
    EXPECT_EQ(queue.waitingCount(), 0);
}

} // namespace
