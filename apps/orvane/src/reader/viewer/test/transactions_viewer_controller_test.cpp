// The viewer's controller over a real fields controller and store, with the server faked per
// group: its pages, actions, the remote match and what it stores for each group.
#include "../../data/test/viewer_fixture.h"

#include <reader/viewer/transactions_viewer_controller.h>

#include <import/column_mappings_controller.h>
#include <qor_core_support/completion.h>
#include <sqlite_access_test/failing_writes.h>
#include <view_framework/page_view.h>

#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <array>
#include <optional>

using namespace viewer_test;
using testing_support::await;

namespace {

QCoro::Task<> waitFor(Completion completion)
{
    co_await completion.wait();
}

class Viewer : public ViewerFixture
{
protected:
    void TearDown() override
    {
        if (_viewer)
            _viewer->dispose();
        _viewer.reset();
        ViewerFixture::TearDown();
    }

    TransactionsViewerController &viewer()
    {
        if (!_viewer) {
            _viewer = std::make_unique<TransactionsViewerController>(
                [] { return static_cast<ColumnMappingsController *>(nullptr); },
                [this] { return _fields.get(); }, u"token"_s);
            _viewer->setClientFactory([this](qsizetype index) { return clientFor(index); });
            // The first turn of the event loop ends the start's hold on the actions.
            waitUntil([this] { return !_viewer->animationIsRunning(); }, 1s);
        }
        return *_viewer;
    }

    void storeState(qsizetype index, MappingProgressStates state, const QString &entityId = {})
    {
        const MappingProgress progress = await(storedProgress(index));
        await(_fields->persistMappingProgress(
            MappingProgress::withChanges(progress, state, entityId)));
    }

    void open(qsizetype index) { await(viewer().showDetailPage(index)); }
    void run(const QString &action) { await(viewer().executeAction(action)); }

    // The page's actions once they are offered: a page change holds them back a moment.
    QStringList actions(bool all)
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !viewer().animationIsRunning(); }, 2000));
        return viewer().getActions(all);
    }

    std::unique_ptr<TransactionsViewerController> _viewer;
};

TEST_F(Viewer, PagesAndTheirActionsFollowTheUsersSteps)
{
    readSource({inbound(u"A-1"_s)});
    _pages.insert(0, {shipment(u"shp-1"_s), shipment(u"shp-2"_s)});

    EXPECT_EQ(viewer().getPageCount(), 2);
    EXPECT_EQ(viewer().activePage(), 0);
    EXPECT_EQ(actions(true), QStringList {u"generateTransactions"_s});

    run(u"generateTransactions"_s);
    EXPECT_EQ(viewer().activePage(), 1);
    EXPECT_EQ(actions(true), QStringList {u"mapFields"_s});

    open(0); // two candidates: the user chooses
    EXPECT_EQ(viewer().activePage(), 2);
    EXPECT_EQ(viewer().getPageCount(), 3);
    EXPECT_EQ(viewer().activeElementId(), u"0"_s);
    EXPECT_EQ(actions(true), QStringList {u"generateTransactions"_s});

    viewer().setRemoteMatch(viewer().activeImport()->remoteTransactions().at(1));
    EXPECT_EQ(viewer().activePage(), 3);
    EXPECT_EQ(viewer().getPageCount(), 4);
    EXPECT_EQ(actions(false), QStringList {u"validateTransaction"_s});
    EXPECT_EQ(actions(true),
        (QStringList {u"validateTransaction"_s, u"ignoreTransaction"_s, u"matchTransactions"_s}));

    run(u"matchTransactions"_s); // back to the candidates, the group stays
    EXPECT_EQ(viewer().activePage(), 2);
    EXPECT_TRUE(viewer().remoteMatch().isEmpty());
    EXPECT_EQ(viewer().activeIndex(), 0);

    run(u"no such action"_s); // read as mapFields
    EXPECT_EQ(viewer().activePage(), 0);
    EXPECT_EQ(viewer().activeIndex(), -1);
    EXPECT_EQ(viewer().getPageCount(), 2);
    EXPECT_TRUE(viewer().activeImport()->isEmpty());
}

TEST_F(Viewer, NoActionsWhileThePagesSettle)
{
    readSource({inbound(u"A-1"_s)});
    std::vector<QWidget *> pages;
    for (int i = 0; i < 4; ++i)
        pages.push_back(new QWidget);
    PageView view;
    view.resize(400, 300);
    view.setPages(std::move(pages));
    viewer().pageScroller()->attach(&view);

    run(u"generateTransactions"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer().animationIsRunning(); }, 2000));
    EXPECT_TRUE(viewer().getActions(true).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !viewer().animationIsRunning() && viewer().activePage() == 1; }, 3000));
    EXPECT_EQ(actions(false), QStringList {u"mapFields"_s});
    viewer().pageScroller()->detach();
}

TEST_F(Viewer, EveryActionButIgnoringCanBeDone)
{
    for (const char *name : {"mapFields", "generateTransactions", "matchTransactions",
             "validateTransaction", "Validatetransaction", ""})
        EXPECT_TRUE(viewer().canDoAction(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(viewer().canDoAction(u"ignoreTransaction"_s));
}

TEST_F(Viewer, AGroupOpensOnThePageItsProgressAndCandidatesCallFor)
{
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s), inbound(u"C-3"_s), inbound(u"D-4"_s),
        inbound(u"E-5"_s), inbound(u"F-6"_s, u"someday"_s)});
    _pages.insert(0, {shipment(u"shp-a"_s)});
    _pages.insert(1, {shipment(u"shp-b"_s), shipment(u"shp-c"_s)});
    _pages.insert(3, {shipment(u"shp-d"_s)});
    _pages.insert(5, {shipment(u"shp-f"_s)});
    storeState(3, MappingProgressStates::uploaded, u"shp-u"_s);
    storeState(4, MappingProgressStates::ignored);
    ASSERT_EQ(await(storedProgress(3)).entityId(), u"shp-u"_s);

    struct Case
    {
        qsizetype group;
        int page;
        const char *matchId;
    };
    for (const Case &expected : {Case {0, 3, "shp-a"}, Case {1, 2, ""}, Case {2, 2, ""},
             Case {3, 3, "shp-u"}, Case {5, 2, ""}}) {
        SCOPED_TRACE(expected.group);
        run(u"generateTransactions"_s);
        open(expected.group);
        EXPECT_EQ(viewer().activePage(), expected.page);
        EXPECT_EQ(viewer().activeIndex(), expected.group);
        EXPECT_EQ(viewer().remoteMatch().isEmpty() ? QString() : viewer().remoteMatch().id(),
            QString::fromUtf8(expected.matchId));
    }
    // The uploaded group's match stands for its stored shipment, whatever its candidates.
    open(3);
    EXPECT_EQ(viewer().remoteMatch().type(), TransactionTypes::outboundShipment);
    EXPECT_EQ(viewer().remoteMatch().status(), TransactionStatuses::created);
    EXPECT_TRUE(viewer().remoteMatch().content().isEmpty());
    // Its query looked for that shipment.
    EXPECT_EQ(
        _clients.value(3)->calls().constFirst().filter.query(), std::optional<QString>(u"shp-u"_s));
    // A group whose day cannot be read is not compared with today's shipments.
    EXPECT_EQ(fetchesOf(5), 0);

    // An ignored group only becomes the active one: no page change, nothing told.
    run(u"generateTransactions"_s);
    QSignalSpy told(&viewer(), &ChangeNotifier::changed);
    open(4);
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(viewer().activePage(), 1);
    EXPECT_EQ(viewer().activeIndex(), 4);
}

TEST_F(Viewer, AMatchBelongsToTheGroupItWasChosenFor)
{
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s), inbound(u"C-3"_s)});
    _pages.insert(0, {shipment(u"shp-a"_s)});
    _pages.insert(1, {shipment(u"shp-b"_s), shipment(u"shp-c"_s)});
    _pages.insert(2, {shipment(u"shp-d"_s)});

    open(0);
    ASSERT_EQ(viewer().remoteMatch().id(), u"shp-a"_s);
    run(u"validateTransaction"_s);
    EXPECT_EQ(viewer().activePage(), 1);
    EXPECT_EQ(viewer().getPageCount(), 4); // the match stays until another group opens

    // Group 1 has two candidates: it opens without a match, not with group 0's.
    open(1);
    EXPECT_EQ(viewer().activePage(), 2);
    EXPECT_TRUE(viewer().remoteMatch().isEmpty());
    EXPECT_EQ(viewer().getPageCount(), 3);
    // So validating it stores nothing, rather than group 0's shipment.
    run(u"validateTransaction"_s);
    EXPECT_EQ(await(storedProgress(1)).state(), MappingProgressStates::mapped);
    EXPECT_EQ(await(storedProgress(0)).entityId(), u"shp-a"_s);

    open(2);
    EXPECT_EQ(viewer().remoteMatch().id(), u"shp-d"_s);
}

TEST_F(Viewer, ALaterTapWinsOverOneStillWaitingForItsCandidates)
{
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s)});
    _pages.insert(0, {shipment(u"shp-a"_s)});
    _pages.insert(1, {shipment(u"shp-b"_s)});
    _fetchDelayMs = 300;
    Q_UNUSED(viewer().getImported(0));
    _fetchDelayMs = 0;

    bool firstDone = false;
    auto first = [](TransactionsViewerController *viewer, bool *done) -> QCoro::Task<> {
        co_await viewer->showDetailPage(0);
        *done = true;
    };
    auto slowTap = first(&viewer(), &firstDone);
    open(1);
    ASSERT_TRUE(waitUntil([&firstDone] { return firstDone; }, 5s));
    EXPECT_EQ(viewer().activeIndex(), 1);
    EXPECT_EQ(viewer().remoteMatch().id(), u"shp-b"_s);
    EXPECT_EQ(viewer().activeElementId(), u"1"_s);
}

TEST_F(Viewer, ValidatingAndIgnoringStoreOnlyFromTheirStates)
{
    struct Case
    {
        const char *action;
        MappingProgressStates from;
        MappingProgressStates to;
        const char *entityId;
    };
    const std::vector<Case> cases {
        {"validateTransaction", MappingProgressStates::mapped, MappingProgressStates::uploaded,
            "shp-m"},
        {"validateTransaction", MappingProgressStates::uploaded, MappingProgressStates::uploaded,
            "shp-x"},
        {"validateTransaction", MappingProgressStates::ignored, MappingProgressStates::ignored,
            "shp-x"},
        {"ignoreTransaction", MappingProgressStates::mapped, MappingProgressStates::mapped, ""},
        {"ignoreTransaction", MappingProgressStates::uploaded, MappingProgressStates::ignored,
            "shp-x"},
        {"ignoreTransaction", MappingProgressStates::ignored, MappingProgressStates::ignored,
            "shp-x"},
    };
    Rows rows;
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back(inbound(u"G-"_s + QString::number(i)));
    readSource(rows);
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].from != MappingProgressStates::mapped)
            storeState(qsizetype(i), cases[i].from, u"shp-x"_s);
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &expected = cases[i];
        SCOPED_TRACE(i);
        open(qsizetype(i));
        viewer().setRemoteMatch(shipment(u"shp-m"_s));
        run(QString::fromUtf8(expected.action));
        EXPECT_EQ(viewer().activePage(), 1);
        const MappingProgress stored = await(storedProgress(qsizetype(i)));
        EXPECT_EQ(stored.state(), expected.to);
        EXPECT_EQ(stored.entityId(), QString::fromUtf8(expected.entityId));
        // Storing leaves the group and its match as they were.
        EXPECT_EQ(viewer().activeIndex(), qsizetype(i));
        EXPECT_EQ(viewer().remoteMatch().id(), u"shp-m"_s);
    }
}

TEST_F(Viewer, AValidatedShipmentIsNoOtherGroupsCandidate)
{
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s), inbound(u"C-3"_s)});
    const QList<Transaction> both {shipment(u"shp-a"_s), shipment(u"shp-b"_s)};
    _pages.insert(0, both);
    _pages.insert(1, both);
    _pages.insert(2, both);
    ImportedTransaction *other = viewer().getImported(1);
    ASSERT_TRUE(await(other->waitForCandidates(5s)));
    ASSERT_EQ(other->remoteTransactions().size(), 2);

    open(0);
    viewer().setRemoteMatch(viewer().activeImport()->remoteTransactions().constFirst());
    const QString chosen = viewer().remoteMatch().id();
    run(u"validateTransaction"_s);

    const auto idsOf = [](const ImportedTransaction *import) {
        QStringList ids;
        for (const Transaction &candidate : import->remoteTransactions())
            ids << candidate.id();
        return ids;
    };
    EXPECT_FALSE(idsOf(other).contains(chosen));
    EXPECT_FALSE(idsOf(viewer().getImported(0)).contains(chosen));
    ImportedTransaction *later = viewer().getImported(2);
    ASSERT_TRUE(await(later->waitForCandidates(5s)));
    EXPECT_EQ(idsOf(later).size(), 1);
    EXPECT_FALSE(idsOf(later).contains(chosen));
}

TEST_F(Viewer, EachGroupKeepsOneImportEmptyOnesIncluded)
{
    readSource({inbound(u"A-1"_s), {u"B-2"_s, u"05-03-2024"_s}});
    EXPECT_EQ(viewer().elementsCount(), 2);
    for (int read = 0; read < 5; ++read) {
        EXPECT_EQ(viewer().getElementFieldValue(0, u"id"_s, {}), u"A-1"_s);
        EXPECT_EQ(viewer().getElementFieldValue(1, u"id"_s, {}), u"B-2"_s);
    }
    EXPECT_TRUE(viewer().getImported(1)->isEmpty());
    EXPECT_EQ(viewer().getImported(1), viewer().findImported(1));
    EXPECT_EQ(viewer().importedTransactions().size(), 2u);
    EXPECT_EQ(viewer().findImported(7), nullptr);
}

TEST_F(Viewer, OpeningAGroupStoresOneProgressForIt)
{
    readSource({inbound(u"A-1"_s)});
    // The import's own lookup, its row's readers and the tap's run together on a group with
    // no progress yet: every one of them gets the whole record.
    ImportedTransaction *import = viewer().getImported(0);
    auto icon = import->getMappingProgress();
    auto text = import->getMappingProgress();
    open(0);
    EXPECT_EQ(viewer().activePage(), 2);
    const MappingProgress a = await(std::move(icon));
    const MappingProgress b = await(std::move(text));
    EXPECT_EQ(a.externalId(), u"A-1"_s);
    EXPECT_EQ(b.externalId(), u"A-1"_s);
    EXPECT_EQ(a.id(), b.id());
    MappingProgressManager store;
    await(store.initDataBase());
    EXPECT_EQ(await(store.matchToMappedEntity(u"A-1"_s, u"7"_s)).size(), 1);
}

TEST_F(Viewer, AGroupScrolledAwayBeforeItsTurnDoesNotAsk)
{
    Rows rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(inbound(u"G-"_s + QString::number(i)));
    readSource(rows);
    // Long enough that the four started are still running when the test reads which run, also
    // under the sanitizers on a busy machine.
    _fetchDelayMs = 1000;
    viewer().setVisibleGroups(0, 11);
    for (qsizetype i = 0; i < 12; ++i)
        Q_UNUSED(viewer().getImported(i));
    ASSERT_TRUE(waitUntil([this] { return viewer().queryQueue().runningCount() == 4; }, 5s));
    QSet<qsizetype> running;
    for (qsizetype i = 0; i < 12; ++i) {
        if (viewer().findImported(i)->queryState() == ImportedTransaction::QueryStates::running)
            running.insert(i);
    }
    viewer().setVisibleGroups(0, 3);
    ASSERT_TRUE(waitUntil([this] { return viewer().queryQueue().runningCount() == 0; }, 5s));
    // Those that had started, and those still on screen; none of the rows scrolled away.
    for (qsizetype i = 0; i < 12; ++i)
        EXPECT_EQ(fetchesOf(i), running.contains(i) || i < 4 ? 1 : 0) << i;
    EXPECT_EQ(viewer().queryQueue().peakRunningCount(), 4);

    // Opening one of them asks at once. Which four ran first is the queue's choice, so the
    // group opened is one that had not started.
    qsizetype idle = 4;
    while (idle < 12 && running.contains(idle))
        ++idle;
    ASSERT_LT(idle, 12);
    open(idle);
    EXPECT_EQ(fetchesOf(idle), 1);
}

TEST_F(Viewer, GroupsAreBuiltOnlyFromLoadedValues)
{
    // The receiving place is mapped only after the file was read, so its values controller is
    // made by the first build, and starts loading then.
    const ColumnMapping receiver = _mappings.takeAt(4);
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s)});
    _mappings.append(receiver);
    _pages.insert(0, {shipment(u"shp-a"_s)});
    _pages.insert(1, {shipment(u"shp-b"_s)});
    TransactionsViewerController &controller = viewer();

    // The tap builds the group and waits for the values the build started loading; the group
    // is built again once they are there: asked about at its own place, opened on its match.
    open(0);
    const ImportedTransaction *first = controller.findImported(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transaction().receiver().location().id(), u"loc-2"_s);
    EXPECT_EQ(fetchesOf(0), 1);
    EXPECT_EQ(controller.activePage(), 3);
    EXPECT_EQ(controller.remoteMatch().id(), u"shp-a"_s);

    // While a field's values load again (held until the test lets them go), a row reads the
    // empty import and nothing is kept for it; the viewer tells once they are there.
    MappedValuesController *types
        = _fields->getValuesController(u"type"_s, EntityTypes::transaction);
    Completion release;
    types->prepareEntityDataValues = [release] { return waitFor(release); };
    types->reloadValues();
    ASSERT_TRUE(types->isImportingValues());
    QSignalSpy told(&controller, &ChangeNotifier::changed);
    EXPECT_TRUE(controller.getImported(1)->isEmpty());
    EXPECT_EQ(controller.findImported(1), nullptr);
    release.complete();
    ASSERT_TRUE(waitUntil([&told] { return told.count() > 0; }, 5s));
    const ImportedTransaction *second = controller.getImported(1);
    EXPECT_EQ(second->transaction().type(), TransactionTypes::inboundShipment);
    ASSERT_TRUE(waitUntil([&] { return second->candidatesSettled(); }, 5s));
    EXPECT_EQ(fetchesOf(1), 1);
}

TEST_F(Viewer, AGroupIsBuiltAgainOnceAValueChoiceChanges)
{
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s)});
    TransactionsViewerController &controller = viewer();
    QPointer<ImportedTransaction> before = controller.getImported(0);
    ASSERT_EQ(before->transaction().receiver().location().id(), u"loc-2"_s);
    EXPECT_EQ(controller.getImported(0), before.data());

    // The user maps the group's receiving place to the other depot.
    MappedValuesController *receivers
        = _fields->getValuesController(u"receiver"_s, EntityTypes::transaction);
    const QList<DataValue> places = _mapper->getMap(u"receiver"_s, EntityTypes::transaction);
    const auto depot = std::find_if(places.cbegin(), places.cend(),
        [](const DataValue &place) { return place.identifier().contains(u"loc-1"_s); });
    ASSERT_NE(depot, places.cend());
    receivers->setSelectedValue(receivers->getMappedValue(u"loc-2"_s), *depot);

    QPointer<ImportedTransaction> after = controller.getImported(0);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(after->transaction().receiver().location().id(), u"loc-1"_s);
    EXPECT_EQ(controller.getImported(0), after.data());
    ASSERT_TRUE(waitUntil([&] { return after->candidatesSettled(); }, 5s));
    EXPECT_EQ(fetchesOf(0), 1);

    // A change that leaves the group's day, type and place keeps its import and the answer it
    // has; the import shows the group as it is built now.
    EXPECT_EQ(after->transaction().status(), TransactionStatuses::created);
    MappedValuesController *statuses
        = _fields->getValuesController(u"status"_s, EntityTypes::transaction);
    statuses->editValue(statuses->getMappedValue(u"created"_s));
    EXPECT_EQ(controller.getImported(0), after.data());
    ASSERT_FALSE(after.isNull());
    EXPECT_NE(after->transaction().status(), TransactionStatuses::created);
    EXPECT_EQ(fetchesOf(0), 1);

    // A tap waiting for its group's candidates goes on with the group built anew.
    _pages.insert(1, {shipment(u"shp-b"_s)});
    _fetchDelayMs = 150;
    auto tap = controller.showDetailPage(1);
    QPointer<ImportedTransaction> waiting = controller.findImported(1);
    ASSERT_FALSE(waiting.isNull());
    const auto yard = std::find_if(places.cbegin(), places.cend(),
        [](const DataValue &place) { return place.identifier().contains(u"loc-2"_s); });
    ASSERT_NE(yard, places.cend());
    receivers->setSelectedValue(receivers->getMappedValue(u"loc-2"_s), *yard);
    Q_UNUSED(controller.getImported(0));
    EXPECT_TRUE(waiting.isNull());
    await(std::move(tap));
    EXPECT_EQ(controller.activePage(), 3);
    EXPECT_EQ(controller.remoteMatch().id(), u"shp-b"_s);
}

TEST_F(Viewer, OnlyImportsInSightOrBuiltLastAreKept)
{
    const qsizetype count = TransactionsViewerController::keptImports + 20;
    Rows rows;
    for (qsizetype i = 0; i < count; ++i)
        rows.push_back(inbound(u"G-"_s + QString::number(i)));
    readSource(rows);
    TransactionsViewerController &controller = viewer();
    open(0);
    controller.setVisibleGroups(count - 12, count - 1);
    for (qsizetype i = 0; i < count; ++i)
        Q_UNUSED(controller.getImported(i));

    EXPECT_EQ(controller.importsBuilt(), count);
    EXPECT_EQ(qsizetype(controller.importedTransactions().size()),
        TransactionsViewerController::keptImports);
    // The opened group and the rows on screen stay; the oldest of the others went first.
    EXPECT_NE(controller.findImported(0), nullptr);
    EXPECT_EQ(controller.findImported(1), nullptr);
    for (qsizetype i = count - 12; i < count; ++i)
        EXPECT_NE(controller.findImported(i), nullptr) << i;
    EXPECT_LE(controller.queryQueue().waitingCount(), TransactionsViewerController::keptImports);

    // A group let go is built again when it comes back.
    EXPECT_EQ(controller.getElementFieldValue(1, u"id"_s, {}), u"G-1"_s);
    EXPECT_EQ(controller.importsBuilt(), count + 1);
}

TEST_F(Viewer, ElementIdsReadAsDecimalIndexes)
{
    struct Case
    {
        const char *id;
        int index;
    };
    for (const Case &expected : {Case {"12", 12}, Case {"0", 0}, Case {"abc", 0}, Case {"", 0},
             Case {"0x1f", 0}, Case {"3.5", 0}})
        EXPECT_EQ(viewer().matchElementIdToIndex(QString::fromUtf8(expected.id)), expected.index)
            << expected.id;
}

TEST_F(Viewer, ColumnsAreTheTransactionFieldsButStatus)
{
    ColumnMappingsController mappings(*_mapper);
    mappings.toggleOptionalMapping(u"note"_s, EntityTypes::transaction);
    TransactionsViewerController controller(
        [&mappings] { return &mappings; }, [this] { return _fields.get(); }, u"token"_s);

    QStringList keys;
    for (const DisplayContent &column : controller.buildContentData()) {
        keys << column.key();
        EXPECT_EQ(column.label(), column.key());
        EXPECT_EQ(column.type(),
            column.key() == u"content"_s ? DisplayContentTypes::multiLine
                                         : DisplayContentTypes::value);
        EXPECT_TRUE(column.hasValue());
        EXPECT_FALSE(column.locked());
        EXPECT_TRUE(column.visible());
        EXPECT_EQ(column.weight(), 1);
    }
    // The item-contents mappings (quantity, condition, balance) give no column.
    EXPECT_EQ(keys,
        (QStringList {
            u"id"_s, u"sender"_s, u"receiver"_s, u"type"_s, u"date"_s, u"content"_s, u"note"_s}));
    controller.dispose();
}

TEST_F(Viewer, TheCardSaysWhichLinesHaveNoQuantity)
{
    _mappings.append(ColumnMapping(
        u"initialQuantity"_s, MappingTypes::string, EntityTypes::itemContents, 6, u"Qty"_s));
    const auto withQuantity = [](const QString &order, const QString &quantity) {
        std::vector<QString> row = inbound(order);
        row.push_back(quantity);
        return row;
    };
    // An empty cell and a cell of 0 both give a line without units; only the empty one lacks
    // its quantity.
    readSource({withQuantity(u"A-1"_s, u"0"_s), inbound(u"A-1"_s), inbound(u"A-1"_s),
        withQuantity(u"B-2"_s, u"12"_s)});
    const TransactionsViewerController::Translate plain = [](const QString &key) { return key; };

    const QString card = viewer().getElementFieldValue(0, u"content"_s, plain);
    EXPECT_TRUE(card.endsWith(u"2 lines have no quantity in the file"_s)) << card.toStdString();
    EXPECT_FALSE(viewer().getElementFieldValue(1, u"content"_s, plain).contains(u"quantity"_s));
    EXPECT_EQ(_fields->buildTransaction(0).content().size(), 3);
}

// An export's date column of date-time cells (2024-06-17 08:30) reads as "2024-06-17T08:30:00":
// each group is dated by its day, and its candidates are asked for that day.
TEST_F(Viewer, DateTimeCellsDateTheirGroupsAndAskForThatDay)
{
    readSource({inbound(u"A-1"_s, u"2024-06-17 08:30"_s), inbound(u"A-1"_s, u"2024-06-17 14:10"_s),
                   inbound(u"B-2"_s, u"2024-06-18 23:59"_s)},
        1);
    _pages.insert(0, {shipment(u"shp-a"_s, u"17-06-2024"_s)});
    ASSERT_EQ(_fields->buildTransaction(0).date(), u"2024-06-17T14:10:00"_s)
        << "the fixture wrote no date-time cells";

    // The date page finds no value that is no calendar date.
    MappedValuesController *dates
        = _fields->getValuesController(u"date"_s, EntityTypes::transaction);
    const DateValuesSummary summary = summarizeDates(dates->valueMappings());
    EXPECT_TRUE(summary.unreadable.isEmpty()) << summary.unreadable.join(u", "_s).toStdString();

    struct Case
    {
        qsizetype group;
        DateTime day;
    };
    for (const Case &expected :
        {Case {0, DateTime::utc(2024, 6, 17)}, Case {1, DateTime::utc(2024, 6, 18)}}) {
        ImportedTransaction *import = viewer().getImported(expected.group);
        ASSERT_TRUE(waitUntil([import] { return import->candidatesSettled(); }));
        EXPECT_FALSE(import->hasInvalidDate()) << expected.group;
        ASSERT_EQ(fetchesOf(expected.group), 1) << "group " << expected.group << " asked nothing";
        const QorFilterData &asked = _clients.value(expected.group)->calls().first().filter;
        ASSERT_TRUE(asked.startDate() && asked.endDate());
        EXPECT_EQ(asked.startDate()->toIso8601String(), expected.day.toIso8601String());
        EXPECT_EQ(asked.endDate()->toIso8601String(), expected.day.toIso8601String());
    }
    open(0); // its one candidate of that day is its match
    EXPECT_EQ(viewer().activePage(), TransactionsViewerController::comparisonPage);
    EXPECT_EQ(viewer().remoteMatch().id(), u"shp-a"_s);
}

// A row of a group: its order, quantity and note, received at Acme Yard on 05-03-2024.
std::vector<QString> line(const QString &order, const QString &quantity, const QString &note = {})
{
    std::vector<QString> row = inbound(order);
    row.push_back(quantity);
    row.push_back(note);
    return row;
}

// A remark written on one row of a group stays, whichever row holds it, and where the rows say
// different things the card names the others.
TEST_F(Viewer, ARemarkOnAnyRowStaysAndOtherRowsRemarksShowOnTheCard)
{
    _mappings.append(mapping(u"note"_s, 7));
    readSource({line(u"A-1"_s, u"1"_s, u"Fragile, call ahead"_s), line(u"A-1"_s, u"2"_s),
        line(u"A-1"_s, u"3"_s), line(u"B-2"_s, u"1"_s, u"Dock 4"_s), line(u"B-2"_s, u"2"_s),
        line(u"B-2"_s, u"3"_s, u"Dock 7"_s), line(u"B-2"_s, u"4"_s, u"Dock 4"_s),
        line(u"C-3"_s, u"1"_s, u"Same"_s), line(u"C-3"_s, u"2"_s, u"Same"_s)});
    const TransactionsViewerController::Translate plain = [](const QString &key) { return key; };

    EXPECT_EQ(_fields->buildTransaction(0).note(), u"Fragile, call ahead"_s);
    EXPECT_EQ(viewer().getElementFieldValue(0, u"note"_s, plain), u"Fragile, call ahead"_s);
    // The last remark is the shipment's; the other one is named once.
    EXPECT_EQ(_fields->buildTransaction(1).note(), u"Dock 4"_s);
    EXPECT_EQ(
        viewer().getElementFieldValue(1, u"note"_s, plain), u"Dock 4 (other rows: \"Dock 7\")"_s);
    EXPECT_EQ(viewer().getElementFieldValue(2, u"note"_s, plain), u"Same"_s);
}

// A group validated against a shipment, whose file then changes (its quantity 300 -> 310), is
// compared again on the next opening of the store; a group whose rows did not change keeps its
// state.
TEST_F(Viewer, AGroupThatBuildsAnotherShipmentThanItWasValidatedWithIsComparedAgain)
{
    _mappings.append(ColumnMapping(
        u"initialQuantity"_s, MappingTypes::string, EntityTypes::itemContents, 6, u"Qty"_s));
    readSource({line(u"A-1"_s, u"300"_s), line(u"B-2"_s, u"5"_s)});
    _pages.insert(0, {shipment(u"shp-a"_s)});
    _pages.insert(1, {shipment(u"shp-b"_s)});
    for (const qsizetype group : {0, 1}) {
        open(group);
        ASSERT_EQ(viewer().activePage(), TransactionsViewerController::comparisonPage) << group;
        run(u"validateTransaction"_s);
        ASSERT_EQ(await(storedProgress(group)).state(), MappingProgressStates::uploaded) << group;
    }

    // The week's file again, one group's crates changed; the application opened anew on it.
    const auto reopen = [this](const Rows &rows) {
        _viewer->dispose();
        _viewer.reset();
        _clients.clear();
        waitUntil([this] { return _fields->storesAreReady(); }, 5s);
        _fields = std::make_unique<FieldsController>(
            [this] { return &_appData; }, [this] { return _mappings; }, *_mapper);
        readSource(rows);
    };
    reopen({line(u"A-1"_s, u"310"_s), line(u"B-2"_s, u"5"_s)});

    ImportedTransaction *changed = viewer().getImported(0);
    ImportedTransaction *same = viewer().getImported(1);
    ASSERT_TRUE(
        waitUntil([&] { return changed->candidatesSettled() && same->candidatesSettled(); }));
    EXPECT_TRUE(changed->changedSinceValidation());
    EXPECT_EQ(await(changed->getMappingProgress()).state(), MappingProgressStates::mapped);
    // Asked for its day's shipments again, its old one among them.
    ASSERT_EQ(fetchesOf(0), 1);
    EXPECT_EQ(_clients.value(0)->calls().first().filter.query(), std::nullopt);
    ASSERT_EQ(changed->remoteTransactions().size(), 1);
    EXPECT_EQ(changed->remoteTransactions().first().id(), u"shp-a"_s);
    EXPECT_FALSE(same->changedSinceValidation());
    EXPECT_EQ(await(same->getMappingProgress()).state(), MappingProgressStates::uploaded);
    EXPECT_EQ(
        _clients.value(1)->calls().first().filter.query(), std::optional<QString>(u"shp-b"_s));

    // Compared and validated again, it stands for what it builds now.
    open(0);
    ASSERT_EQ(viewer().activePage(), TransactionsViewerController::comparisonPage);
    EXPECT_EQ(viewer().remoteMatch().id(), u"shp-a"_s);
    run(u"validateTransaction"_s);
    reopen({line(u"A-1"_s, u"310"_s), line(u"B-2"_s, u"5"_s)});
    ImportedTransaction *validated = viewer().getImported(0);
    EXPECT_EQ(await(validated->getMappingProgress()).state(), MappingProgressStates::uploaded);
    EXPECT_FALSE(validated->changedSinceValidation());
}

// A record validated before fingerprints were kept is taken as validated with what its group
// builds now: it keeps its state, and a later change of its file is seen.
TEST_F(Viewer, AGroupValidatedBeforeFingerprintsWereKeptKeepsItsStateAndLaterChangesShow)
{
    _mappings.append(ColumnMapping(
        u"initialQuantity"_s, MappingTypes::string, EntityTypes::itemContents, 6, u"Qty"_s));
    readSource({line(u"A-1"_s, u"300"_s)});
    storeState(0, MappingProgressStates::uploaded, u"shp-a"_s);
    ASSERT_EQ(await(storedProgress(0)).fingerprint(), QString());

    ImportedTransaction *import = viewer().getImported(0);
    EXPECT_EQ(await(import->getMappingProgress()).state(), MappingProgressStates::uploaded);
    EXPECT_FALSE(import->changedSinceValidation());
    EXPECT_EQ(await(storedProgress(0)).fingerprint(), import->fingerprint());
}

// A "Total" row under the groups, and groups whose type or place is not known yet: each card
// says what could not be read and why, none asks the server, and the other groups go on.
TEST_F(Viewer, AGroupWhoseTypeDateOrPlaceCannotBeReadSaysWhyAndAsksNothing)
{
    std::vector<QString> total(6);
    total[0] = u"Total"_s;
    std::vector<QString> unknownType = inbound(u"B-2"_s);
    unknownType[2] = u"Crossdock"_s;
    std::vector<QString> noPlace = inbound(u"C-3"_s);
    noPlace[4] = QString();
    readSource({inbound(u"A-1"_s), unknownType, noPlace, total});
    _pages.insert(0, {shipment(u"shp-a"_s)});

    struct Case
    {
        qsizetype group;
        QStringList gaps;
    };
    for (const Case &expected :
        {Case {0, {}}, Case {1, {u"the type \"Crossdock\" is not mapped to a type yet"_s}},
            Case {2, {u"the receiver cell is empty"_s}},
            Case {3, {u"the type cell is empty"_s, u"the date cell is empty"_s}}}) {
        SCOPED_TRACE(expected.group);
        ImportedTransaction *import = viewer().getImported(expected.group);
        ASSERT_TRUE(waitUntil([import] { return import->candidatesSettled(); }));
        EXPECT_EQ(import->readingGaps(), expected.gaps);
        EXPECT_EQ(fetchesOf(expected.group), expected.gaps.isEmpty() ? 1 : 0);
    }
    // The total opens nothing and leaves no group active; a group with a type opens on its
    // card; the first group is compared as if the others were not there.
    run(u"generateTransactions"_s);
    open(3);
    EXPECT_EQ(viewer().activePage(), TransactionsViewerController::groupsPage);
    EXPECT_EQ(viewer().activeIndex(), -1);
    open(2);
    EXPECT_EQ(viewer().activePage(), TransactionsViewerController::candidatesPage);
    open(0);
    EXPECT_EQ(viewer().activePage(), TransactionsViewerController::comparisonPage);
    EXPECT_EQ(viewer().remoteMatch().id(), u"shp-a"_s);
}

} // namespace

// The tap moves at once: the group shows on its candidates page while its query is out, and
// the one candidate's answer goes on to the comparison; a back meanwhile is not overridden.
TEST_F(Viewer, ATapShowsTheCandidatesAtOnceAndGoesOnToTheOneCandidateWhenItComes)
{
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s)});
    _pages.insert(0, {shipment(u"shp-a"_s)});
    _pages.insert(1, {shipment(u"shp-b"_s)});
    for (const bool backMeanwhile : {false, true}) {
        SCOPED_TRACE(backMeanwhile);
        run(u"generateTransactions"_s);
        const qsizetype group = backMeanwhile ? 1 : 0;
        _fetchDelayMs = 300;
        bool done = false;
        auto tap = [](TransactionsViewerController *viewer, qsizetype index,
                       bool *ended) -> QCoro::Task<> {
            co_await viewer->showDetailPage(index);
            *ended = true;
        };
        auto opening = tap(&viewer(), group, &done);
        ASSERT_TRUE(waitUntil(
            [this] {
                return viewer().activePage() == TransactionsViewerController::candidatesPage;
            },
            1s));
        EXPECT_FALSE(done);
        EXPECT_EQ(viewer().activeIndex(), group);
        EXPECT_EQ(viewer().activeElementId(), QString::number(group));
        EXPECT_EQ(viewer().getPageCount(), 3);
        if (backMeanwhile) {
            EXPECT_TRUE(viewer().goBack());
        }
        ASSERT_TRUE(waitUntil([&done] { return done; }, 5s));
        if (backMeanwhile) {
            EXPECT_EQ(viewer().activePage(), TransactionsViewerController::groupsPage);
            EXPECT_TRUE(viewer().remoteMatch().isEmpty());
        } else {
            EXPECT_EQ(viewer().activePage(), TransactionsViewerController::comparisonPage);
            EXPECT_EQ(viewer().remoteMatch().id(), u"shp-a"_s);
        }
    }
    _fetchDelayMs = 0;
}

namespace {

// Every write of the store fails as on a full disk while a DiskFull lives.
class ViewerOnAFullDisk : public Viewer
{
protected:
    void SetUp() override
    {
        // The store's connections open after this, so that a DiskFull reaches them.
        sqlite_access_test::DiskFull::install();
        Viewer::SetUp();
    }
};

} // namespace

// An outcome the store cannot take is told in its words and applied nowhere: the comparison
// stays, the group keeps its progress, the shipment stays a candidate elsewhere. Leaving the
// comparison takes the message away, and the same action once there is space stores it.
TEST_F(ViewerOnAFullDisk, AnOutcomeTheStoreRefusesIsToldAndNotAppliedAndTheSameActionStoresItLater)
{
    struct Case
    {
        const char *action;
        MappingProgressStates from;
        MappingProgressStates to;
        const char *told;
        const char *match;
    };
    const std::array<Case, 2> cases {{
        {"validateTransaction", MappingProgressStates::mapped, MappingProgressStates::uploaded,
            "The group could not be marked as validated. ", "shp-a"},
        {"ignoreTransaction", MappingProgressStates::uploaded, MappingProgressStates::ignored,
            "The group could not be marked as ignored. ", "shp-b"},
    }};
    readSource({inbound(u"A-1"_s), inbound(u"B-2"_s), inbound(u"C-3"_s)});
    const QList<Transaction> both {shipment(u"shp-a"_s), shipment(u"shp-b"_s)};
    for (qsizetype group = 0; group < 3; ++group)
        _pages.insert(group, both);
    storeState(1, MappingProgressStates::uploaded, u"shp-b"_s);
    ImportedTransaction *other = viewer().getImported(2);
    ASSERT_TRUE(await(other->waitForCandidates(5s)));
    const auto candidatesOfOther = [other] {
        QStringList ids;
        for (const Transaction &candidate : other->remoteTransactions())
            ids << candidate.id();
        return ids;
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &expected = cases[i];
        const auto group = qsizetype(i);
        const QString action = QString::fromUtf8(expected.action);
        const QString match = QString::fromUtf8(expected.match);
        SCOPED_TRACE(expected.action);
        open(group);
        viewer().setRemoteMatch(shipment(match));

        std::optional<sqlite_access_test::DiskFull> full(std::in_place);
        EXPECT_ANY_THROW(run(action));
        EXPECT_EQ(viewer().activePage(), TransactionsViewerController::comparisonPage);
        EXPECT_TRUE(viewer().storeFailure().startsWith(QString::fromUtf8(expected.told)))
            << viewer().storeFailure().toStdString();
        EXPECT_TRUE(viewer().storeFailure().contains(u"is full. Free some space and try again."_s))
            << viewer().storeFailure().toStdString();
        // A validated shipment would have left the other groups' candidates.
        if (expected.to == MappingProgressStates::uploaded) {
            EXPECT_TRUE(candidatesOfOther().contains(match));
        }
        full.reset();
        EXPECT_EQ(await(storedProgress(group)).state(), expected.from);

        EXPECT_TRUE(viewer().goBack());
        EXPECT_TRUE(viewer().storeFailure().isEmpty());
        viewer().setRemoteMatch(shipment(match));
        run(action);
        EXPECT_EQ(viewer().activePage(), TransactionsViewerController::groupsPage);
        EXPECT_EQ(await(storedProgress(group)).state(), expected.to);
        EXPECT_TRUE(viewer().storeFailure().isEmpty());
    }
}
