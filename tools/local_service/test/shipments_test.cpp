/*
 * Checks the shipment endpoints of a location: list filters, the life of one record from creation
 * to deletion, templates, and the answers to malformed requests. The expected ids and totals rely
 * on Rotterdam starting each test with exactly four records, shp-1001 to shp-1004. Bodies for
 * writes are mostly made by reading a record into the client's entity and writing it out again,
 * and replies are read back the same way, so both directions of the client's format are covered.
 * The filters and malformed requests are tables of cases run by one test body each.
 */
#include "local_service_test_base.h"

#include <qor_entities/company.h>
#include <qor_entities/location.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

class Shipments : public LocalServiceTest
{
protected:
    // The list's path, to which the tests append a query, a record's id, an action or
    // "/templates".
    std::string shipments() const { return std::string(rotterdam).append("/shipments"); }
};

struct FilterCase
{
    const char *name;
    const char *query;
    // The ids on the answered page, compared in order and not as a set.
    std::vector<std::string> ids;
    // Counts the matches before paging, so it can exceed the number of ids: "first_page" answers
    // one id out of 3.
    int total;
};

class ShipmentFilters : public Shipments, public ::testing::WithParamInterface<FilterCase>
{
};

TEST_P(ShipmentFilters, SelectByDateTypeAndSearch)
{
    const ServiceReply reply = send("GET", shipments() + "?" + GetParam().query);
    ASSERT_EQ(reply.status, 200) << reply.text;
    std::vector<std::string> ids;
    for (const Json &record : reply.body["items"])
        ids.push_back(record["_id"].get<std::string>());
    EXPECT_EQ(ids, GetParam().ids);
    EXPECT_EQ(reply.body["total"], GetParam().total);
}

// The rows fit together: shp-1001 and shp-1002 are inbound on 2024-05-01, shp-1003 is outbound on
// 2024-05-02 and shp-1004 is inbound in April. Both ends of a date range are included, and a range
// may be open at the end. Repeated types widen the selection, so inbound plus outbound finds all
// four. "later_page" skips two of the three inbound records and is left with shp-1004. The "+" in
// a search stands for a space.
INSTANTIATE_TEST_SUITE_P(Queries, ShipmentFilters,
    ::testing::Values(FilterCase {"all", "", {"shp-1001", "shp-1002", "shp-1003", "shp-1004"}, 4},
        // Both date orders of the records compare as days.
        FilterCase {"inbound_on_a_day",
            "_offset=0&_count=50&startDate=2024-05-01&endDate=2024-05-01&type=INBOUND",
            {"shp-1001", "shp-1002"}, 2},
        FilterCase {"outbound_over_two_days",
            "_offset=0&startDate=2024-05-01&endDate=2024-05-02&type=OUTBOUND", {"shp-1003"}, 1},
        FilterCase {"april", "startDate=2024-04-01&endDate=2024-04-30", {"shp-1004"}, 1},
        FilterCase {"from_a_day", "startDate=2024-05-02", {"shp-1003"}, 1},
        FilterCase {"both_types",
            "type=INBOUND&type=OUTBOUND", {"shp-1001", "shp-1002", "shp-1003", "shp-1004"}, 4},
        FilterCase {"lower_case_type", "type=inbound", {"shp-1001", "shp-1002", "shp-1004"}, 3},
        FilterCase {"types_without_records", "type=MARKETPLACE&type=REQUEST", {}, 0},
        FilterCase {"search_by_number", "_search=hp-2024", {"shp-1003"}, 1},
        FilterCase {"search_by_qord", "_search=SH1004", {"shp-1004"}, 1},
        FilterCase {"search_by_note", "_search=Morning+delivery", {"shp-1003"}, 1},
        FilterCase {"empty_search",
            "_search=", {"shp-1001", "shp-1002", "shp-1003", "shp-1004"}, 4},
        FilterCase {"first_page", "_offset=0&_count=1&type=INBOUND", {"shp-1001"}, 3},
        FilterCase {"later_page", "_offset=2&_count=50&type=INBOUND", {"shp-1004"}, 3}),
    qor_test::CaseName());

TEST_F(Shipments, LiveThroughCreateUpdateStateChangesAndDelete)
{
    // The client's own write form of a shipment it read.
    const ServiceReply original = send("GET", shipments() + "/shp-1001");
    ASSERT_EQ(original.status, 200) << original.text;
    // The entity writes the form the client sends, which need not be the form the service
    // answered.
    Json body = Transaction::fromJson(original.body, ApiResources::shipment).toJson();
    body["number"] = "GF-2024-0999";

    const ServiceReply created = send("POST", shipments(), placeholderToken, body);
    ASSERT_EQ(created.status, 201) << created.text;
    const Transaction read = Transaction::fromJson(created.body, ApiResources::shipment);
    // The service chose this id; every later request on the new record is addressed with it.
    const std::string id = read.id().toStdString();
    EXPECT_FALSE(read.id().isEmpty());
    EXPECT_FALSE(read.id().contains(u"new"_s));
    // The service answers statuses and types in lower case, whatever case the client writes:
    // "IN_TRANSIT", sent below, comes back as "in_transit".
    EXPECT_EQ(created.body["status"], "new");
    EXPECT_EQ(created.body["type"], "inbound");
    EXPECT_EQ(read.sender().company().name(), u"Greenfield Growers"_s);
    EXPECT_EQ(read.content().size(), 2);
    EXPECT_EQ(created.body["amount"], 340);
    EXPECT_EQ(send("GET", shipments() + "?_search=GF-2024-0999").body["total"], 1);
    // Only where it was made.
    EXPECT_EQ(send("GET", std::string(venlo) + "/shipments?_search=GF-2024-0999").body["total"], 0);

    body["status"] = "IN_TRANSIT";
    body["note"] = "Two pallets short";
    const ServiceReply updated = send("PUT", shipments() + "/" + id, placeholderToken, body);
    ASSERT_EQ(updated.status, 200) << updated.text;
    // The body was built from shp-1001 and never given the new id, so the record to update must
    // come from the path.
    EXPECT_EQ(updated.body["_id"], id);
    EXPECT_EQ(updated.body["status"], "in_transit");
    EXPECT_EQ(updated.body["note"], "Two pallets short");
    // An update replaces the content but has to keep the time of creation.
    EXPECT_EQ(updated.body["createdAt"], created.body["createdAt"]);
    // Two entries after one creation and one update.
    EXPECT_EQ(updated.body["logs"].size(), 2u);
    (void)Transaction::fromJson(updated.body, ApiResources::shipment);

    // Each pair is the action's path and the status it must lead to. They run on one record in
    // this order, and each must succeed from the state the one before left: "confirm" makes the
    // record active even though it was just rejected.
    const std::vector<std::pair<std::string, std::string>> changes {{"transit", "in_transit"},
        {"complete", "completed"}, {"correction/accept", "accepted"},
        {"correction/reject", "rejected"}, {"confirm", "active"}};
    for (const auto &[action, status] : changes) {
        const ServiceReply changed
            = send("POST", shipments() + "/" + id + "/" + action, placeholderToken, Json::object());
        ASSERT_EQ(changed.status, 200) << action << ": " << changed.text;
        EXPECT_EQ(changed.body["status"], status) << action;
        (void)Transaction::fromJson(changed.body, ApiResources::shipment);
    }
    // An action the service does not know is treated as an unknown path, so it answers 404 and not
    // 400.
    EXPECT_EQ(
        send("POST", shipments() + "/" + id + "/decline", placeholderToken, Json::object()).status,
        404);

    const ServiceReply deleted = send("DELETE", shipments() + "/" + id);
    // The reply to a deletion still carries the record, marked as deleted; only the requests after
    // it find nothing.
    ASSERT_EQ(deleted.status, 200) << deleted.text;
    EXPECT_EQ(deleted.body["_id"], id);
    EXPECT_EQ(deleted.body["status"], "deleted");
    EXPECT_EQ(send("GET", shipments() + "/" + id).status, 404);
    EXPECT_EQ(send("DELETE", shipments() + "/" + id).status, 404);
    EXPECT_EQ(send("PUT", shipments() + "/" + id, placeholderToken, body).status, 404);
    // Back to the four records of the start: the created one is gone and shp-1001, which lent its
    // content, is still there.
    EXPECT_EQ(send("GET", shipments()).body["total"], 4);
}

TEST_F(Shipments, TemplatesComeBackWithoutLinks)
{
    // Sends a linked shipment on purpose, to see it left out of the reply. The parties are given
    // by bare ids, and the body has no amount.
    const Json body = Json::parse(R"({"type": "INBOUND", "cc": [], "linkedShipments": ["shp-1001"],
        "content": [{"item": {"_id": "itm-pallet-rotterdam", "coreItem": {"_id": "ci-euro-pallet",
        "name": "Euro pallet", "gs1code": "8717000000011", "value": 12.5, "photo": ""},
        "uniqueIds": [], "name": "Euro pallet", "number": "P-01", "qord": "IT1001", "value": "12.5"},
        "children": [], "coreItem": "ci-euro-pallet", "quantity": 12, "status": "WHOLE",
        "balanceType": "BALANCE", "uniqueIds": []}], "attachments": [],
        "receiver": {"company": "cmp-harbor", "location": "loc-harbor-rotterdam"},
        "sender": {"company": "cmp-greenfield", "location": "loc-greenfield-naaldwijk"},
        "name": "Weekly pallets"})");
    const ServiceReply reply = send("POST", shipments() + "/templates", placeholderToken, body);
    ASSERT_EQ(reply.status, 201) << reply.text;
    EXPECT_FALSE(reply.body.contains("linkedShipments"));
    EXPECT_FALSE(reply.body.contains("linkedTransactions"));
    // Worked out by the service: the only line has a quantity of 12.
    EXPECT_EQ(reply.body["amount"], 12);
    const Template read = Template::fromJson(reply.body);
    EXPECT_EQ(read.name(), u"Weekly pallets"_s);
    // The request named the sender's company by id only, so the service must have filled in the
    // name.
    EXPECT_EQ(read.sender().company().name(), u"Greenfield Growers"_s);
    EXPECT_FALSE(read.id().isEmpty());
}

struct MalformedCase
{
    const char *name;
    const char *method;
    // A std::string and not a plain pointer, because some rows build their long text at run time.
    std::string target; // relative to the Rotterdam location when it starts with "~"
    std::string body;
    int status;
};

class MalformedRequests : public Shipments, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedRequests, AnswerAJsonErrorAndLeaveTheServiceRunning)
{
    std::string target = GetParam().target;
    // "~/shipments" becomes the Rotterdam path followed by "/shipments"; a target that starts with
    // "/" is sent as it stands.
    if (target.starts_with('~'))
        target = std::string(rotterdam) + target.substr(1);
    const ServiceReply reply
        = sendText(GetParam().method, target, placeholderToken, GetParam().body);
    // Checked first, because a service that crashed or cut the connection gives no status, and the
    // transport error then says more.
    ASSERT_TRUE(reply.answered) << httplib::to_string(reply.error);
    EXPECT_EQ(reply.status, GetParam().status) << reply.text;
    EXPECT_TRUE(reply.body.is_object() && reply.body["name"].is_string()) << reply.text;
    // An ordinary request afterwards shows that the service outlived the malformed one and still
    // answers properly.
    EXPECT_EQ(send("GET", "/me?").status, 200);
}

// A body or query that cannot be read answers 400, one that is too large 413, and an unknown
// record, path or method 404. The nested row is valid JSON, 100 lists deep, and is refused all the
// same. The bytes FF and FE never occur in UTF-8. The note of the oversized body alone takes 5 *
// 1024 * 1024 = 5242880 bytes. "month_thirteen" has the right shape but is no date, and a query
// takes dates year first only, although records may hold them day first.
INSTANTIATE_TEST_SUITE_P(Bodies, MalformedRequests,
    ::testing::Values(MalformedCase {"not_json", "POST", "~/shipments", "not json", 400},
        MalformedCase {"empty_body", "POST", "~/shipments", "", 400},
        MalformedCase {"list_body", "POST", "~/shipments", "[]", 400},
        MalformedCase {"numeric_type", "POST", "~/shipments", R"({"type": 5})", 400},
        MalformedCase {"object_content", "POST", "~/shipments", R"({"content": {}})", 400},
        MalformedCase {"text_quantity",
            "POST", "~/shipments", R"({"content": [{"quantity": "3"}]})", 400},
        MalformedCase {"numeric_children",
            "POST", "~/shipments", R"({"content": [{"children": [7]}]})", 400},
        MalformedCase {"numeric_upload_date",
            "POST", "~/shipments", R"({"attachments": [{"uploadDate": 5}]})", 400},
        MalformedCase {"sender_as_text", "POST", "~/shipments", R"({"sender": "cmp-harbor"})", 400},
        MalformedCase {"deep_nesting",
            "POST", "~/shipments", std::string(100, '[') + std::string(100, ']'), 400},
        MalformedCase {"invalid_utf8", "POST", "~/shipments", "{\"name\": \"\xff\xfe\"}", 400},
        MalformedCase {"oversized_body", "POST", "~/shipments",
            "{\"note\": \"" + std::string(5 * 1024 * 1024, 'x') + "\"}", 413},
        MalformedCase {"unclosed_update", "PUT", "~/shipments/shp-1001", "{", 400},
        MalformedCase {"complete_with_bad_body",
            "POST", "~/shipments/shp-1001/complete", "nope", 400},
        MalformedCase {"template_list_name",
            "POST", "~/shipments/templates", R"({"name": []})", 400},
        MalformedCase {"month_thirteen", "GET", "~/shipments?startDate=2024-13-01", "", 400},
        MalformedCase {"day_first_end_date", "GET", "~/shipments?endDate=01-05-2024", "", 400},
        MalformedCase {"unknown_type", "GET", "~/shipments?type=PICKUP", "", 400},
        MalformedCase {"unknown_shipment", "GET", "~/shipments/shp-unknown", "", 404},
        MalformedCase {"invalid_percent_escapes", "GET", "/locations/%FF%FE/items", "", 404},
        MalformedCase {"long_path",
            "GET", "/locations/" + std::string(8000, 'a') + "/items", "", 404},
        MalformedCase {"patch", "PATCH", "~/shipments/shp-1001", "{}", 404}),
    qor_test::CaseName());

} // namespace
