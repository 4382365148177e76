// The shipment list model: what it hands its host, in which order, while fetches overlap, and the
// texts and colours of its cells; then the real path over loopback HTTP.
#include <qor_entities/json.h>
#include <qor_transactions/transactions_model.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/core_item.h>
#include <qor_entities/item.h>
#include <qor_exceptions/exceptions.h>
#include <qor_interfaces/app_settings_model_interface.h>
#include <qor_themes/material_light.h>
#include <qor_transaction_client_test/fake_transaction_client.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/printers.h>

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using qor_transactions::TransactionsModel;

namespace {

// Builds an inbound shipment in status created, so a test gives only what it checks. The name is
// derived from the id: shipment(u"s1"_s) is called "shipment s1".
Transaction shipment(const QString &id, const QString &date = u"01-05-2024"_s,
    const QList<ItemContents> &content = {})
{
    return Transaction::create(id, u"shipment "_s + id, TransactionTypes::inboundShipment,
        {.content = content, .date = date, .status = TransactionStatuses::created});
}

// Item ids follow from itemName alone: a line for "Pallet" holds "item-Pallet" over "core-Pallet".
// Two lines with the same itemName therefore carry equal item ids and differ only in their line
// id, while an empty itemName gives an item without a name.
ItemContents line(const QString &id, const QString &itemName, qint64 quantity = 0,
    ItemConditions condition = ItemConditions::whole)
{
    const Item item
        = Item::createNew(CoreItem::createNew({.id = u"core-"_s + itemName, .name = itemName}),
            {.id = u"item-"_s + itemName, .name = itemName});
    return ItemContents::createNew(item, {.condition = condition, .id = id, .quantity = quantity});
}

// A translator that changes nothing, so the texts under test show the raw keys.
QString identity(const QString &key)
{
    return key;
}

/// The host's side: the list the model feeds, and every callback call in order.
struct Host
{
    // The model reaches this list by reference through getter(), so its sorting shows up here
    // directly.
    QList<Transaction> list;
    // Callback calls and the fixture's change notifications go into this one list, which makes
    // their relative order comparable.
    QStringList events;

    // The three callbacks capture this, so a Host has to stay in place and outlive the model that
    // is given them.
    TransactionsModel::GetTransactions getter()
    {
        // The spelled-out return type matters: a deduced one would drop the reference, and the
        // model would sort a copy.
        return [this]() -> QList<Transaction> & { return list; };
    }
    TransactionsModel::PersistTransaction persister()
    {
        return [this](const Transaction &transaction) {
            events << u"persist "_s + transaction.id();
            list << transaction;
        };
    }
    TransactionsModel::RefreshTransactions refresher()
    {
        return [this](QList<Transaction> transactions) {
            // The size is logged before the move empties the argument. "refresh 0" is thus the
            // model asking for the list to be emptied.
            events << u"refresh %1"_s.arg(transactions.size());
            list = std::move(transactions);
        };
    }
};

// Wires a model to a Host and a fake client. The tests set the client's page, delay or fault,
// start a fetch through setLocation or setFilter, run the event loop until the model is idle, and
// then compare the host's list and events.
class TransactionsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _client = std::make_shared<FakeTransactionClient>();
        _model = std::make_unique<TransactionsModel>(
            _host.getter(), _host.persister(), _host.refresher(), _client);
        // The busy state is read while the signal is being delivered, so each event records what a
        // listener would see at that moment, not just that a change was announced.
        QObject::connect(_model.get(), &ChangeNotifier::changed, [this] {
            _host.events << (_model->hasCallInProgress() ? u"notify busy"_s : u"notify idle"_s);
        });
    }

    // Reads the host's list directly instead of through transactionList(), which would sort it
    // first, so the result shows the order in which shipments were handed over.
    QStringList ids() const
    {
        QStringList out;
        for (const Transaction &transaction : _host.list)
            out << transaction.id();
        return out;
    }

    // Members are destroyed in reverse order, so the model goes before the client and the host its
    // callbacks point into. Keep _host above _model.
    Host _host;
    std::shared_ptr<FakeTransactionClient> _client;
    std::unique_ptr<TransactionsModel> _model;
};

TEST_F(TransactionsModelTest, ConstructionFetchesNothingAndCallsNoCallback)
{
    // Lets queued work run, so that a fetch merely posted by the constructor would be noticed too.
    QCoreApplication::processEvents();
    EXPECT_TRUE(_client->calls().isEmpty());
    EXPECT_TRUE(_host.events.isEmpty());
    EXPECT_FALSE(_model->hasCallInProgress());
    EXPECT_EQ(_model->filter().offset(), 0);
    EXPECT_TRUE(_model->filter().transactionTypes().isEmpty());
}

TEST_F(TransactionsModelTest, WithoutLocationRefreshAndFilterOnlyKeepTheFilter)
{
    _model->refreshList();
    // The count of 50 is the mark by which this filter is recognised in the first call further
    // down.
    const QorFilterData filter = QorFilterData::withUpdatedValues(
        QorFilterData(), {}, {}, {TransactionTypes::outboundShipment}, {.count = 50});
    _model->setFilter(filter);
    QCoreApplication::processEvents();
    EXPECT_TRUE(_client->calls().isEmpty());
    EXPECT_TRUE(_host.events.isEmpty());

    // The first fetch after a location is known uses the kept filter.
    _model->setLocation(u"loc-a"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_model->hasCallInProgress(); }));
    // An assertion that stops the test, because the next lines index the first call.
    ASSERT_EQ(_client->calls().size(), 1);
    EXPECT_EQ(_client->calls()[0].filter.count(), std::optional<int>(50));
    EXPECT_EQ(_client->calls()[0].locationId, u"loc-a"_s);
}

TEST_F(TransactionsModelTest, PageIsHandedOverInOrderAfterTheListWasEmptied)
{
    // A leftover entry gives the emptying something to remove: if "old" survived, currentAmount()
    // would be 4 instead of 3.
    _host.list = {shipment(u"old"_s)};
    _client->setPage({shipment(u"s1"_s), shipment(u"s2"_s), shipment(u"s3"_s)});
    _model->setLocation(u"loc-a"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_model->hasCallInProgress(); }));

    // The list is emptied before busy is announced, the shipments arrive one by one in page order,
    // and idle comes only after the last of them.
    EXPECT_EQ(_host.events,
        (QStringList {u"refresh 0"_s, u"notify busy"_s, u"persist s1"_s, u"persist s2"_s,
            u"persist s3"_s, u"notify idle"_s}));
    EXPECT_EQ(_model->currentAmount(), 3);

    // The same location again starts nothing.
    _host.events.clear();
    _model->setLocation(u"loc-a"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(_host.events.isEmpty());
    // The client still knows only the fetch from the first setLocation.
    EXPECT_EQ(_client->operations(), QStringList {u"fetchPaginated"_s});
}

TEST_F(TransactionsModelTest, FailedFetchIsLoggedAndEndsIdle)
{
    // Has to exist before the fetch fails, or the message would go past it.
    LogCapture log;
    // "503" is only the text of a plain runtime_error and no HTTP status, which is why the failure
    // key expected below is the internal one.
    _client->failOn(u"fetchPaginated"_s, std::make_exception_ptr(std::runtime_error("503")));
    _model->setLocation(u"loc-a"_s);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_model->hasCallInProgress(); }));
    // No persist event lies between busy and idle: a failed fetch hands over nothing but still
    // ends the busy state.
    EXPECT_EQ(_host.events, (QStringList {u"refresh 0"_s, u"notify busy"_s, u"notify idle"_s}));
    EXPECT_TRUE(log.loggedOnce(u"Fetching the shipment list failed: 503"_s));
    // Not the server's answer: a failure of the application's own.
    EXPECT_TRUE(_model->hasFailed());
    EXPECT_EQ(_model->failureKey(), u"core.internal_error"_s);
    EXPECT_EQ(_model->failureDescriptionKey(), u"core.internal_error_descr"_s);

    // A new location starts afresh.
    _client->failOn(u"fetchPaginated"_s, nullptr);
    _model->setLocation(u"loc-b"_s);
    // Checked before the event loop runs again, so it is setLocation itself that clears the
    // failure, not the successful reply.
    EXPECT_FALSE(_model->hasFailed());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_model->hasCallInProgress(); }));
    EXPECT_FALSE(_model->hasFailed());
}

TEST_F(TransactionsModelTest, FailingHostCallbackKeepsWhatWasHandedOver)
{
    LogCapture log;
    // The refused shipment sits in the middle: s1 is stored before it and stays, while s3 after it
    // must not arrive, which leaves exactly {s1}.
    _client->setPage({shipment(u"s1"_s), shipment(u"bad"_s), shipment(u"s3"_s)});
    // A model of its own, since the fixture's persister never throws. It shares the fixture's host
    // list and client, and the fixture's model stays without a location.
    auto model = std::make_unique<TransactionsModel>(
        _host.getter(),
        [this](const Transaction &transaction) {
            if (transaction.id() == u"bad"_s)
                throw std::runtime_error("host refused");
            _host.list << transaction;
        },
        _host.refresher(), _client);
    model->setLocation(u"loc-a"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->hasCallInProgress(); }));
    EXPECT_EQ(ids(), QStringList {u"s1"_s});
    // The refusal is logged once for the whole page, not once per remaining shipment.
    EXPECT_EQ(log.count(), 1);
}

TEST_F(TransactionsModelTest, OlderFetchNeverReachesTheHostNorEndsTheNewerOne)
{
    // The first fetch is slow; the second, for another location, answers at once.
    _client->setPage({shipment(u"stale-1"_s), shipment(u"stale-2"_s)});
    // Page and delay are set anew before each setLocation, and the test relies on each call
    // keeping those in force when it started. The first reply is due after 150 ms, the second
    // after 300 ms.
    _client->delay(u"fetchPaginated"_s, 150);
    _model->setLocation(u"loc-a"_s);

    _client->setPage({shipment(u"fresh"_s)});
    _client->delay(u"fetchPaginated"_s, 300);
    _model->setLocation(u"loc-b"_s);

    // The older reply lands first: it must neither add its shipments nor end the busy state.
    QTest::qWait(200);
    // About 200 ms in, the stale reply has landed and the fresh one is still due. An empty list
    // here means that the two stale shipments were dropped.
    EXPECT_TRUE(_host.list.isEmpty());
    EXPECT_TRUE(_model->hasCallInProgress());

    ASSERT_TRUE(QTest::qWaitFor([this] { return !_model->hasCallInProgress(); }));
    EXPECT_EQ(ids(), QStringList {u"fresh"_s});
    // Two fetches were started but busy ended once, with the newer one.
    EXPECT_EQ(_host.events.filter(u"notify idle"_s).size(), 1);
}

TEST_F(TransactionsModelTest, NewerFetchFinishingFirstIsNotJoinedByTheOlder)
{
    _client->setPage({shipment(u"stale"_s)});
    // The reverse of the previous order: the older reply is due after 200 ms, the newer one
    // without delay.
    _client->delay(u"fetchPaginated"_s, 200);
    _model->setLocation(u"loc-a"_s);

    _client->setPage({shipment(u"fresh"_s)});
    _client->delay(u"fetchPaginated"_s, 0);
    // With a location set, setFilter starts a fetch of its own, even for a default filter. That
    // makes it the newer fetch for the same location.
    _model->setFilter(QorFilterData());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !_model->hasCallInProgress(); }));
    // Waits well past the older fetch's 200 ms, so its reply has had its chance to do harm before
    // the checks.
    QTest::qWait(300);
    EXPECT_EQ(ids(), QStringList {u"fresh"_s});
    EXPECT_FALSE(_model->hasCallInProgress());
}

TEST_F(TransactionsModelTest, ClearingTheLocationDropsTheFetchOnItsWay)
{
    _client->setPage({shipment(u"stale"_s)});
    _client->delay(u"fetchPaginated"_s, 100);
    _model->setLocation(u"loc-a"_s);
    // An empty location makes the model idle within the call itself; the next two checks run
    // without the event loop.
    _model->setLocation(QString());
    EXPECT_FALSE(_model->hasCallInProgress());
    EXPECT_EQ(_host.events.last(), u"notify idle"_s);
    // Longer than the 100 ms delay, so the dropped reply would have arrived by now.
    QTest::qWait(200);
    EXPECT_TRUE(_host.list.isEmpty());
    // Clearing the location starts no fetch; the one call is that for loc-a.
    EXPECT_EQ(_client->calls().size(), 1);
}

TEST_F(TransactionsModelTest, ListIsSortedInPlaceByDateTextDescending)
{
    struct Case
    {
        QStringList dates;
        QStringList sorted;
    };
    // Descending text order compares character by character. "10-04-2024" precedes "02-05-2024"
    // because '1' is greater than '0', and "31-12-2023" leads "01-01-2024" although it is the
    // older day. An empty date is less than every other text and goes last.
    const QList<Case> cases {
        {{u"02-05-2024"_s, u"10-05-2024"_s}, {u"10-05-2024"_s, u"02-05-2024"_s}},
        // Plain text comparison: the day of the month decides before the month.
        {{u"02-05-2024"_s, u"10-04-2024"_s}, {u"10-04-2024"_s, u"02-05-2024"_s}},
        {{u"01-01-2024"_s, u""_s, u"31-12-2023"_s}, {u"31-12-2023"_s, u"01-01-2024"_s, u""_s}},
    };
    for (const Case &c : cases) {
        _host.list.clear();
        for (const QString &date : c.dates)
            _host.list << shipment(date, date);
        QList<Transaction> &sorted = _model->transactionList();
        // Same address, so the model returns the host's own list, sorted in place, and not a copy.
        EXPECT_EQ(&sorted, &_host.list);
        QStringList dates;
        for (const Transaction &transaction : _host.list)
            dates << transaction.date();
        EXPECT_EQ(dates, c.sorted);
    }
}

TEST_F(TransactionsModelTest, ContentDetailsSkipLinesWithoutIdAndTranslateConditions)
{
    // A line with one child, to show that the details descend a level: the parent's row comes
    // first, then the child's.
    const ItemContents parent
        = line(u"l1"_s, u"Pallet"_s, 2)
              .withChanges({.children
                  = QList<ItemContents> {line(u"c1"_s, u"Crate"_s, 1, ItemConditions::dirty)}});
    // Has a name and a quantity but an empty line id, which alone is enough to leave it out.
    const ItemContents noId = line(QString(), u"Ghost"_s, 4);
    const Transaction transaction = shipment(u"s"_s, u"01-05-2024"_s, {parent, noId});
    // The angle brackets mark what went through the translator. In the expected text the
    // conditions and the status carry them, names and quantities do not.
    const auto translate = [](const QString &key) -> QString { return u"<"_s + key + u">"_s; };

    EXPECT_EQ(TransactionsModel::buildContentDetails(transaction, translate),
        u"Pallet\t <transactions.field_condition_whole>\t 2 \n"
        "Crate\t <transactions.field_condition_dirty>\t 1 \n"_s);
    EXPECT_EQ(TransactionsModel::buildContentDetails(shipment(u"e"_s), translate), QString());
    // Status keys begin with "transaction.", the condition keys above with "transactions."; the
    // two prefixes are not interchangeable.
    EXPECT_EQ(
        _model->getTransactionFieldValueAsString(transaction, TransactionFields::status, translate),
        u"<transaction.field_status_created>"_s);
}

TEST_F(TransactionsModelTest, ContentSummaryNamesLinesThenChildrenOnce)
{
    const ItemContents a
        = line(u"a"_s, u"A"_s)
              .withChanges(
                  {.children = QList<ItemContents> {line(u"c"_s, u"C"_s), line(u"d"_s, u"D"_s)}});
    // The child is named "B" like its parent, so it repeats a name already listed and is left out.
    // The lines give A and B, then the children add C and D.
    const ItemContents b
        = line(u"b"_s, u"B"_s)
              .withChanges({.children = QList<ItemContents> {line(u"b2"_s, u"B"_s)}});
    EXPECT_EQ(TransactionsModel::buildContentSummary({a, b}), u"A, B, C, D"_s);
    EXPECT_EQ(TransactionsModel::buildContentSummary({}), QString());
    // A line whose item has no name adds no empty part.
    EXPECT_EQ(TransactionsModel::buildContentSummary({line(u"x"_s, QString()), a}), u"A, C, D"_s);
}

TEST_F(TransactionsModelTest, FieldTexts)
{
    const Transaction transaction = shipment(u"shp-9"_s, u"03-05-2024"_s);
    // Passes keys through unchanged, so a field whose text is a key would show that key.
    const auto text = [&](TransactionFields field) {
        return _model->getTransactionFieldValueAsString(transaction, field, identity);
    };
    EXPECT_EQ(text(TransactionFields::id), u"shp-9"_s);
    EXPECT_EQ(text(TransactionFields::date), u"03-05-2024"_s);
    EXPECT_EQ(text(TransactionFields::name), u"shipment shp-9"_s);
    EXPECT_EQ(text(TransactionFields::type), u"inboundShipment"_s);
    // The amount reads as a whole number, while the value keeps one decimal even at zero.
    EXPECT_EQ(text(TransactionFields::amount), u"0"_s);
    EXPECT_EQ(text(TransactionFields::value), u"0.0"_s);
    EXPECT_EQ(text(TransactionFields::cc), u"[]"_s);
    // These fields have no cell text here and must give an empty string.
    for (TransactionFields field : {TransactionFields::logs, TransactionFields::updatedAt,
             TransactionFields::contentQuantity, TransactionFields::attachments})
        EXPECT_EQ(text(field), QString());
}

/// Settings whose status colour raises, as the application's own does.
class RaisingSettings final : public AppSettingsModelInterface
{
public:
    QColor sourceColor() const override { return Qt::black; }
    std::unique_ptr<LocalizedLanguageModel> buildLanguageModel() override { return nullptr; }
    QColor statusColor(TransactionStatuses) const override
    {
        // Status is the field under test that could lead here, and this exception must not escape
        // from getTransactionFieldColor.
        throw std::logic_error("not implemented");
    }
    QString localeDisplayName(const QLocale &) const override { return {}; }
};

TEST_F(TransactionsModelTest, CellColoursComeFromTheSchemeAndStatusReadsLikeText)
{
    const RaisingSettings settings;
    const ColorScheme scheme = ThemeBuilder().materialApp()->colorScheme;
    const Transaction transaction = shipment(u"s"_s);
    const auto color = [&](TransactionFields field) {
        return _model->getTransactionFieldColor(settings, transaction, field);
    };
    EXPECT_EQ(color(TransactionFields::content), scheme.onSurfaceVariant);
    // The amount has a fixed colour that does not come from the scheme.
    EXPECT_EQ(color(TransactionFields::amount), QColor(0x4C, 0xAF, 0x50));
    // The same colour as the name, despite the settings raising for every status.
    EXPECT_EQ(color(TransactionFields::status), scheme.onSurface);
    EXPECT_EQ(color(TransactionFields::name), scheme.onSurface);
}

// Adds nothing to its base, which supplies the _token and _service used below; the separate class
// gives these tests a suite name of their own.
class TransactionsModelServiceTest : public SignedInServiceTest
{
};

TEST_F(TransactionsModelServiceTest, FetchesTheLocationsPage)
{
    Host host;
    TransactionsModel model(host.getter(), host.persister(), host.refresher(), _token);
    // From and to are the same day, so the page is limited to 1 May 2024. The filter is set before
    // the location, so the single fetch already uses it.
    model.setFilter(QorFilterData::withUpdatedValues(QorFilterData(), DateTime::local(2024, 5, 1),
        DateTime::local(2024, 5, 1), {TransactionTypes::inboundShipment}));
    EXPECT_TRUE(host.events.isEmpty());

    model.setLocation(u"loc-harbor-rotterdam"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.hasCallInProgress(); }, 10000));
    QStringList ids;
    for (const Transaction &transaction : model.transactionList())
        ids << transaction.id();
    // The list is ordered by date text, which promises nothing about ids, so they are sorted
    // before comparing.
    ids.sort();
    EXPECT_EQ(ids, (QStringList {u"shp-1001"_s, u"shp-1002"_s}));
    EXPECT_FALSE(model.hasFailed());
}

// Each way the server's page can fail is told by its own key, never as an empty page; the
// next fetch that succeeds clears it.
TEST_F(TransactionsModelServiceTest, AFailedPageNamesWhyAndTheNextFetchClearsIt)
{
    struct Case
    {
        nlohmann::ordered_json fault;
        const char *key;
    };
    // Each fault is passed to the service as it stands. A 500 and an unreadable body share one
    // key; the other faults each have their own.
    const Case cases[] = {
        {{{"status", 500}}, "error.server_error"},
        {{{"malformedBody", true}}, "error.server_error"},
        {{{"status", 401}}, "error.session_ended"},
        {{{"status", 403}}, "error.access_denied"},
        {{{"dropConnection", true}}, "error.network_connection"},
        // Past the client's limit (set below).
        {{{"delayMs", 1500}}, "error.server_timeout"},
    };
    HttpClientLimits limits;
    // Below the 1500 ms delay of the last case, so that request runs into the deadline instead of
    // merely being slow.
    limits.requestDeadline = std::chrono::milliseconds(700);
    CustomHttpClient::setLimits(limits);
    // The limits are static and would carry over to later tests. The guard restores the defaults
    // even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { CustomHttpClient::setLimits({}); });
    Host host;
    TransactionsModel model(host.getter(), host.persister(), host.refresher(), _token);
    model.setLocation(u"loc-harbor-rotterdam"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.hasCallInProgress(); }, 10000));
    const qsizetype stored = host.list.size();
    // With nothing stored, the size comparison at the end of each round would hold for an empty
    // page as well.
    ASSERT_GT(stored, 0);
    for (const Case &c : cases) {
        // Adds the fault to failure messages, since all cases run through the same lines.
        SCOPED_TRACE(c.fault.dump());
        ASSERT_TRUE(_service->setNextFailure(c.fault));
        model.refreshList();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.hasCallInProgress(); }, 10000));
        EXPECT_TRUE(model.hasFailed());
        EXPECT_EQ(model.failureKey(), QString::fromUtf8(c.key));
        // The description key is the failure key plus "_descr", for example
        // "error.access_denied_descr".
        EXPECT_EQ(model.failureDescriptionKey(), QString::fromUtf8(c.key) + u"_descr"_s);
        // The list was emptied when the fetch began and nothing followed, so only the failure key
        // tells this apart from a page without shipments.
        EXPECT_TRUE(host.list.isEmpty());

        // The fault applied to one request only, so this fetch succeeds. The failure is gone as
        // soon as the fetch starts, before any reply.
        model.refreshList();
        EXPECT_FALSE(model.hasFailed());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.hasCallInProgress(); }, 10000));
        EXPECT_FALSE(model.hasFailed());
        EXPECT_EQ(host.list.size(), stored);
    }
}

} // namespace
