// The shipment list filter's query, and the transaction client against the local stand-in of
// the service over loopback HTTP.
#include <qor_transaction_client/transactions.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_constants/qor_constants.h>
#include <qor_filters/qor_filter_data.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

const QString rotterdam = u"loc-harbor-rotterdam"_s;
// Requests without a set location go to loc-harbor-rotterdam, so setting this other one shows
// which of the two a call follows.
const QString venlo = u"loc-harbor-venlo"_s;

// The time of day is there to be dropped: 17:30 on 3 March must reach the query as plain
// 2024-03-03.
DateTime march3()
{
    return DateTime::local(2024, 3, 3, 17, 30);
}

// Only the offset is sent for an untouched filter; its context is not part of the query.
TEST(QorFilterData, NewFilterAsksFromTheFirstRecordOnly)
{
    const QorFilterData filter;
    EXPECT_EQ(filter.context(), FilterContexts::shipments);
    EXPECT_EQ(filter.toQueryData(), (QueryMap {{u"_offset"_s, u"0"_s}}));
}

TEST(QorFilterData, QueryKeysComeInTheirFixedOrder)
{
    const QorFilterData filter = QorFilterData::withUpdatedValues(QorFilterData(), march3(),
        march3(), {TransactionTypes::inboundShipment}, {.count = 50, .query = u"pallet"_s});
    // The entries are compared by position as well as by content. A single type still travels as a
    // list of one word.
    const QueryMap expected {{u"_offset"_s, u"0"_s}, {u"_count"_s, u"50"_s},
        {u"startDate"_s, u"2024-03-03"_s}, {u"endDate"_s, u"2024-03-03"_s},
        {u"_search"_s, u"pallet"_s}, {u"type"_s, QStringList {u"INBOUND"_s}}};
    EXPECT_EQ(filter.toQueryData(), expected);
}

TEST(QorFilterData, EndDateComesBeforeStartDateInTheArguments)
{
    // Two different days are needed here: with the same day on both sides, as in the test above,
    // swapped arguments would go unnoticed. The first one, 31 March, must come out as endDate.
    const QorFilterData filter = QorFilterData::withUpdatedValues(
        QorFilterData(), DateTime::local(2024, 3, 31), DateTime::local(2024, 3, 1), {});
    const QueryMap expected {
        {u"_offset"_s, u"0"_s}, {u"startDate"_s, u"2024-03-01"_s}, {u"endDate"_s, u"2024-03-31"_s}};
    EXPECT_EQ(filter.toQueryData(), expected);
}

// Eight types give eight words in the order of the arguments. Several types share a word:
// inboundShipment, receiveRequest and placeholder each send INBOUND, so that word appears three
// times.
TEST(QorFilterData, EveryTypeSendsItsGroupWordAndRepeatsAreKept)
{
    const QList<TransactionTypes> types {TransactionTypes::inboundShipment,
        TransactionTypes::receiveRequest, TransactionTypes::placeholder,
        TransactionTypes::outboundShipment, TransactionTypes::shipRequest,
        TransactionTypes::marketPlaceRequest, TransactionTypes::marketPlaceOffer,
        TransactionTypes::pickUpRequest};
    const QueryMap query
        = QorFilterData::withUpdatedValues(QorFilterData(), {}, {}, types).toQueryData();
    // The offset and the type list are the only entries. This is an assertion that stops the test,
    // since the next lines read index 1.
    ASSERT_EQ(query.size(), 2);
    EXPECT_EQ(query[1].first, u"type"_s);
    EXPECT_EQ(query[1].second,
        QueryValue(QStringList {u"INBOUND"_s, u"INBOUND"_s, u"INBOUND"_s, u"OUTBOUND"_s,
            u"OUTBOUND"_s, u"MARKETPLACE"_s, u"MARKETPLACE"_s, u"REQUEST"_s}));
}

TEST(QorFilterData, EmptySearchTextIsNotSent)
{
    const QorFilterData filter
        = QorFilterData::withUpdatedValues(QorFilterData(), {}, {}, {}, {.query = QString()});
    // An optional equals a plain value only when it holds one, so this shows that the filter keeps
    // the empty text as set, while the query below leaves it out.
    EXPECT_EQ(filter.query(), QString());
    EXPECT_EQ(filter.toQueryData(), (QueryMap {{u"_offset"_s, u"0"_s}}));
}

TEST(QorFilterData, UpdateKeepsCountAndQueryUnlessGivenAndTakesTheRestFromTheArguments)
{
    const QorFilterData first = QorFilterData::withUpdatedValues(QorFilterData(), march3(),
        march3(), {TransactionTypes::outboundShipment}, {.count = 20, .query = u"crate"_s});

    // Count and search text are left out of the arguments and so carry over as 20 and "crate"; the
    // dates and types are passed empty, which clears them.
    const QorFilterData kept = QorFilterData::withUpdatedValues(first, {}, {}, {});
    EXPECT_EQ(kept.count(), std::optional<int>(20));
    EXPECT_EQ(kept.query(), std::optional<QString>(u"crate"_s));
    EXPECT_FALSE(kept.startDate().has_value());
    EXPECT_FALSE(kept.endDate().has_value());
    EXPECT_TRUE(kept.transactionTypes().isEmpty());
    EXPECT_EQ(kept.offset(), 0);

    // Only the second date is given, and that is the start, so the filter ends up with a start and
    // no end.
    const QorFilterData replaced = QorFilterData::withUpdatedValues(
        first, {}, march3(), {}, {.count = 5, .query = u"pallet"_s});
    EXPECT_EQ(replaced.count(), std::optional<int>(5));
    EXPECT_EQ(replaced.query(), std::optional<QString>(u"pallet"_s));
    EXPECT_TRUE(replaced.startDate().has_value());
    EXPECT_FALSE(replaced.endDate().has_value());
    // The old filter is left as it was.
    EXPECT_EQ(first.count(), std::optional<int>(20));
    EXPECT_EQ(
        first.transactionTypes(), QList<TransactionTypes> {TransactionTypes::outboundShipment});
}

// Gives each test its own client on the signed-in local service, together with a view of the
// requests that really went out.
class TransactionClientTest : public SignedInServiceTest
{
protected:
    void SetUp() override
    {
        // The token comes from the base fixture, so its set-up has to run before the client is
        // built from it.
        SignedInServiceTest::SetUp();
        _client = std::make_unique<TransactionClient>(_token);
    }

    // The path and query of each request the service saw since the last clear, in order.
    [[nodiscard]] std::vector<std::string> targets() const
    {
        // Method and target are joined by one space, as in "GET
        // /locations/loc-harbor-venlo/shipments?_offset=0", so that one comparison covers verb,
        // path, query and order of the requests.
        std::vector<std::string> result;
        for (const auto &request : _service->receivedRequests())
            result.push_back(request.at("method").get<std::string>() + ' '
                + request.at("target").get<std::string>());
        return result;
    }

    std::unique_ptr<TransactionClient> _client;
};

TEST_F(TransactionClientTest, ListTakesTheFilterAsQueryAndFollowsTheLocation)
{
    EXPECT_EQ(_client->locationId(), QString());
    // The same day serves as start and end, and two inbound shipments are still expected for it.
    const QorFilterData filter
        = QorFilterData::withUpdatedValues(QorFilterData(), DateTime::local(2024, 5, 1),
            DateTime::local(2024, 5, 1), {TransactionTypes::inboundShipment});
    const PaginatedList<Transaction> page = await(_client->fetchPaginated(filter));
    EXPECT_EQ(page.total, 2);
    for (const Transaction &shipment : page.items)
        EXPECT_EQ(shipment.type(), TransactionTypes::inboundShipment);

    // The location is read at each call, so the same client addresses the new one from the next
    // request on.
    _client->setLocationId(venlo);
    EXPECT_EQ(await(_client->fetchPaginated(QorFilterData())).total, 1);

    // The list is complete: finding the stored current location for the first call adds no request
    // of its own.
    EXPECT_EQ(targets(),
        (std::vector<std::string> {"GET /locations/loc-harbor-rotterdam/shipments?_offset=0"
                                   "&startDate=2024-05-01&endDate=2024-05-01&type=INBOUND",
            "GET /locations/loc-harbor-venlo/shipments?_offset=0"}));
}

TEST_F(TransactionClientTest, FetchWithoutLocationUsesTheStoredCurrentOne)
{
    EXPECT_EQ(await(_client->fetch(u"shp-1001"_s)).id(), u"shp-1001"_s);
    _client->setLocationId(venlo);
    EXPECT_EQ(await(_client->fetch(u"shp-2001"_s)).id(), u"shp-2001"_s);
    // Without query parameters the target still ends in a question mark, which the expected texts
    // here and below have to include.
    EXPECT_EQ(targets(),
        (std::vector<std::string> {"GET /locations/loc-harbor-rotterdam/shipments/shp-1001?",
            "GET /locations/loc-harbor-venlo/shipments/shp-2001?"}));
}

TEST_F(TransactionClientTest, PersistCreatesNewTransactionsAndUpdatesStoredOnes)
{
    _client->setLocationId(venlo);
    const Transaction draft = Transaction::createNew(TransactionTypes::outboundShipment);
    ASSERT_TRUE(draft.isNew());
    // The draft has no record on the server yet, so this goes out as POST. What comes back is no
    // longer new, which is why the same persist() call sends PUT the next time.
    const Transaction created = await(_client->persist(draft));
    ASSERT_FALSE(created.isNew());
    const Transaction updated = await(_client->persist(created));
    EXPECT_EQ(updated.id(), created.id());
    // Removes what the test created; the reply still carries the id of the deleted record.
    const Transaction removed = await(_client->remove(updated));
    EXPECT_EQ(removed.id(), created.id());

    const std::string path = "/locations/loc-harbor-venlo/shipments";
    // The id of the new shipment is not known beforehand, so the expected paths are built from the
    // reply.
    const std::string id = created.id().toStdString();
    EXPECT_EQ(targets(),
        (std::vector<std::string> {"POST " + path + '?', "PUT " + path + '/' + id + '?',
            "DELETE " + path + '/' + id + '?'}));
}

using StateChange = QCoro::Task<Transaction> (TransactionClient::*)(const Transaction &) const;

// One row of the table below: the operation to call, the status the transaction has beforehand and
// the request that should follow.
struct StateCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that GoogleTest accepts there.
    const char *name;
    StateChange change;
    TransactionStatuses status;
    // The suffix of the request; none when the transaction is already in that state.
    const char *sent;
};

class StateChanges : public TransactionClientTest, public ::testing::WithParamInterface<StateCase>
{
};

// Runs once for each row. The location set on the client differs from the stored one, so a state
// change that followed the client's location would show up in the path.
TEST_P(StateChanges, SendOnlyWhenTheStateDiffersAndFollowTheStoredLocation)
{
    const StateCase &c = GetParam();
    // The owner's location does not steer state changes.
    _client->setLocationId(venlo);
    const Transaction shipment = Transaction::create(
        u"shp-1001"_s, u"Shipment"_s, TransactionTypes::inboundShipment, {.status = c.status});
    // A call through a pointer to member, so one test body serves all four operations.
    const Transaction result = await(((*_client).*c.change)(shipment));
    // A null suffix marks the rows where nothing may be sent: the very transaction passed in must
    // come back and the service must have seen no request.
    if (!c.sent) {
        EXPECT_TRUE(result.isSameObject(shipment));
        EXPECT_TRUE(targets().empty());
        return;
    }
    // A transaction read from the server's reply is a new object, even though it has the same id.
    EXPECT_FALSE(result.isSameObject(shipment));
    EXPECT_EQ(result.id(), u"shp-1001"_s);
    // The path names Rotterdam although Venlo was set above.
    EXPECT_EQ(targets(),
        std::vector<std::string> {
            std::string("POST /locations/loc-harbor-rotterdam/shipments/shp-1001") + c.sent + '?'});
}

// The first four rows send nothing; transit has two of them, because a completed transaction is
// past that state too. Of those that send, accept alone has a longer path: the action "accept"
// arrives as /correction/accept, while "transit" arrives as /transit.
INSTANTIATE_TEST_SUITE_P(Cases, StateChanges,
    ::testing::Values(StateCase {"acceptAccepted", &TransactionClient::accept,
                          TransactionStatuses::accepted, nullptr},
        StateCase {"completeCompleted", &TransactionClient::complete,
            TransactionStatuses::completed, nullptr},
        StateCase {"transitInTransit", &TransactionClient::transit, TransactionStatuses::inTransit,
            nullptr},
        StateCase {"transitCompleted", &TransactionClient::transit, TransactionStatuses::completed,
            nullptr},
        StateCase {"acceptCreated", &TransactionClient::accept, TransactionStatuses::created,
            "/correction/accept"},
        StateCase {"completeInTransit", &TransactionClient::complete,
            TransactionStatuses::inTransit, "/complete"},
        StateCase {"transitAccepted", &TransactionClient::transit, TransactionStatuses::accepted,
            "/transit"},
        StateCase {"confirmCreated", &TransactionClient::confirm, TransactionStatuses::created,
            "/confirm"}),
    [](const auto &info) { return std::string(info.param.name); });

// Unlike the state changes, saving a template goes to the location set on the client.
TEST_F(TransactionClientTest, TemplateIsStoredForTheOwnersLocation)
{
    _client->setLocationId(venlo);
    const Template stored = await(_client->createTemplate(Template::placeholder()));
    // A placeholder is sent, so a template with content can only come from the service's reply.
    EXPECT_TRUE(stored.isNotEmpty());
    EXPECT_EQ(targets(),
        std::vector<std::string> {"POST /locations/loc-harbor-venlo/shipments/templates?"});
}

} // namespace
