// The resource clients against the local stand-in of the service, over real loopback HTTP.
#include <local_service_test/local_service_process.h>
#include <qor_auth_api/auth_v1.h>
#include <qor_constants/qor_constants.h>
#include <qor_core_items_api/core_items_v1.h>
#include <qor_exceptions/exceptions.h>
#include <qor_items_api/items_v1.h>
#include <qor_relations_api/relations_v1.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_shipments_api/shipments_v1.h>
#include <qor_templates_api/templates_v1.h>
#include <qor_tokens_api/tokens_v1.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

constexpr auto rotterdam = "loc-harbor-rotterdam";
constexpr auto venlo = "loc-harbor-venlo";

// Gives each test its own preferences folder, a running service process and the token of a
// signed-in session. Clients built in a test find the server and the current location through the
// preferences written here, so startService must have run before any of them is used.
class ResourceClients : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        // Must come before the first QorSharedPreferences is made, or the test would read and
        // overwrite the user's own preferences.
        QorSharedPreferences::setStorageDirectory(_folder.path());
        startService({});
    }

    void startService(const LocalServiceProcessArgs &args)
    {
        // The old process has to go before the new one is made; the assignment alone would
        // construct the second while the first still ran.
        _service.reset();
        _service = std::make_unique<LocalServiceProcess>(args);
        // A failed assertion leaves only this function, but a fatal failure during SetUp also
        // makes the framework skip the test body.
        ASSERT_TRUE(_service->isRunning()) << _service->errorText().toStdString();
        QorSharedPreferences preferences;
        preferences.saveBaseEnv(_service->baseAddress(), QString(), QorServers::localhost);
        // Tests that pass an empty location depend on this value: their requests go to
        // "/locations/loc-harbor-rotterdam/...".
        preferences.changeLocation(QString::fromLatin1(rotterdam));
        AuthV1 auth;
        _token = await(auth.startSession(u"demo@orvane.test"_s, u"demo-password"_s));
        ASSERT_FALSE(_token.isEmpty());
        // Drops the sign-in request, so a test's own first request is at index 0.
        _service->clearReceivedRequests();
    }

    // The requests the service saw since the last clear, in order.
    [[nodiscard]] nlohmann::ordered_json requests() const { return _service->receivedRequests(); }
    // The JSON body a request carried.
    [[nodiscard]] static nlohmann::ordered_json body(const nlohmann::ordered_json &request)
    {
        // The record holds the body as text inside the JSON, so it needs a parse of its own; a
        // request whose body is not JSON makes this throw.
        return nlohmann::ordered_json::parse(request.at("body").get<std::string>());
    }
    // The target is the path with its query. The "?" is there even when the query is empty, which
    // is why the expected values end in it, as in "/me?".
    [[nodiscard]] static std::string target(const nlohmann::ordered_json &request)
    {
        return request.at("target").get<std::string>();
    }

    // Declared before _service and therefore destroyed after it: the process ends before the
    // folder with its files is removed.
    QTemporaryDir _folder;
    std::unique_ptr<LocalServiceProcess> _service;
    // Set by startService. It stays filled when a test later stops the service.
    QString _token;
};

TEST_F(ResourceClients, SignInProfileAndSignOut)
{
    AuthV1 auth;
    EXPECT_THROW(
        (void)await(auth.startSession(u"demo@orvane.test"_s, u"wrong"_s)), BadApiResponseException);
    // The refused sign-in was recorded too; without this the profile request would be the second
    // entry.
    _service->clearReceivedRequests();

    const UserProfile profile = await(auth.fetchProfile(_token));
    EXPECT_EQ(profile.id(), u"usr-demo"_s);
    EXPECT_EQ(profile.defaultLocation(), QString::fromLatin1(rotterdam));
    // Each call returns everything since the last clear, so after the sign-out the list has two
    // entries and the new one is at index 1.
    auto seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(target(seen[0]), "/me?");
    EXPECT_EQ(seen[0]["headers"]["token"], _token.toStdString());

    await(auth.endSession(_token));
    seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1]["method"], "POST");
    EXPECT_EQ(target(seen[1]), "/logout?");
    EXPECT_EQ(seen[1]["headers"]["token"], _token.toStdString());

    // Signed out: the token no longer opens the profile.
    EXPECT_THROW((void)await(auth.fetchProfile(_token)), std::exception);
}

// The address travels in the JSON body and the query stays empty.
TEST_F(ResourceClients, PasswordResetSendsTheAddress)
{
    AuthV1 auth;
    await(auth.resetPassword(u"demo@orvane.test"_s));
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(target(seen[0]), "/password/reset/request?");
    EXPECT_EQ(body(seen[0])["email"], "demo@orvane.test");
}

TEST_F(ResourceClients, ItemsFollowTheCurrentOrTheGivenLocation)
{
    ItemsV1 items(_token);
    // An empty location means the current one from the preferences, here Rotterdam with 4 items;
    // the call below names Venlo and gets that location's 2.
    const PaginatedList<Item> current = await(items.fetchPaginated(QString(), {}));
    EXPECT_EQ(current.total, 4);
    EXPECT_EQ(current.items.size(), 4);
    const PaginatedList<Item> other = await(items.fetchPaginated(QString::fromLatin1(venlo), {}));
    EXPECT_EQ(other.total, 2);
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(target(seen[0]), "/locations/loc-harbor-rotterdam/items?");
    EXPECT_EQ(target(seen[1]), "/locations/loc-harbor-venlo/items?");
}

TEST_F(ResourceClients, RelationsReadAndPublish)
{
    RelationsV1 relations(_token);
    const PaginatedList<Relation> page = await(relations.fetchPaginated(QString(), {}));
    // The demo location's three partners and its own company.
    EXPECT_EQ(page.total, 4);
    EXPECT_EQ(page.items.first().id(), u"rel-greenfield"_s);

    // The company name is sent as the top-level "name" of the body, yet it is read back through
    // company(). A filled id together with isNew() being false shows that the result comes from
    // the service's reply.
    const Relation published
        = await(relations.publish(Relation::fromWhatever(u"Acme"_s, u"Depot"_s)));
    EXPECT_FALSE(published.id().isEmpty());
    EXPECT_FALSE(published.isNew());
    EXPECT_EQ(published.company().name(), u"Acme"_s);
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(target(seen[1]), "/locations/loc-harbor-rotterdam/relations/unregistered?");
    EXPECT_EQ(body(seen[1])["name"], "Acme");

    // An update keeps the id; a different one would mean that a second relation had been made.
    const Relation updated = await(relations.update(published));
    EXPECT_EQ(updated.id(), published.id());
}

// A collection of 2,500 core items: three pages of 1000, then the stand-in fails the third page.
class PagedCollections : public ResourceClients
{
protected:
    // Repeats the folder steps instead of calling the base version, which would start a service
    // with the default data first. The data file must be complete before startService runs.
    void SetUp() override
    {
        ASSERT_TRUE(_folder.isValid());
        QorSharedPreferences::setStorageDirectory(_folder.path());
        std::ifstream demo(ORVANE_DEMO_DATA);
        nlohmann::ordered_json data = nlohmann::ordered_json::parse(demo);
        nlohmann::ordered_json coreItems = nlohmann::ordered_json::array();
        for (int i = 0; i < 2500; ++i)
            coreItems.push_back(
                {{"_id", "ci-" + std::to_string(i)}, {"name", "Item " + std::to_string(i)}});
        // Only this collection is replaced; the rest of the demo data stays as it was.
        data["coreItems"] = coreItems;
        const QString path = _folder.filePath(u"many.json"_s);
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the service opens it. A named stream would still be open at
        // that point.
        std::ofstream(path.toStdString()) << data.dump();
        startService({.dataFile = path});
    }
};

TEST_F(PagedCollections, BatchedFetchTakesThreePages)
{
    CoreItemsV1 coreItems(_token);
    QueryMap query;
    // With 1000 items a page, 2500 items need offsets 0, 1000 and 2000. The last page brings 500,
    // and no fourth request may follow. The last id, "ci-2499", shows that the pages were joined
    // in order.
    const QList<CoreItem> all = await(coreItems.fetchBatched(query));
    EXPECT_EQ(all.size(), 2500);
    EXPECT_EQ(all.last().id(), u"ci-2499"_s);
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(target(seen[0]), "/coreItems?_offset=0&_count=1000");
    EXPECT_EQ(target(seen[1]), "/coreItems?_offset=1000&_count=1000");
    EXPECT_EQ(target(seen[2]), "/coreItems?_offset=2000&_count=1000");
    // The caller's query holds the last page's paging.
    ASSERT_EQ(query.size(), 2);
    // Entry 0 is the offset. Its value was replaced for each page, so two entries remain after
    // three requests. std::get throws if the value is held as another type than QString.
    EXPECT_EQ(std::get<QString>(query[0].second), u"2000"_s);
}

TEST_F(PagedCollections, AFailingPageKeepsThePagesBeforeIt)
{
    // The skip lets two matching requests through, so offset 2000 fails and 2 x 1000 items are
    // left.
    ASSERT_TRUE(_service->setNextFailure({{"status", 500}, {"path", "/coreItems"}, {"skip", 2}}));
    CoreItemsV1 coreItems(_token);
    QueryMap query;
    EXPECT_EQ(await(coreItems.fetchBatched(query)).size(), 2000);
}

TEST_F(PagedCollections, AFailingFirstPageIsRaisedNotTakenForAnEmptyCollection)
{
    // Nothing fetched: an empty list would read as "nothing there" (no relations, no items)
    // while the server was unreachable or too slow.
    ASSERT_TRUE(_service->setNextFailure({{"status", 500}, {"path", "/coreItems"}}));
    // No skip is set this time, so the failure meets offset 0, where there are no earlier pages to
    // return.
    CoreItemsV1 coreItems(_token);
    QueryMap query;
    EXPECT_THROW((void)await(coreItems.fetchBatched(query)), BadApiResponseException);
}

TEST_F(ResourceClients, APageWithoutTotalIsABadResponse)
{
    // The status is a success and "items" is present, so only the absent total can make the client
    // reject the reply.
    ASSERT_TRUE(_service->setNextFailure(
        {{"status", 200}, {"body", {{"items", nlohmann::ordered_json::array()}}}}));
    CoreItemsV1 coreItems(_token);
    try {
        (void)await(coreItems.fetchPaginated({}));
        // Without this, a call that returned normally would let the test pass.
        ADD_FAILURE() << "no exception";
    } catch (const BadApiResponseException &error) {
        // The message is a pointer, so this has to stop the test before the next line follows it.
        // Here the message exists but is empty, which is different from having none.
        ASSERT_NE(error.message(), nullptr);
        EXPECT_TRUE(error.message()->isEmpty());
    }
}

// Five calls make five requests in this order: list, fetch by id, publish, execute, remove. The
// indexes at the end rely on that order.
TEST_F(ResourceClients, ShipmentsRoundTrip)
{
    ShipmentsV1 shipments(_token);
    const PaginatedList<Transaction> page
        = await(shipments.fetchPaginatedTransactions(QString(), {}));
    EXPECT_EQ(page.total, 4);
    const Transaction first = await(shipments.fetchById(QString(), u"shp-1001"_s));
    EXPECT_EQ(first.id(), u"shp-1001"_s);

    const Transaction made = await(
        shipments.publish(QString(), Transaction::createNew(TransactionTypes::outboundShipment)));
    EXPECT_FALSE(made.isNew());
    EXPECT_EQ(made.type(), TransactionTypes::outboundShipment);

    // No location is passed, and the request still goes to the current one. The action name
    // becomes the last path segment, after the id.
    const Transaction moved = await(shipments.execute(u"transit"_s, made.id()));
    EXPECT_EQ(moved.status(), TransactionStatuses::inTransit);
    const Transaction removed = await(shipments.remove(QString(), made.id()));
    EXPECT_EQ(removed.id(), made.id());

    const auto seen = requests();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(target(seen[2]), "/locations/loc-harbor-rotterdam/shipments?");
    EXPECT_EQ(seen[2]["headers"]["content-type"], "application/json");
    EXPECT_EQ(target(seen[3]),
        "/locations/loc-harbor-rotterdam/shipments/" + made.id().toStdString() + "/transit?");
    EXPECT_EQ(seen[4]["method"], "DELETE");
}

TEST_F(ResourceClients, UnknownActionsAndPathIdsAreSafe)
{
    ShipmentsV1 shipments(_token);
    // An action the client does not know is refused before anything is sent, so the request list
    // stays empty.
    EXPECT_THROW(
        (void)await(shipments.execute(u"decline"_s, u"shp-1001"_s)), ApiNotImplementedException);
    EXPECT_TRUE(requests().empty());

    // An id cannot leave its path segment or start a query.
    EXPECT_THROW((void)await(shipments.fetchById(QString(), u"x y?z"_s)), BadApiResponseException);
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    // The space becomes %20 and the "?" of the id becomes %3F, so only the final "?" starts the
    // query.
    EXPECT_EQ(target(seen[0]), "/locations/loc-harbor-rotterdam/shipments/x%20y%3Fz?");
}

TEST_F(ResourceClients, AProfileFarLargerThanAnyProfileIsRefused)
{
    // Well under the client's bound for a page, far over what one profile can hold.
    nlohmann::ordered_json profile = {{"_id", "usr-1"}, {"padding", std::string(3'000'000, 'x')}};
    ASSERT_TRUE(_service->setNextFailure({{"status", 200}, {"body", profile}, {"path", "/me"}}));
    AuthV1 auth;
    try {
        (void)await(auth.fetchProfile(_token));
        FAIL() << "a 3 MB profile was read";
    } catch (const BadApiResponseException &error) {
        // Other bad replies raise the same exception type, so the text is checked to show that the
        // size was the reason.
        EXPECT_NE(std::string(error.what()).find("larger than"), std::string::npos) << error.what();
    }
}

TEST_F(ResourceClients, TemplatesAndPushTokens)
{
    TemplatesV1 templates(_token);
    const Template stored = await(templates.publish(QString(), Template::placeholder()));
    EXPECT_TRUE(stored.isNotEmpty());
    TokensV1 tokens(_token);
    // The token is part of the path, so its space is encoded as %20 just as in an id.
    EXPECT_TRUE(await(tokens.remove(u"push token"_s)));
    const auto seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(target(seen[0]), "/locations/loc-harbor-rotterdam/shipments/templates?");
    EXPECT_EQ(target(seen[1]), "/tokens/push%20token?");
}

// One row of the fault table: what the service is told to do to the next request, and which error
// must come out of the client.
struct FaultCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    nlohmann::ordered_json failure;
    // Which error reaches the caller of a resource client.
    enum class Kind { badResponse, format, transport } kind;
};

class ResourceClientFaults : public ResourceClients, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(ResourceClientFaults, ReachTheCallerAsTheirKind)
{
    // A silent server must fail the request quickly; the limits are restored however the
    // test ends.
    struct ShortTimeout
    {
        // Initialised before the constructor's body runs, so it holds the limits from before the
        // change.
        HttpClientLimits saved = CustomHttpClient::limits();
        ShortTimeout()
        {
            HttpClientLimits limits = saved;
            // Far below the 3000 ms delay of the "silent" case, which therefore ends in a timeout
            // before the reply is due.
            limits.transferTimeout = std::chrono::milliseconds(300);
            CustomHttpClient::setLimits(limits);
        }
        // The limits are static and outlive this test; left at 300 ms they would also apply to
        // later tests in the process.
        ~ShortTimeout() { CustomHttpClient::setLimits(saved); }
    } shortTimeout;
    // Set after SetUp has signed in, so the fault hits the item request and not the sign-in.
    ASSERT_TRUE(_service->setNextFailure(GetParam().failure));
    ItemsV1 items(_token);
    try {
        (void)await(items.fetchPaginated(QString(), {}));
        ADD_FAILURE() << "no error";
    } catch (const BadApiResponseException &) {
        // Catching an expected type is not enough: it must be the one this row names, so a
        // "dropped" case that ends here fails.
        EXPECT_EQ(GetParam().kind, FaultCase::Kind::badResponse);
    } catch (const ResponseFormatException &) {
        EXPECT_EQ(GetParam().kind, FaultCase::Kind::format);
    } catch (const HttpTransportException &) {
        EXPECT_EQ(GetParam().kind, FaultCase::Kind::transport);
    }
}

// Error statuses must give badResponse, a body that cannot be parsed gives format, and a lost or
// late reply gives transport. The function at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(Faults, ResourceClientFaults,
    ::testing::Values(FaultCase {"status400", {{"status", 400}}, FaultCase::Kind::badResponse},
        FaultCase {"status404", {{"status", 404}}, FaultCase::Kind::badResponse},
        FaultCase {"status500", {{"status", 500}}, FaultCase::Kind::badResponse},
        FaultCase {"malformed", {{"malformedBody", true}}, FaultCase::Kind::format},
        FaultCase {"dropped", {{"dropConnection", true}}, FaultCase::Kind::transport},
        FaultCase {"silent", {{"delayMs", 3000}}, FaultCase::Kind::transport}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResourceClients, AServerThatIsGoneIsATransportError)
{
    // The token and the saved address remain, so the client still tries the old address, where
    // nothing listens any more.
    _service.reset();
    ItemsV1 items(_token);
    try {
        (void)await(items.fetchPaginated(QString(), {}));
        ADD_FAILURE() << "no error";
    } catch (const HttpTransportException &error) {
        // Transport errors share one type; the reason tells a refused connection from the others.
        EXPECT_EQ(error.reason(), HttpTransportException::Reason::connectionRefused);
    }
}

} // namespace
