/*
 * Seeds shipments in bulk and then checks over HTTP that list queries, single reads, updates,
 * deletes and new records agree with the seed. Record i takes entry i modulo the list's length
 * from each of the dates, types and locations, so the expected answers follow from the index. The
 * seed call returns its ids in that same index order, and the tests compare them with the ids in
 * the order a query answers. A malformed seed must be refused as a whole, which shows as an empty
 * id list and no stored record.
 */
#include "local_service_test_base.h"

#include <qor_entities/transaction.h>
#include <qor_test_support/printers.h>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

class Seeding : public LocalServiceTest
{
protected:
    /// The ids of a shipment list query, in the order answered.
    std::vector<std::string> idsOf(const std::string &target)
    {
        const ServiceReply reply = send("GET", target);
        // The ASSERT macros need a function returning void, so a wrong status is only recorded
        // here and the ids are still read.
        EXPECT_EQ(reply.status, 200) << target << ": " << reply.text;
        std::vector<std::string> ids;
        for (const Json &record : reply.body["items"])
            ids.push_back(record["_id"].get<std::string>());
        return ids;
    }

    // Gives the seeded ids the same type as idsOf returns, so that the two compare directly and
    // print readably.
    static std::vector<std::string> toStd(const QStringList &ids)
    {
        std::vector<std::string> result;
        for (const QString &id : ids)
            result.push_back(id.toStdString());
        return result;
    }
};

TEST_F(Seeding, SpreadsShipmentsOverDatesTypesAndLocationsThatQueriesFind)
{
    // Lengths 3, 2 and 2: the date runs through its own cycle, type and location go together.
    const QStringList ids = service().seedShipments({{"count", 6},
        {"dates", {"2025-03-01", "02-03-2025", "2025-03-03"}}, {"types", {"INBOUND", "outbound"}},
        {"locations", {"loc-harbor-rotterdam", "loc-seeded-east"}},
        {"shipment",
            {{"number", "LOAD"},
                {"sender",
                    {{"company", "cmp-greenfield"}, {"location", "loc-greenfield-naaldwijk"}}},
                {"content",
                    Json::array(
                        {{{"item", {{"_id", "itm-pallet-rotterdam"}}}, {"quantity", 5}}})}}}});
    // The checks below index up to seeded[5], so a short list has to stop the test here.
    ASSERT_EQ(ids.size(), 6);
    const std::vector<std::string> seeded = toStd(ids);

    const std::string rotterdam = std::string(LocalServiceTest::rotterdam) + "/shipments";
    const std::string east = "/locations/loc-seeded-east/shipments";
    // Inbound at Rotterdam: i = 0, 2, 4 on the 1st, 3rd and 2nd day.
    EXPECT_EQ(idsOf(rotterdam + "?startDate=2025-03-01&endDate=2025-03-03&type=INBOUND"),
        (std::vector {seeded[0], seeded[2], seeded[4]}));
    EXPECT_EQ(idsOf(rotterdam + "?startDate=2025-03-02&endDate=2025-03-02&type=INBOUND"),
        std::vector {seeded[4]});
    // The only outbound record of the 2nd is i = 1, and it belongs to the other location, so
    // Rotterdam answers an empty list.
    EXPECT_EQ(idsOf(rotterdam + "?startDate=2025-03-02&endDate=2025-03-02&type=OUTBOUND"),
        std::vector<std::string> {});
    // Outbound from the location the seed made: i = 1, 3, 5.
    EXPECT_EQ(idsOf(east + "?startDate=2025-03-01&endDate=2025-03-03&type=OUTBOUND&_count=2"),
        (std::vector {seeded[1], seeded[3]}));
    // Each number is the seed's "LOAD" followed by "-" and the record's index, so this search
    // matches i = 5 alone.
    EXPECT_EQ(idsOf(east + "?startDate=2025-03-01&endDate=2025-03-03&_search=LOAD-5"),
        std::vector {seeded[5]});
    EXPECT_EQ(
        idsOf(east + "?startDate=2025-03-03&endDate=2025-03-01"), std::vector<std::string> {});

    // The client reads them, with the seeded location on its side and the other party given.
    const ServiceReply one = send("GET", east + "/" + seeded[1]);
    ASSERT_EQ(one.status, 200) << one.text;
    const Transaction outbound = Transaction::fromJson(one.body, ApiResources::shipment);
    // For an outbound record the seeded location takes the sender's side, although the seed's
    // shipment names a sender of its own.
    EXPECT_EQ(outbound.sender().location().id(), u"loc-seeded-east"_s);
    EXPECT_EQ(outbound.sender().company().name(), u"Seeded company loc-seeded-east"_s);
    EXPECT_EQ(one.body["number"], "LOAD-1");
    // The date comes back as the seed wrote it, day first, although the queries above match it as
    // a day.
    EXPECT_EQ(one.body["date"], "02-03-2025");
    EXPECT_EQ(one.body["amount"], 5);
    // The line named its item by id; it is stored as the service sends lines, so the client
    // reads the item and its core item.
    ASSERT_EQ(outbound.content().size(), 1);
    EXPECT_EQ(outbound.content().constFirst().item().name(), u"Euro pallet"_s);
    EXPECT_EQ(outbound.content().constFirst().item().coreItem().id(), u"ci-euro-pallet"_s);
    EXPECT_EQ(one.body["content"][0]["coreItem"], "ci-euro-pallet");
    // Record 0 is inbound, so here the seeded location is the receiver and the sender given in the
    // seed stays.
    const ServiceReply inbound = send("GET", rotterdam + "/" + seeded[0]);
    EXPECT_EQ(inbound.body["receiver"]["location"]["_id"], "loc-harbor-rotterdam");
    EXPECT_EQ(inbound.body["sender"]["company"]["name"], "Greenfield Growers");
}

TEST_F(Seeding, DatedQueriesFollowUpdatesAndDeletes)
{
    // With two dates and a single type and location, records 0 and 2 fall on the first day and
    // records 1 and 3 on the second.
    const QStringList ids
        = service().seedShipments({{"count", 4}, {"dates", {"2025-04-01", "2025-04-02"}},
            {"types", {"inbound"}}, {"locations", {"loc-harbor-venlo"}}});
    ASSERT_EQ(ids.size(), 4);
    const std::vector<std::string> seeded = toStd(ids);
    const std::string venlo = std::string(LocalServiceTest::venlo) + "/shipments";
    const std::string firstDay = venlo + "?startDate=2025-04-01&endDate=2025-04-01";
    const std::string secondDay = venlo + "?startDate=2025-04-02&endDate=2025-04-02";
    ASSERT_EQ(idsOf(firstDay), (std::vector {seeded[0], seeded[2]}));

    // A record moved to the other day is found there, in store order, and no longer here.
    const ServiceReply read = send("GET", venlo + "/" + seeded[0]);
    // Reading the record into the client's entity and writing it out again gives the form the
    // client sends in an update.
    Json body = Transaction::fromJson(read.body, ApiResources::shipment).toJson();
    body["date"] = "2025-04-02";
    ASSERT_EQ(send("PUT", venlo + "/" + seeded[0], placeholderToken, body).status, 200);
    EXPECT_EQ(idsOf(firstDay), std::vector {seeded[2]});
    EXPECT_EQ(idsOf(secondDay), (std::vector {seeded[0], seeded[1], seeded[3]}));

    // Deleting an earlier record moves the later ones up; they are still the ones answered.
    ASSERT_EQ(send("DELETE", venlo + "/" + seeded[1]).status, 200);
    EXPECT_EQ(idsOf(secondDay), (std::vector {seeded[0], seeded[3]}));
    EXPECT_EQ(idsOf(firstDay), std::vector {seeded[2]});
    const ServiceReply created = send("POST", venlo, placeholderToken,
        Json {{"date", "01-04-2025"}, {"type", "INBOUND"}, {"number", "LATE"}});
    ASSERT_EQ(created.status, 201) << created.text;
    // "01-04-2025" is the first day written day first, so the query finds it; the new record comes
    // after the seeded one in store order.
    EXPECT_EQ(idsOf(firstDay), (std::vector {seeded[2], created.body["_id"].get<std::string>()}));
}

TEST_F(Seeding, RefusesAMalformedSeedAndStoresNothing)
{
    // Serves as the control: every bad seed but the first changes or adds one key of this one, and
    // it is accepted at the end, so a refusal comes from that key.
    const Json good = {{"count", 2}, {"dates", {"2025-05-01"}}, {"types", {"inbound"}},
        {"locations", {"loc-harbor-rotterdam"}}};
    const auto with = [&](const char *key, const Json &value) {
        Json seed = good;
        seed[key] = value;
        return seed;
    };
    // The first entry is not an object at all; the others cover a count that is negative, text or
    // too large, empty or unreadable lists, a list given as text, and a shipment whose content is
    // no list or names an unknown item.
    const Json bad[] = {Json::array(), with("count", -1), with("count", "2"),
        with("count", 1000000), with("dates", Json::array()), with("dates", {"1 May"}),
        with("types", {"sideways"}), with("locations", {""}), with("locations", "loc-x"),
        with("shipment", {{"content", "none"}}),
        with("shipment",
            {{"content", Json::array({{{"item", {{"_id", "itm-unknown"}}}, {"quantity", 1}}})}})};
    for (const Json &seed : bad)
        EXPECT_TRUE(service().seedShipments(seed).isEmpty()) << seed.dump();
    // Most bad seeds keep the good date and location, so a record stored before the refusal would
    // be counted by this query.
    const ServiceReply all = send(
        "GET", std::string(rotterdam) + "/shipments?startDate=2025-05-01&endDate=2025-05-01");
    EXPECT_EQ(all.body["total"], 0);
    EXPECT_EQ(service().seedShipments(good).size(), 2);
}

} // namespace
