// The application's data cache against the local stand-in of the service.
#include <data_model/orvane_data_model.h>

#include <local_service_test/signed_in_service_test.h>
#include <qor_constants/qor_constants.h>
#include <qor_exceptions/exceptions.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// Rotterdam's load gives four relations and four items, Venlo's two of each, so a list's size
// shows which load stored it.
const QString rotterdam = u"loc-harbor-rotterdam"_s;
const QString venlo = u"loc-harbor-venlo"_s;

// Each test makes its own OrvaneDataModel, so the cached lists, the load number and the chain of
// saves start afresh, while the service and the token come from the base fixture.
class DataModel : public SignedInServiceTest
{
protected:

    // Gives each logged request as "METHOD path" in the order of the log, such as "GET
    // /coreItems". Bodies are left out, so a test that cares about the content must look at the
    // cache instead.
    [[nodiscard]] std::vector<std::string> requestLines() const
    {
        std::vector<std::string> lines;
        for (const auto &request : _service->receivedRequests()) {
            const std::string path = request.at("path").get<std::string>();
            lines.push_back(request.at("method").get<std::string>() + " " + path);
        }
        return lines;
    }

    // Keeps the cache's order, so comparing two of these lists also notices a relation that moved.
    [[nodiscard]] static QStringList relationIds(const OrvaneDataModel &model)
    {
        QStringList ids;
        for (const Relation &relation : model.getRelations(true))
            ids.append(relation.id());
        return ids;
    }

    // A relation of the cache whose company has a location the user just added.
    [[nodiscard]] static Relation withAddedLocation(const Relation &relation, const QString &name)
    {
        QList<Location> locations = relation.company().locations();
        // The save path recognises an added location by "new" in its id and compares its name with
        // the cached ones; the relation keeps its own id and is therefore still found in the
        // cache.
        locations.append(Location::createNew({.name = name}));
        return Relation::withChanges(relation, Company::withChanges(relation.company(), locations));
    }

    [[nodiscard]] static Relation cached(const OrvaneDataModel &model, const QString &id)
    {
        for (const Relation &relation : model.getRelations(true)) {
            if (relation.id() == id)
                return relation;
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and the test runs on with the placeholder.
        ADD_FAILURE() << "no cached relation " << id.toStdString();
        return Relation::placeholder();
    }
};

TEST_F(DataModel, LoadsRelationsThenItemsThenCoreItems)
{
    OrvaneDataModel model;
    await(model.loadingData()); // nothing loading yet: completes at once

    await(model.initAppData(rotterdam, _token));

    const auto lines = requestLines();
    // Must stop the test when it fails, because the next lines index the list.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "GET /locations/loc-harbor-rotterdam/relations");
    EXPECT_EQ(lines[1], "GET /locations/loc-harbor-rotterdam/items");
    EXPECT_EQ(lines[2], "GET /coreItems");
    EXPECT_EQ(model.getRelations(true).size(), 4);
    EXPECT_EQ(model.getItems().size(), 4);
    EXPECT_EQ(model.getCoreItems().size(), 4);
    EXPECT_EQ(model.sessionToken(), _token);
    EXPECT_EQ(model.locationId(), rotterdam);
    await(model.loadingData());
}

TEST_F(DataModel, StartUpWaitsForTheLoadItStarted)
{
    OrvaneDataModel model;
    // The delay sits on the last of the three fetches. The lists are stored only after it, so a
    // loadingData that returned too early would find no core items.
    ASSERT_TRUE(_service->setNextFailure({{"delayMs", 300}, {"path", "/coreItems"}}));

    // Start-up starts the load without waiting and then waits on loadingData.
    auto load = model.initAppData(rotterdam, _token);
    await(model.loadingData());
    EXPECT_EQ(model.getCoreItems().size(), 4);
    // The task is awaited as well, so that the load has ended before the model goes and an error
    // in it would fail the test.
    await(std::move(load));
}

TEST_F(DataModel, AFailedFetchFailsTheLoadAndLeavesTheListsAsTheyWere)
{
    OrvaneDataModel model;
    await(model.initAppData(rotterdam, _token));
    const QStringList before = relationIds(model);
    const qsizetype itemsBefore = model.getItems().size();
    // Items are the second of the three fetches: Venlo's relations have already arrived but are
    // held only in a local variable of the load, and the core items are not asked for.
    ASSERT_TRUE(_service->setNextFailure(
        {{"status", 500}, {"path", "/locations/loc-harbor-venlo/items"}}));

    // No items fetched is not "no items": whoever waits on the load hears of the failure.
    auto load = model.reloadAppData(venlo);
    // One failure is heard twice: through the Completion that loadingData waits on, and through
    // the rethrow that ends the load's own task.
    EXPECT_THROW(await(model.loadingData()), APIException);
    EXPECT_THROW(await(std::move(load)), APIException);

    // Venlo's relations came before the failure, but are not put beside Rotterdam's items.
    EXPECT_EQ(relationIds(model), before);
    EXPECT_EQ(model.getItems().size(), itemsBefore);
    // These are the four of the first load, since the failed one never reached its core items.
    EXPECT_EQ(model.getCoreItems().size(), 4);
}

TEST_F(DataModel, ALoadThatCannotRunCompletesWithItsError)
{
    // A location change before sign-in: whoever waits on the load hears why it failed.
    OrvaneDataModel model;
    // The missing client throws inside the coroutine, so this call returns normally and the task
    // holds the exception until it is awaited. The load has set its Completion by then, which is
    // why loadingData sees the error too.
    auto load = model.reloadAppData(rotterdam);
    EXPECT_THROW(await(model.loadingData()), std::logic_error);
    EXPECT_THROW(await(std::move(load)), std::logic_error);
}

TEST_F(DataModel, TheNewestOfTwoOverlappingLoadsWins)
{
    OrvaneDataModel model;
    await(model.initAppData(rotterdam, _token));
    // Emptied so that the lists checked at the end can only come from the two overlapping loads.
    model.setRelations({});
    model.setItems({});
    // The first location's relations come late, after the second load has finished.
    ASSERT_TRUE(_service->setNextFailure(
        {{"delayMs", 800}, {"path", "/locations/loc-harbor-rotterdam/relations"}}));

    // initAppData was load 1, so this is load 2 and the wait below begins on it; the Venlo load
    // then becomes 3. When load 2 ends, the waiter sees that 2 is no longer the newest number and
    // goes on to wait for load 3.
    auto first = model.reloadAppData(rotterdam);
    auto waiting = model.loadingData();
    auto second = model.reloadAppData(venlo);
    await(std::move(second));
    await(std::move(waiting));
    // Awaited last, so the late Rotterdam answer has been handled before the checks. Load 2 then
    // finds the newest number to be 3 and returns without storing its relations.
    await(std::move(first));

    EXPECT_EQ(model.locationId(), venlo);
    EXPECT_EQ(relationIds(model),
        (QStringList{u"rel-greenfield-venlo"_s, u"rel-harbor-own-venlo"_s}));
    EXPECT_EQ(model.getItems().size(), 2);
}

TEST_F(DataModel, ARelationOfAnUnknownCompanyIsAddedAndTheAnswerCached)
{
    OrvaneDataModel model;
    await(model.initAppData(rotterdam, _token));
    // Drops the three GET requests of the load, so the log holds only what the save sends.
    _service->clearReceivedRequests();

    const Relation typed = Relation::fromWhatever(u"Fresh Fields"_s, u"Fresh Depot"_s);
    await(model.persistRelation(typed));

    EXPECT_EQ(requestLines(),
        std::vector<std::string>{"POST /locations/loc-harbor-rotterdam/relations/unregistered"});
    const QList<Relation> all = model.getRelations(true);
    ASSERT_EQ(all.size(), 5);
    // What is cached is the service's answer, with an id given by the service, and not the object
    // that was typed.
    EXPECT_FALSE(all.last().isSameObject(typed));
    EXPECT_TRUE(all.last().id().startsWith(u"rel-"_s));
    EXPECT_EQ(all.last().company().name(), u"Fresh Fields"_s);
}

TEST_F(DataModel, ANewRelationIsAlwaysAdded)
{
    OrvaneDataModel model;
    await(model.initAppData(rotterdam, _token));
    _service->clearReceivedRequests();

    const Relation known = cached(model, u"rel-greenfield"_s);
    // The company name matches a cached relation, so the search by name does find one. Only the
    // "new_relation_" id sends this save to the add request, hence the check of that id below.
    const Relation typed = Relation::fromWhatever(known.company().name(), u"Second site"_s);
    ASSERT_TRUE(typed.id().contains(u"new_relation_"_s));
    await(model.persistRelation(typed));

    EXPECT_EQ(requestLines(),
        std::vector<std::string>{"POST /locations/loc-harbor-rotterdam/relations/unregistered"});
    // Four loaded and one added: the relation of the same company name was not replaced.
    EXPECT_EQ(model.getRelations(true).size(), 5);
}

TEST_F(DataModel, AKnownRelationIsOnlyCachedUnlessItGainedANewlyNamedLocation)
{
    OrvaneDataModel model;
    await(model.initAppData(rotterdam, _token));
    _service->clearReceivedRequests();
    const Relation known = cached(model, u"rel-greenfield"_s);

    // No added location.
    await(model.persistRelation(known));
    // An added location named like one the company has.
    const Relation sameName = withAddedLocation(known, u"Greenfield Delft"_s);
    await(model.persistRelation(sameName));
    // Covers both saves above: neither had a location to add, so each went straight to the cache.
    EXPECT_TRUE(requestLines().empty());
    // The given object itself takes the place of the old entry, at the same index.
    EXPECT_TRUE(model.getRelations(true).at(0).isSameObject(sameName));

    // An added location of a new name: the cached relation is updated on the server.
    await(model.persistRelation(withAddedLocation(known, u"Greenfield Westland"_s)));
    EXPECT_EQ(requestLines(),
        std::vector<std::string>{
            "PUT /locations/loc-harbor-rotterdam/relations/unregistered/rel-greenfield"});
    // The answer replaces the entry with its id, so neither the number of relations nor their
    // order changes.
    EXPECT_EQ(relationIds(model),
        (QStringList{
            u"rel-greenfield"_s, u"rel-northway"_s, u"rel-crust"_s, u"rel-harbor-own"_s}));
}

TEST_F(DataModel, OverlappingSavesRunOneAfterAnother)
{
    OrvaneDataModel model;
    await(model.initAppData(rotterdam, _token));
    _service->clearReceivedRequests();
    // The first save's answer is slow; the second must not go out before it has come.
    ASSERT_TRUE(_service->setNextFailure({{"delayMs", 1500}}));

    auto first = model.persistRelation(Relation::fromWhatever(u"Early Co"_s, u"Yard"_s));
    // Takes the first call's Completion as the one to wait for, so it sends nothing until the
    // first save has ended.
    auto second = model.persistRelation(Relation::fromWhatever(u"Late Co"_s, u"Yard"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestLines().size() == 1; }, 5000));
    // The first answer takes 1500 ms, so 400 ms after its request it is still outstanding; a
    // second save that did not wait would show up in the log by now.
    QTest::qWait(400);
    EXPECT_EQ(requestLines().size(), 1u);

    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(requestLines().size(), 2u);
    const QList<Relation> all = model.getRelations(true);
    // Four loaded plus two saved; indexes 4 and 5 then show that the answers were cached in the
    // order of the calls.
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(all.at(4).company().name(), u"Early Co"_s);
    EXPECT_EQ(all.at(5).company().name(), u"Late Co"_s);
}

TEST_F(DataModel, CompaniesSharingANameAreToldApartByTheRelationId)
{
    OrvaneDataModel model;
    await(model.initAppData(rotterdam, _token));
    _service->clearReceivedRequests();

    // The second relation's company carries the first one's name.
    const Relation second = cached(model, u"rel-northway"_s);
    // Matching by name would stop at rel-greenfield, which comes first in the cache, and the
    // update would go to the wrong relation.
    const Company renamed = Company::withChanges(second.company(), second.company().locations(),
        {.name = cached(model, u"rel-greenfield"_s).company().name()});
    // The added location is what makes the save send a request; without it the relation would only
    // be cached and there would be no path to check.
    await(model.persistRelation(
        withAddedLocation(Relation::withChanges(second, renamed), u"Northway Yard"_s)));

    EXPECT_EQ(requestLines(),
        std::vector<std::string>{
            "PUT /locations/loc-harbor-rotterdam/relations/unregistered/rel-northway"});
}

TEST_F(DataModel, AFailedSaveLeavesTheCache)
{
    OrvaneDataModel model;
    await(model.initAppData(rotterdam, _token));
    ASSERT_TRUE(_service->setNextFailure({{"status", 500}}));

    EXPECT_THROW(await(model.persistRelation(Relation::fromWhatever(u"Late Co"_s, u"Yard"_s))),
        APIException);
    // The cache is changed only after the service has answered, so the exception leaves the four
    // loaded relations.
    EXPECT_EQ(model.getRelations(true).size(), 4);
}

} // namespace
