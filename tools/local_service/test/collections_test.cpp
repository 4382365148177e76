/*
 * Checks over real HTTP how the service pages its collections, keeps locations apart, refuses bad
 * paging, and creates and updates unregistered relations. LargeCollections runs on a generated
 * fixture that needs three pages of 1000, while Collections runs on the service's default data.
 * Many replies go through the client's own readers, such as Relation::fromJson, so a change to the
 * shape of a record shows up here as well. Each test starts its own service, so records added by
 * one do not alter the totals another expects.
 */
#include "local_service_test_base.h"

#include <qor_entities/company.h>
#include <qor_entities/core_item.h>
#include <qor_entities/item.h>
#include <qor_entities/location.h>
#include <qor_entities/relation.h>
#include <qor_entities/transaction.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <set>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

/// One location holding 2,500 items and relations, and 2,500 core items.
Json largeFixture()
{
    Json fixture = Json::object();
    fixture["companies"]
        = Json::array({{{"_id", "cmp-big"}, {"name", "Big"}, {"locations", {"loc-big"}}}});
    fixture["locations"]
        = Json::array({{{"_id", "loc-big"}, {"name", "Big"}, {"company", "cmp-big"}}});
    // The store accepts its placeholder token as the session of the first user, and send() uses
    // that token by default, so the fixture needs a user.
    fixture["users"] = Json::array({{{"email", "big@orvane.test"}, {"password", "big"}}});
    Json items = Json::array();
    Json relations = Json::array();
    Json coreItems = Json::array();
    for (int i = 0; i < 2500; ++i) {
        // Starting at 10000 gives every number five digits, up to 12499, so text order equals
        // numeric order. The sorting check relies on this: counted from 0, "itm-10" would come
        // before "itm-9".
        const std::string number = std::to_string(10000 + i);
        coreItems.push_back({{"_id", "ci-" + number}, {"name", "Core " + number}});
        items.push_back(
            {{"_id", "itm-" + number}, {"coreItem", "ci-" + number}, {"name", "Item " + number}});
        // All relations name the same company on purpose or not, they differ by id alone, so each
        // must be listed as a record of its own.
        relations.push_back({{"_id", "rel-" + number}, {"relatedCompany", "cmp-big"},
            {"relatedLocations", Json::array()}});
    }
    fixture["coreItems"] = std::move(coreItems);
    fixture["locationData"]["loc-big"]["items"] = std::move(items);
    fixture["locationData"]["loc-big"]["relations"] = std::move(relations);
    return fixture;
}

// The parameter is the path of a collection, so one test body covers all the paths listed in the
// instantiation below.
class LargeCollections : public LocalServiceTest, public ::testing::WithParamInterface<const char *>
{
protected:
    LocalServiceProcessArgs serviceArgs() const override { return {.dataFile = _dataFile}; }
    void SetUp() override
    {
        // The file must be written before the base SetUp runs, because that calls serviceArgs(),
        // which reads _dataFile. In the other order the service would start with an empty path.
        _dataFile = writeFixture(largeFixture());
        LocalServiceTest::SetUp();
    }

private:
    QString _dataFile;
};

TEST_P(LargeCollections, PagesHonourOffsetAndCountAndTellTheTrueTotal)
{
    // Gathers the ids of all three pages in the order received, so that gaps, overlaps and order
    // can be judged across the page borders.
    std::vector<std::string> ids;
    for (int page = 0; page < 3; ++page) {
        const std::string target
            = std::string(GetParam()) + "?_offset=" + std::to_string(page * 1000) + "&_count=1000";
        const ServiceReply reply = send("GET", target);
        ASSERT_EQ(reply.status, 200) << target << ": " << reply.text;
        EXPECT_EQ(reply.body["total"], 2500);
        // Offsets 0 and 1000 give full pages; offset 2000 leaves 2500 - 2000 = 500 records.
        EXPECT_EQ(reply.body["items"].size(), page < 2 ? 1000u : 500u);
        for (const Json &record : reply.body["items"])
            ids.push_back(record["_id"].get<std::string>());
    }
    ASSERT_EQ(ids.size(), 2500u);
    // The set drops duplicates, so a record repeated on two pages shows here even when another is
    // missing and the plain count still comes to 2500.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 2500u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));

    // Offset 2500 is the first position past the end: the page is empty, yet the total is still
    // told.
    const ServiceReply beyond = send("GET", std::string(GetParam()) + "?_offset=2500&_count=1000");
    EXPECT_EQ(beyond.body["items"].size(), 0u);
    EXPECT_EQ(beyond.body["total"], 2500);
    // Without a count the page is small; a count beyond a page is cut to one.
    EXPECT_EQ(send("GET", GetParam()).body["items"].size(), 50u);
    EXPECT_EQ(send("GET", std::string(GetParam()) + "?_count=5000").body["items"].size(), 1000u);
}

// A path added here must lead to 2500 records of largeFixture() whose ids sort in the order they
// are stored, or the checks above fail.
INSTANTIATE_TEST_SUITE_P(Paths, LargeCollections,
    ::testing::Values("/coreItems", "/locations/loc-big/items", "/locations/loc-big/relations"),
    qor_test::TextName());

// Leaves serviceArgs() as the base gives it, so no data file is named and the counts and ids below
// are those of the default data.
class Collections : public LocalServiceTest
{
};

TEST_F(Collections, KeepEachLocationsRecordsApart)
{
    // Uses EXPECT for the status because ASSERT returns without a value, which a lambda returning
    // a vector does not allow.
    const auto ids = [&](const std::string &target) {
        std::vector<std::string> result;
        const ServiceReply reply = send("GET", target);
        EXPECT_EQ(reply.status, 200) << target << ": " << reply.text;
        for (const Json &record : reply.body["items"])
            result.push_back(record["_id"].get<std::string>());
        return result;
    };
    EXPECT_EQ(ids(std::string(rotterdam) + "/items").size(), 4u);
    // Compares whole vectors, so the order of the records counts as well as their ids.
    EXPECT_EQ(ids(std::string(venlo) + "/items"),
        (std::vector<std::string> {"itm-pallet-venlo", "itm-crate-venlo"}));
    EXPECT_EQ(ids(std::string(venlo) + "/relations"),
        (std::vector<std::string> {"rel-greenfield-venlo", "rel-harbor-own-venlo"}));
    EXPECT_EQ(ids(std::string(venlo) + "/shipments"), std::vector<std::string> {"shp-2001"});
    // A known location that holds nothing answers an empty page.
    EXPECT_EQ(ids("/locations/loc-northway-depot/items"), std::vector<std::string> {});

    // Before the client knows its location it sends an empty segment.
    for (const char *target : {"/locations//items?", "/locations/loc-unknown/relations",
             "/locations//shipments?_offset=0"}) {
        // An empty location id is handled like an unknown one: the answer is 404, unlike the empty
        // page of a known location with no records.
        const ServiceReply reply = send("GET", target);
        EXPECT_EQ(reply.status, 404) << target;
        EXPECT_EQ(reply.body["name"], "NotFound") << target;
    }
}

TEST_F(Collections, DemoRecordsAreReadByTheClientsReaders)
{
    // Returns the list by value, since the reply it comes from ends with the call; the range-for
    // loops below keep the returned list alive while they run.
    const auto records = [&](const std::string &target) {
        const ServiceReply reply = send("GET", target);
        EXPECT_EQ(reply.status, 200) << target << ": " << reply.text;
        return reply.body["items"];
    };
    // Has to exist before the first record is read. A reader that only logs a complaint and
    // carries on would pass the field checks, but its message fails the last check of this test.
    const LogCapture capture;
    for (const Json &record : records("/coreItems?_offset=0&_count=1000"))
        EXPECT_FALSE(CoreItem::fromJson(record).name().isEmpty()) << record.dump();
    // The elements are plain character pointers; making each a std::string is what lets + join it
    // to the literals below.
    for (const std::string location : {rotterdam, venlo}) {
        for (const Json &record : records(location + "/items?_offset=0&_count=1000"))
            EXPECT_FALSE(Item::fromJson(record).name().isEmpty()) << record.dump();
        for (const Json &record : records(location + "/relations?_offset=0&_count=1000")) {
            const Relation relation = Relation::fromJson(record);
            // Every location of a partner is offered as sender or receiver, by name.
            ASSERT_FALSE(relation.company().locations().isEmpty()) << record.dump();
            // first() needs a list that is not empty, which the ASSERT before it ensures.
            EXPECT_FALSE(relation.company().locations().first().name().isEmpty()) << record.dump();
            EXPECT_FALSE(relation.relatedLocations().isEmpty()) << record.dump();
        }
        // No count is given, so this reads the default page, at most 50 shipments.
        for (const Json &record : records(location + "/shipments?_offset=0")) {
            const Transaction shipment = Transaction::fromJson(record, ApiResources::shipment);
            EXPECT_FALSE(shipment.sender().company().name().isEmpty()) << record.dump();
            EXPECT_FALSE(shipment.receiver().location().name().isEmpty()) << record.dump();
            EXPECT_FALSE(shipment.content().isEmpty()) << record.dump();
        }
    }
    EXPECT_EQ(capture.messages(), QStringList());
}

TEST_F(Collections, RefusesPagingThatIsNoCount)
{
    // Covers a negative number, letters, an exponent, an empty value and a number too large for 32
    // bits. These are refused outright, whereas a well-formed count that is merely too high, such
    // as 5000, is cut to a page.
    for (const char *query :
        {"_offset=-1", "_count=abc", "_offset=1e3", "_count=", "_offset=99999999999"}) {
        // Appended in place: GCC 12 takes the chain of + on temporaries, inlined, for a copy
        // past the end of a string (-Warray-bounds).
        std::string path(rotterdam);
        path.append("/items?").append(query);
        const ServiceReply reply = send("GET", path);
        EXPECT_EQ(reply.status, 400) << query;
        EXPECT_EQ(reply.body["name"], "ValidationError") << query;
    }
}

TEST_F(Collections, UnregisteredRelationsArePublishedAndUpdatedInTheClientsForms)
{
    // Built from two names only, so this first partner is published without any address; the
    // second one below has the address fields.
    const Relation local = Relation::fromWhatever(u"Blue Fields"_s, u"Blue Fields Depot"_s);
    const ServiceReply created = send("POST", std::string(rotterdam) + "/relations/unregistered",
        placeholderToken, local.toPostData());
    ASSERT_EQ(created.status, 201) << created.text;
    const Relation published = Relation::fromJson(created.body);
    EXPECT_FALSE(published.id().isEmpty());
    EXPECT_FALSE(published.id().contains(u"new"_s));
    EXPECT_EQ(published.company().name(), u"Blue Fields"_s);
    ASSERT_EQ(published.company().locations().size(), 1);
    EXPECT_EQ(published.company().locations().first().name(), u"Blue Fields Depot"_s);

    // A partner typed with its address keeps it: the list reads it back as it was sent.
    const Relation typed = Relation::withChangedDetails(
        Relation::fromWhatever(u"Depot Zuid"_s, u"Depot Zuid"_s), u"Rotterdam"_s,
        u"depot@zuid.test"_s, std::nullopt, std::nullopt, u"3011 AB"_s, u"Loskade 9"_s);
    const ServiceReply withAddress = send("POST",
        std::string(rotterdam) + "/relations/unregistered", placeholderToken, typed.toPostData());
    ASSERT_EQ(withAddress.status, 201) << withAddress.text;
    // value() falls back to a default location when the list is empty, so a lost location fails
    // the comparisons below instead of reading past the end.
    const Location kept = Relation::fromJson(withAddress.body)
                              .company()
                              .locations()
                              .value(0, Location::placeholder());
    EXPECT_EQ(kept.name(), u"Depot Zuid"_s);
    EXPECT_EQ(kept.streetAddress(), u"Loskade 9"_s);
    EXPECT_EQ(kept.postcode(), u"3011 AB"_s);
    EXPECT_EQ(kept.city(), u"Rotterdam"_s);
    EXPECT_EQ(kept.email(), u"depot@zuid.test"_s);

    const ServiceReply listed
        = send("GET", std::string(rotterdam) + "/relations?_offset=0&_count=1000");
    // The demo's three partners, its own company and the two new ones.
    EXPECT_EQ(listed.body["total"], 6);
    // New relations go to the end of the list, so the one created last is at the back. The count
    // of 1000 keeps all six on one page.
    EXPECT_EQ(listed.body["items"].back()["_id"], withAddress.body["_id"]);
    EXPECT_EQ(listed.body["items"].back()["relatedCompany"]["locations"][0]["city"], "Rotterdam");

    // The update answers inside "data"; entries it names are kept, new ones are added.
    Json update = published.toJson();
    // The added entry has no id, while the one from the published relation carries its own. This
    // gives the update one entry to keep and one to create.
    update["relatedLocations"].push_back({{"location", "loc-crust-utrecht"}});
    const std::string path
        = std::string(rotterdam) + "/relations/unregistered/" + published.id().toStdString();
    const ServiceReply updated = send("PUT", path, placeholderToken, update);
    ASSERT_EQ(updated.status, 200) << updated.text;
    const Relation read = Relation::fromJson(updated.body["data"]);
    EXPECT_EQ(read.id(), published.id());
    ASSERT_EQ(read.relatedLocations().size(), 2);
    // The kept entry must come back first and under the same id; an update that rebuilt the list
    // with fresh ids would fail here.
    EXPECT_EQ(read.relatedLocations().first().id(), published.relatedLocations().first().id());
    EXPECT_EQ(read.relatedLocations().last().location(), u"loc-crust-utrecht"_s);

    // Sends the same body that was just accepted, so the 404 can only come from the unknown id.
    EXPECT_EQ(send("PUT", std::string(rotterdam) + "/relations/unregistered/rel-unknown",
                  placeholderToken, update)
                  .status,
        404);
    // In turn: an empty name, locations that are no list, a location name that is a number, an
    // address field that is a number, and a body that is no object.
    for (const char *body : {R"({"locations": [], "name": ""})",
             R"({"locations": {}, "name": "X"})", R"({"locations": [{"name": 3}], "name": "X"})",
             R"({"locations": [{"name": "Y", "city": 3}], "name": "X"})", R"([])"}) {
        const ServiceReply refused = sendText(
            "POST", std::string(rotterdam) + "/relations/unregistered", placeholderToken, body);
        EXPECT_EQ(refused.status, 400) << body;
    }
    // The path names a relation that exists, so the 400 comes from the numeric location in the
    // body and not from the id.
    EXPECT_EQ(sendText("PUT", path, placeholderToken, R"({"relatedLocations": [{"location": 1}]})")
                  .status,
        400);
}

} // namespace
