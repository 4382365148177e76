/*
 * Exercises the HTTP client from address building to uploads, mostly against a fake server on this
 * machine. A typical test queues a scripted reply, awaits the client's task, then compares the
 * returned JSON or the caught exception with what it expects and with the request the server
 * recorded. The stored server address, the client's limits and the output of command lines are
 * shared by the whole process, so the fixtures set them before a test and put them back
 * afterwards. Tables of cases cover addresses, path segments, failure kinds and upload statuses,
 * while single tests cover timeouts, logging and masking.
 */
#include "fake_http_server.h"

#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostInfo>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <typeinfo>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Stores the address and the location from which constructUri builds its URLs. A test may call it
// again to point the client elsewhere. The storage directory must already be the temporary one, or
// the values would land in the preferences outside the test.
void storeServer(const QString &address, const QString &location)
{
    QorSharedPreferences preferences;
    preferences.saveBaseEnv(address, QString(), QorServers::live);
    preferences.changeLocation(location);
}

// Awaits the task to its end and returns what it threw, so that a test can look at a failure as a
// value. A null pointer means success, and the reply itself is dropped. The task is moved on
// because a QCoro task cannot be copied.
std::exception_ptr errorOf(QCoro::Task<Json> task)
{
    try {
        testing_support::await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// The dynamic type and text of a failure, "none" when there was none.
std::pair<std::string, std::string> kindOf(const std::exception_ptr &error)
{
    if (!error)
        return {"none", {}};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        // typeid of a reference to a polymorphic object names the dynamic type, so a
        // ValidationException caught here as std::exception still reports its own name. That makes
        // the comparisons of kinds exact: a derived kind does not pass for its base.
        return {typeid(e).name(), e.what()};
    }
}

// The counterpart of kindOf for an expected type. What typeid calls a type differs between
// compilers, so both sides of a comparison take the name from typeid and no test spells one out.
template<typename Kind>
std::string kindName()
{
    return typeid(Kind).name();
}

// --- addresses ---------------------------------------------------------------------------------

struct UriCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits and underscores, as googletest demands.
    const char *label;
    QString base;
    QString location;
    QString path;
    QueryMap match;
    // Compared with the whole encoded URL, so percent escapes and a lone "?" at the end count.
    QString expected;
};

// Gives each case its own preferences directory. The base SetUp runs before tempPath is used, and
// TearDown lets go of the directory so that later tests do not write into it.
class UriBuilding : public TempDirTest, public ::testing::WithParamInterface<UriCase>
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        QorSharedPreferences::setStorageDirectory(tempPath());
    }
    void TearDown() override { QorSharedPreferences::setStorageDirectory({}); }
};

TEST_P(UriBuilding, FromTheStoredServerAndLocation)
{
    storeServer(GetParam().base, GetParam().location);
    const QUrl url = CustomHttpClient::constructUri(GetParam().path, GetParam().match);
    // The encoded form keeps the escapes as they go out: a space in a location must show as %20,
    // where the readable form of a QUrl would show a space again.
    EXPECT_EQ(QString::fromUtf8(url.toEncoded()), GetParam().expected);
}

// A host that is not a loopback name. Addresses built on it are expected without the lone "?" that
// loopback addresses get when there is no query.
const QString api = u"https://api.example"_s;

INSTANTIATE_TEST_SUITE_P(Table, UriBuilding,
    ::testing::Values(
        UriCase {"scopedAction", u"http://localhost:8080"_s, u"L1"_s, u"/shipments/42/confirm"_s,
            {}, u"http://localhost:8080/locations/L1/shipments/42/confirm?"_s},
        UriCase {"explicitLocation", api, u"L1"_s, u"/locations/L2/shipments"_s, {},
            u"https://api.example/locations/L2/shipments"_s},
        UriCase {"unscoped", api, u"L1"_s, u"/me"_s, {}, u"https://api.example/me"_s},
        UriCase {"noLocation", api, QString(), u"/items"_s, {},
            u"https://api.example/locations//items"_s},
        UriCase {"unregistered", api, u"L1"_s, u"/relations/unregistered/7"_s, {},
            u"https://api.example/locations/L1/relations/unregistered/7"_s},
        UriCase {"requests", api, u"L1"_s, u"/requests"_s, {},
            u"https://api.example/locations/L1/requests"_s},
        UriCase {"poolers", api, u"L1"_s, u"/poolers"_s, {},
            u"https://api.example/locations/L1/poolers"_s},
        UriCase {"notifications", api, u"L1"_s, u"/notifications/3"_s, {},
            u"https://api.example/locations/L1/notifications/3"_s},
        UriCase {"analytics", api, u"L1"_s, u"/analytics"_s, {},
            u"https://api.example/locations/L1/analytics"_s},
        UriCase {"balances", api, u"L1"_s, u"/balances"_s, {},
            u"https://api.example/locations/L1/balances"_s},
        UriCase {"lookalike", api, u"L1"_s, u"/itemsets"_s, {}, u"https://api.example/itemsets"_s},
        UriCase {"files", api, u"L1"_s, u"/files"_s, {}, u"https://api.example/files"_s},
        UriCase {"coreItemsWithoutSlash", api, u"L1"_s, u"coreItems"_s, {},
            u"https://api.example/coreItems"_s},
        UriCase {"noSlashNoScope", api, u"L1"_s, u"items"_s, {}, u"https://api.example/items"_s},
        UriCase {"locationEncoded", api, u"a b/c"_s, u"/items"_s, {},
            u"https://api.example/locations/a%20b%2Fc/items"_s},
        UriCase {"paging", api, u"L1"_s, u"coreItems"_s,
            {{u"_offset"_s, u"0"_s}, {u"_count"_s, u"1000"_s}},
            u"https://api.example/coreItems?_offset=0&_count=1000"_s},
        UriCase {"listsRepeatInOrder", api, u"L1"_s, u"/shipments"_s,
            {{u"_offset"_s, u"0"_s}, {u"type"_s, QStringList {u"INBOUND"_s, u"OUTBOUND"_s}},
                {u"none"_s, QStringList {}}, {u"_search"_s, u""_s}},
            u"https://api.example/locations/L1/shipments?_offset=0&type=INBOUND&type=OUTBOUND&_search="_s},
        UriCase {"formEncoding", api, u"L1"_s, u"/me"_s, {{u"q w"_s, u"a b&c=d+e/é~"_s}},
            u"https://api.example/me?q+w=a+b%26c%3Dd%2Be%2F%C3%A9~"_s},
        UriCase {"loopbackIpv4", u"http://127.0.0.1:9000"_s, u"L1"_s, u"/me"_s, {},
            u"http://127.0.0.1:9000/me?"_s},
        UriCase {"loopbackRange", u"http://127.8.9.10"_s, u"L1"_s, u"/me"_s, {{u"a"_s, u"1"_s}},
            u"http://127.8.9.10/me?a=1"_s},
        UriCase {"loopbackWithoutScheme", u"localhost:8080"_s, u"L1"_s, u"/me"_s, {},
            u"http://localhost:8080/me?"_s},
        // A secure server on this machine (a tunnel, a proxy that ends TLS) keeps its https.
        UriCase {"loopbackKeepsHttps", u"https://127.0.0.1:9443"_s, u"L1"_s, u"/me"_s,
            {{u"a"_s, u"1"_s}}, u"https://127.0.0.1:9443/me?a=1"_s},
        UriCase {"localhostKeepsHttps", u"HTTPS://localhost"_s, u"L1"_s, u"/items"_s, {},
            u"https://localhost/locations/L1/items?"_s},
        UriCase {"loopbackIpv6KeepsHttps", u"https://[::1]:8443"_s, u"L1"_s, u"/me"_s, {},
            u"https://[::1]:8443/me?"_s},
        UriCase {"loopbackIpv6", u"http://[::1]:8080"_s, u"L1"_s, u"/me"_s, {},
            u"http://[::1]:8080/me?"_s},
        UriCase {"localhostInAnotherName", u"http://localhost.evil.example:8080"_s, u"L1"_s,
            u"/me"_s, {}, u"https://localhost.evil.example:8080/me"_s},
        UriCase {"localhostAsUserInfo", u"http://localhost@evil.example"_s, u"L1"_s, u"/me"_s, {},
            u"https://evil.example/me"_s},
        UriCase {"lanServer", u"http://192.168.1.5:8888"_s, u"L1"_s, u"/me"_s, {},
            u"https://192.168.1.5:8888/me"_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(UriBuilding, RefusesAnAddressWithoutHost)
{
    storeServer(u"https://"_s, QString());
    EXPECT_THROW((void)CustomHttpClient::constructUri(u"/me"_s), HttpTransportException);
}

struct SegmentCase
{
    const char *name;
    QString id;
    QString encoded;
};

// Needs neither server nor preferences, since pathSegment is a static function that is judged here
// by its argument alone.
class PathSegment : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(PathSegment, KeepsTheIdInOneSegment)
{
    EXPECT_EQ(CustomHttpClient::pathSegment(GetParam().id), GetParam().encoded);
}

// Dots stay as they are, but "/", "?" and "#" would end the segment and become %2F, %3F and %23.
// The percent sign becomes %25, so text that looks like an escape is not decoded into something
// else. "é" is escaped as its two UTF-8 bytes, C3 and A9.
INSTANTIATE_TEST_SUITE_P(Ids, PathSegment,
    ::testing::Values(SegmentCase {"plain_id", u"64a1f0c2e4b0"_s, u"64a1f0c2e4b0"_s},
        SegmentCase {"spaces_and_colons", u"new_relation_2024-05-01 10:20:30.123456"_s,
            u"new_relation_2024-05-01%2010%3A20%3A30.123456"_s},
        SegmentCase {"reserved_characters", u"../x/y?z#w%"_s, u"..%2Fx%2Fy%3Fz%23w%25"_s},
        SegmentCase {"non_ascii", u"é"_s, u"%C3%A9"_s}),
    qor_test::CaseName());

// Reads the reason out of a transport failure. Success or another kind of exception is recorded as
// a test failure here, with the text of what came instead, and `other` is returned so that the
// calling test can go on.
HttpTransportException::Reason reasonOf(const std::exception_ptr &error)
{
    if (!error) {
        ADD_FAILURE() << "no failure";
        return HttpTransportException::Reason::other;
    }
    try {
        std::rethrow_exception(error);
    } catch (const HttpTransportException &e) {
        return e.reason();
    } catch (...) {
        ADD_FAILURE() << "not a transport failure: " << kindOf(error).second;
    }
    return HttpTransportException::Reason::other;
}

// --- requests over loopback ----------------------------------------------------------------------

class HttpClientTest : public TempDirTest
{
protected:
    // The order matters: the storage directory is redirected before storeServer writes, and the
    // address is stored only once the server is known to listen, since it holds the server's port.
    // A failed ASSERT_TRUE in SetUp keeps the test body from running.
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(server.isListening());
        QorSharedPreferences::setStorageDirectory(tempPath());
        storeServer(u"http://127.0.0.1:%1"_s.arg(server.port()), u"L1"_s);
        // The callback refers to this fixture while Curl keeps it beyond the call, which is why
        // TearDown replaces it before the fixture is destroyed.
        Curl::setOutput([this](const QString &line) { curls << line; });
        // These bounds keep a test from hanging when a reply does not come. setLimits replaces the
        // whole set, so a test that passes a fresh HttpClientLimits also drops the 20 second
        // deadline.
        HttpClientLimits limits;
        limits.transferTimeout = 5s;
        limits.requestDeadline = 20s;
        CustomHttpClient::setLimits(limits);
    }
    void TearDown() override
    {
        CustomHttpClient::setLimits({});
        Curl::setOutput({});
        QorSharedPreferences::setStorageDirectory({});
    }

    // The newest request the server recorded. At least one must have arrived, because constLast
    // may not be called on an empty list.
    [[nodiscard]] const ReceivedRequest &last() const { return server.requests().constLast(); }

    FakeHttpServer server;
    // The command lines that Curl wrote during the test, one entry for each line handed to its
    // output.
    QStringList curls;
    LogCapture logs;
};

// The client has a session token and the request brings a "Token" header of its own. Only the
// given value may go out, and only once, so the two names have to be matched without regard to
// letter case.
TEST_F(HttpClientTest, GetSendsTheTokenOnceAndNoContentType)
{
    const CustomHttpClient client(u"session-T"_s);
    server.enqueue({.body = R"({"_id":"u1"})"});
    const Json profile
        = testing_support::await(client.get(u"/me"_s, {.headers = {{u"Token"_s, u"given-U"_s}}}));
    EXPECT_EQ(profile, Json::parse(R"({"_id":"u1"})"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(last().method, "GET");
    EXPECT_EQ(last().target, "/me?");
    // Comparing the list of values, not a single one, also catches a second token header.
    EXPECT_EQ(last().headerValues("token"), QList<QByteArray> {"given-U"});
    EXPECT_TRUE(last().headerValues("content-type").isEmpty());

    // No reply is queued for this request, so it relies on the fake server's default being JSON
    // that a GET accepts; the test looks only at what was sent. Without a session the token header
    // is absent, not empty.
    const CustomHttpClient anonymous;
    testing_support::await(anonymous.get(u"coreItems"_s, {.match = {{u"_offset"_s, u"0"_s}}}));
    EXPECT_EQ(last().target, "/coreItems?_offset=0");
    EXPECT_TRUE(last().headerValues("token").isEmpty());
}

TEST_F(HttpClientTest, WritesSendJsonWithTheirContentType)
{
    const CustomHttpClient client(u"T"_s);
    const Json body = Json::parse(R"({"name":"Pallet","qty":2,"note":"é"})");
    server.enqueue({.body = R"({"_id":"s1"})"});
    EXPECT_EQ(testing_support::await(client.put(u"/shipments/s1"_s, body)),
        Json::parse(R"({"_id":"s1"})"));
    EXPECT_EQ(last().method, "PUT");
    EXPECT_EQ(last().target, "/locations/L1/shipments/s1?");
    EXPECT_EQ(last().header("token"), "T");
    EXPECT_EQ(last().headerValues("content-type"), QList<QByteArray> {"application/json"});
    // Both sides are compared as parsed JSON, so the order of keys and the way "é" is written in
    // the body make no difference.
    EXPECT_EQ(Json::parse(last().body.toStdString()), body);

    // An extra header replaces the built one of the same name, whatever its letter case.
    testing_support::await(
        client.post(u"/logout"_s, Json::object(), {{u"content-type"_s, u"text/plain"_s}}));
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().headerValues("content-type"), QList<QByteArray> {"text/plain"});
    EXPECT_EQ(last().body, "{}");

    // A DELETE sends no body and therefore announces no content type, but it still carries the
    // session token.
    testing_support::await(client.deleteResource(u"/shipments/s1"_s));
    EXPECT_EQ(last().method, "DELETE");
    EXPECT_TRUE(last().headerValues("content-type").isEmpty());
    EXPECT_EQ(last().header("token"), "T");
}

TEST_F(HttpClientTest, IdsStayOneSegmentOnTheWire)
{
    const CustomHttpClient client(u"T"_s);
    testing_support::await(
        client.get(u"/shipments/"_s + CustomHttpClient::pathSegment(u"a/b c?"_s)));
    // "a/b c?" leaves as a%2Fb%20c%3F, one segment, and the "?" at the very end is the empty query
    // of a loopback address. An escape decoded on the way would split the id in two.
    EXPECT_EQ(last().target, "/locations/L1/shipments/a%2Fb%20c%3F?");
    // A dot segment would be resolved away and address another resource: nothing is sent.
    for (const QString &id : {u".."_s, u"."_s}) {
        // The dot segment stands in the middle of the path: resolved, "/shipments/../complete"
        // would become "/complete", a different resource.
        const QString path = u"/shipments/"_s + CustomHttpClient::pathSegment(id) + u"/complete"_s;
        EXPECT_EQ(reasonOf(errorOf(client.post(path, Json::object()))),
            HttpTransportException::Reason::invalidRequest);
    }
    // The single request is the GET from the start of the test; both posts were refused before
    // anything reached the server.
    EXPECT_EQ(server.requests().size(), 1);
    // An id that merely spells an escape stays that text.
    testing_support::await(
        client.get(u"/shipments/"_s + CustomHttpClient::pathSegment(u"%2E%2E"_s)));
    // The percent signs are escaped once, so "%2E" travels as "%252E" and a server that decodes
    // once gets the id back as it was written.
    EXPECT_EQ(last().target, "/locations/L1/shipments/%252E%252E?");
}

TEST_F(HttpClientTest, ReplyShapesPerMethod)
{
    const CustomHttpClient client(u"T"_s);

    // A bare array comes back as an object, with the array under "items" and its length, here 3,
    // under "total".
    server.enqueue({.body = R"([{"a":1},{"a":2},{"a":3}])"});
    const Json page = testing_support::await(client.get(u"/items"_s));
    EXPECT_EQ(page["items"].size(), 3u);
    EXPECT_EQ(page["total"], 3);

    // A POST accepts any status from 200 to 299, and an empty body gives {} as its data. The
    // reply's headers are found under lower-case names although the server wrote "Token" and
    // "X-Extra".
    server.enqueue({.status = 201, .headers = {{"Token", "issued"}, {"X-Extra", "1"}}});
    const Json created
        = testing_support::await(client.post(u"/login"_s, Json::parse(R"({"email":"a@b.c"})")));
    EXPECT_EQ(created["data"], Json::object());
    EXPECT_EQ(created["headers"]["token"], "issued");
    EXPECT_EQ(created["headers"]["x-extra"], "1");

    // The body is a JSON string whose text happens to be "{}". It must stay a string: decoding it
    // a second time would turn it into an object.
    server.enqueue({.body = R"("{}")"});
    EXPECT_EQ(testing_support::await(client.post(u"/login"_s, Json::object()))["data"], "{}");

    server.enqueue({.body = R"({"_id":"gone"})"});
    EXPECT_EQ(testing_support::await(client.deleteResource(u"/shipments/gone"_s)),
        Json::parse(R"({"_id":"gone"})"));
    // A 204 has no body to decode, so ofDelete answers with an empty object where a 200 returns
    // the object that was sent.
    server.enqueue({.status = 204});
    EXPECT_EQ(testing_support::await(client.deleteResource(u"/shipments/gone"_s)), Json::object());
    // None of the successful requests above may have written a command line.
    EXPECT_TRUE(curls.isEmpty());
}

// --- failures ------------------------------------------------------------------------------------

enum class Method { get, put, post, del };

struct FailureCase
{
    const char *label;
    Method method;
    ScriptedReply reply;
    // The exact type as kindName gives it, so a subclass of the expected exception would fail the
    // case.
    std::string kind;
    std::string text; ///< part of the error's text
    // True where the failure has to write one command line, false where it has to write none.
    bool writesCommandLine;
};

// Adds the table's parameter to the fixture with the server, so each case starts with a server and
// empty lists of its own.
class HttpFailure : public HttpClientTest, public ::testing::WithParamInterface<FailureCase>
{
};

// Sends one request of the given kind to a fixed path, with the same small body where the method
// takes one. DELETE leaves the switch and is sent after it, so the function returns a task on each
// path.
QCoro::Task<Json> run(const CustomHttpClient &client, Method method)
{
    const Json body = Json::parse(R"({"name":"x"})");
    switch (method) {
    case Method::get:
        return client.get(u"/items"_s);
    case Method::put:
        return client.put(u"/shipments/1"_s, body);
    case Method::post:
        return client.post(u"/shipments"_s, body);
    case Method::del:
        break;
    }
    return client.deleteResource(u"/shipments/1"_s);
}

TEST_P(HttpFailure, RaisesItsKind)
{
    // Starts from the limits in force and changes one of them, so the fixture's timeouts remain.
    // The table's oversized body has 5002 bytes, 5000 spaces and "{}", which is above this bound
    // of 4000.
    HttpClientLimits limits = CustomHttpClient::limits();
    limits.maxReplyBytes = 4000;
    CustomHttpClient::setLimits(limits);
    const CustomHttpClient client(u"secret-token"_s);
    server.enqueue(GetParam().reply);

    const auto [kind, text] = kindOf(errorOf(run(client, GetParam().method)));
    EXPECT_EQ(kind, GetParam().kind);
    // A part of the text is enough, because messages about malformed JSON go on with the parser's
    // own words.
    EXPECT_NE(text.find(GetParam().text), std::string::npos) << text;
    EXPECT_EQ(curls.size(), GetParam().writesCommandLine ? 1 : 0);
    // No redirect is followed and nothing is retried (Qt itself resends a request once when the
    // connection closes before any reply).
    if (GetParam().kind != kindName<HttpTransportException>()) {
        EXPECT_EQ(server.requests().size(), 1);
    }
    // The token may appear neither in the log nor in a command line, whichever way the request
    // failed.
    for (const QString &message : logs.messages() + curls)
        EXPECT_FALSE(message.contains(u"secret-token"_s)) << message.toStdString();
}

// One level more than the 64 allowed: the count reaches 65 at the last opening bracket and the
// body is refused before the parser sees it.
const QByteArray deepJson = QByteArray(65, '[') + QByteArray(65, ']');

// The methods word a failing status differently. GET and PUT quote the body, DELETE quotes only
// the reason phrase, and POST raises an exception built from the whole response, whose text begins
// with "HTTP 401". DELETE accepts 200 and 204 alone, so a 202 fails too. A command line is
// expected for a failing status of GET, PUT or POST, but not for a DELETE, an unreadable body or a
// broken connection. The dropped GET is scripted three times so that a resend by Qt meets a closed
// connection as well.
INSTANTIATE_TEST_SUITE_P(Statuses, HttpFailure,
    ::testing::Values(
        FailureCase {"get404", Method::get, {.status = 404, .body = "no such page"},
            kindName<BadApiResponseException>(), "Server error (404): no such page", true},
        FailureCase {"get500", Method::get, {.status = 500, .body = "boom"},
            kindName<BadApiResponseException>(), "Server error (500): boom", true},
        FailureCase {"getRedirect", Method::get,
            {.status = 301, .headers = {{"Location", "http://127.0.0.1:1/elsewhere"}}},
            kindName<BadApiResponseException>(), "Server error (301)", true},
        FailureCase {"put400", Method::put,
            {.status = 400, .body = R"({"name":"ValidationError"})"},
            kindName<BadApiResponseException>(),
            R"(Server error (400): {"name":"ValidationError"})", true},
        FailureCase {"put403", Method::put, {.status = 403, .body = "denied"},
            kindName<BadApiResponseException>(), "Server error (403): denied", true},
        FailureCase {"post401", Method::post, {.status = 401, .body = R"({"data":{"email":"X"}})"},
            kindName<BadApiResponseException>(), "HTTP 401 Unauthorized", true},
        FailureCase {"post429", Method::post, {.status = 429}, kindName<BadApiResponseException>(),
            "HTTP 429", true},
        FailureCase {"delete404", Method::del, {.status = 404, .body = "body not shown"},
            kindName<BadApiResponseException>(), "Server error (404): Not Found", false},
        FailureCase {"delete202", Method::del, {.status = 202}, kindName<BadApiResponseException>(),
            "Server error (202)", false},
        FailureCase {"getMalformed", Method::get, {.body = R"({"items": [)"},
            kindName<ResponseFormatException>(), "not valid JSON", false},
        FailureCase {"getEmpty", Method::get, {.body = ""}, kindName<ResponseFormatException>(),
            "not valid JSON", false},
        FailureCase {"getScalar", Method::get, {.body = "42"}, kindName<ResponseFormatException>(),
            "neither a JSON object nor an array", false},
        FailureCase {"putArray", Method::put, {.body = "[]"}, kindName<ResponseFormatException>(),
            "not a JSON object", false},
        FailureCase {"postMalformed", Method::post, {.body = "<html>"},
            kindName<ResponseFormatException>(), "not valid JSON", false},
        FailureCase {"getTooDeep", Method::get, {.body = deepJson},
            kindName<BadApiResponseException>(), "nested deeper than 64 levels", false},
        FailureCase {"deleteTooLarge", Method::del, {.body = QByteArray(5000, ' ') + "{}"},
            kindName<BadApiResponseException>(), "larger than 4000 bytes", false},
        FailureCase {"getDropped", Method::get, {.dropBeforeReply = true, .times = 3},
            kindName<HttpTransportException>(), "closed the connection", false},
        FailureCase {"putDroppedMidBody", Method::put,
            {.body = R"({"_id":"0123456789"})", .dropAfterBodyBytes = 5},
            kindName<HttpTransportException>(), "closed the connection", false}),
    [](const auto &info) { return std::string(info.param.label); });

// A collection page's elements reach the reader one at a time and the reply keeps only the rest,
// so a big page never exists as a whole tree beside its entities; a per-resource bound refuses
// a reply the client's own bound would let through.
TEST_F(HttpClientTest, APagesElementsReachTheReaderOneByOne)
{
    const CustomHttpClient client(u"T"_s);
    std::vector<Json> seen;
    // Copies the element, because ofGetEach has the parser discard it as soon as this function
    // returns.
    const auto collect = [&seen](Json &element) { seen.push_back(element); };

    // Three elements are handed over: the object as a whole, "x" and [2]. The inner [1] lies
    // deeper and is not an element of its own. The second "items" is a key one level further down,
    // below "more", so its 9 stays in the returned object.
    server.enqueue(
        {.body = R"({"items":[{"a":{"b":[1]}},"x",[2]],"total":7,"more":{"items":[9]}})"});
    const Json page = testing_support::await(client.getEach(u"/items"_s, collect));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Json::parse(R"({"a":{"b":[1]}})"));
    EXPECT_EQ(seen[1], "x");
    EXPECT_EQ(seen[2], Json::parse("[2]"));
    EXPECT_EQ(page, Json::parse(R"({"items":[],"total":7,"more":{"items":[9]}})"));

    seen.clear();
    // For a bare array the elements sit one level higher, and "total" is the number handed over,
    // not a value the server sent.
    server.enqueue({.body = R"([{"a":1},{"a":2}])"});
    EXPECT_EQ(testing_support::await(client.getEach(u"/items"_s, collect)),
        Json::parse(R"({"items":[],"total":2})"));
    EXPECT_EQ(seen.size(), 2u);

    // A reader's failure is raised, but a reply that is not JSON is told first.
    const auto refuse = [](Json &) { throw EntityMappingError("not an entity"); };
    // The reader fails on the first element. ofGetEach keeps that exception, hands over no more
    // elements, reads the body to its end and only then throws it.
    server.enqueue({.body = R"({"items":[1,2],"total":2})"});
    EXPECT_EQ(kindOf(errorOf(client.getEach(u"/items"_s, refuse))).first,
        kindName<EntityMappingError>());
    // The same page without its closing brace. The reader has failed by the time the parser
    // reaches the end, yet the format failure is the one raised.
    server.enqueue({.body = R"({"items":[1,2],"total":2)"});
    EXPECT_EQ(kindOf(errorOf(client.getEach(u"/items"_s, refuse))).first,
        kindName<ResponseFormatException>());

    // The list is empty, so size alone decides: the padding makes the body more than 3000 bytes
    // long, and this one request is given a bound of 2000.
    server.enqueue(
        {.body = R"({"items":[],"total":0,"padding":")" + QByteArray(3000, 'x') + R"("})"});
    const auto [kind, text]
        = kindOf(errorOf(client.getEach(u"/items"_s, collect, {.maxReplyBytes = 2000})));
    EXPECT_EQ(kind, kindName<BadApiResponseException>());
    EXPECT_NE(text.find("larger than 2000 bytes"), std::string::npos) << text;
}

// Valid JSON text that the parser still refuses: a number beyond a double's range.
TEST_F(HttpClientTest, ANumberOutOfRangeIsAFormatFailure)
{
    // TEST_DATA_DIR is a string literal that the preprocessor joins with the file's name, so the
    // directory is settled when the test is built.
    QFile fixture(QStringLiteral(TEST_DATA_DIR "/number_out_of_range.json"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray body = fixture.readAll();
    const CustomHttpClient client(u"T"_s);

    server.enqueue({.body = body});
    const auto [kind, text] = kindOf(errorOf(client.get(u"/items"_s)));
    EXPECT_EQ(kind, kindName<ResponseFormatException>());
    EXPECT_NE(text.find("not valid JSON"), std::string::npos) << text;
    // A failed upload keeps a body it cannot decode as text, and its status still decides.
    server.enqueue({.status = 400, .body = body});
    // ofUpload keeps the undecodable body as text because the status is a failure. A 400 selects
    // no kind of its own, and a text carries no name to choose by, which leaves the general
    // APIException.
    EXPECT_EQ(kindOf(errorOf(client.postFile(u"photo.jpg"_s, "bytes"))).first,
        kindName<APIException>());
}

// A GET logs its failure as rethrown and with its kind, a failing POST status logs nothing, and a
// PUT whose reply cannot be read logs a plain error.
TEST_F(HttpClientTest, FailuresAreLoggedAsEachMethodSays)
{
    const CustomHttpClient client(u"T"_s);
    server.enqueue({.status = 500, .body = "boom"});
    (void)errorOf(client.get(u"/me"_s));
    EXPECT_TRUE(
        logs.loggedOnce(u"Rethrowing error : BadApiResponseException: Server error (500): boom"_s))
        << logs.messages().join(u'\n').toStdString();

    // Emptied so that the count below covers the POST alone and not the line the GET has just
    // written.
    logs.clear();
    server.enqueue({.status = 500, .body = "boom"});
    (void)errorOf(client.post(u"/me"_s, Json::object()));
    EXPECT_EQ(logs.count(), 0); // the response goes to the caller unlogged

    server.enqueue({.body = "nope"});
    (void)errorOf(client.put(u"/me"_s, Json::object()));
    // The parser's own explanation follows this text in the message, so only the part that does
    // not depend on the parser is expected.
    EXPECT_TRUE(logs.loggedOnce(u"Error: The server's reply is not valid JSON"_s));
}

TEST_F(HttpClientTest, PostFailureCarriesTheResponseForTheCaller)
{
    const CustomHttpClient client;
    server.enqueue(
        {.status = 422, .headers = {{"X-Trace", "t1"}}, .body = R"({"data":{"email":"UNKNOWN"}})"});
    try {
        testing_support::await(
            client.post(u"/password/reset/request"_s, Json::parse(R"({"email":"a@b.c"})")));
        FAIL() << "no failure";
    } catch (const BadApiResponseException &error) {
        // ofPost builds its exception from the whole response, which the caller reaches through
        // this pointer. The check stops the test before the lines below would follow a null.
        ASSERT_NE(error.response(), nullptr);
        EXPECT_EQ(error.response()->statusCode, 422);
        // The server sent "X-Trace" and the lookup asks for "x-trace", so it has to ignore letter
        // case.
        EXPECT_EQ(error.response()->header(u"x-trace"_s), u"t1"_s);
        // The body arrives as the raw bytes, so a caller that wants a field has to parse it.
        EXPECT_EQ(Json::parse(error.response()->body.toStdString())["data"]["email"], "UNKNOWN");
    }
}


TEST_F(HttpClientTest, A401ToARequestWithATokenTellsWhoListensOfThatToken)
{
    QStringList refused;
    // The client keeps this handler in static state while it refers to a local list, so it has to
    // be removed before the test ends.
    CustomHttpClient::setSessionRefusedHandler(
        [&refused](const QString &token) { refused << token; });
    const CustomHttpClient signedIn(u"session-T"_s);
    const CustomHttpClient anonymous;

    server.enqueue({.status = 401});
    // Kept for the end of the test, where it shows that telling the handler does not take the
    // failure away from the caller.
    const std::exception_ptr get = errorOf(signedIn.get(u"/shipments"_s));
    server.enqueue({.status = 401});
    (void)errorOf(signedIn.put(u"/shipments/1"_s, Json::object()));
    server.enqueue({.status = 401});
    (void)errorOf(signedIn.postFile(u"a.pdf"_s, QByteArray("x")));
    // Neither another status nor a request without a session says the session ended.
    server.enqueue({.status = 403});
    (void)errorOf(signedIn.deleteResource(u"/shipments/1"_s));
    server.enqueue({.status = 401});
    (void)errorOf(anonymous.post(u"/login"_s, Json::object()));
    CustomHttpClient::setSessionRefusedHandler({});

    // Three calls, one each for the GET, the PUT and the upload, and each with the token that was
    // refused. The 403 and the request without a session add nothing.
    EXPECT_EQ(refused, QStringList(3, u"session-T"_s));
    // The caller still gets its own failure, with the status.
    try {
        std::rethrow_exception(get);
    } catch (const BadApiResponseException &error) {
        EXPECT_EQ(error.statusCode(), 401);
    }
}
// --- transport failures --------------------------------------------------------------------------

TEST_F(HttpClientTest, ARefusedConnectionIsATransportFailure)
{
    // Listening on port 0 lets the system choose a free port. Closing the socket again leaves a
    // port number where nobody listens, so a connection to it is refused at once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 freePort = probe.serverPort();
    probe.close();
    storeServer(u"http://127.0.0.1:%1"_s.arg(freePort), u"L1"_s);

    const CustomHttpClient client(u"T"_s);
    EXPECT_EQ(
        reasonOf(errorOf(client.get(u"/me"_s))), HttpTransportException::Reason::connectionRefused);
    EXPECT_TRUE(logs.loggedOnce(u"Rethrowing error : Connection refused"_s));
    // An upload reports the broken connection with the same reason as the other methods, not with
    // one of its status kinds.
    EXPECT_EQ(reasonOf(errorOf(client.postFile(u"a.jpg"_s, "x"))),
        HttpTransportException::Reason::connectionRefused);
}

TEST_F(HttpClientTest, ASilentServerTimesOut)
{
    // Fresh limits with only the idle timeout shortened; the fixture's deadline is dropped, so
    // these 300 ms are what ends both requests.
    HttpClientLimits limits;
    limits.transferTimeout = 300ms;
    CustomHttpClient::setLimits(limits);
    const CustomHttpClient client(u"T"_s);
    server.enqueue({.silent = true});
    EXPECT_EQ(reasonOf(errorOf(client.get(u"/me"_s))), HttpTransportException::Reason::timeout);
    // Also once the reply has begun.
    server.enqueue({.body = R"({"slow":true})", .dropAfterBodyBytes = -1, .trickleMs = 100000});
    EXPECT_EQ(reasonOf(errorOf(client.deleteResource(u"/me"_s))),
        HttpTransportException::Reason::timeout);
}

TEST_F(HttpClientTest, ATimeOutCarriesTheLimitItRanInto)
{
    // A server that takes the connection and never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // The accepted sockets are kept so that the connections can be closed together at the end.
    // Nothing reads from them or writes to them.
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held << socket;
    });
    storeServer(u"http://127.0.0.1:%1"_s.arg(silent.serverPort()), u"L1"_s);
    const CustomHttpClient client(u"T"_s);

    struct Case
    {
        const char *name;
        bool withBody;
        // `told` is the limit the exception has to carry, the shorter of the other two: 600 ms
        // against 3 s gives 600 ms, and 5 s against 1 s gives 1 s, with a body or without.
        std::chrono::milliseconds idle, deadline, told;
    };
    // A request with a body (the sign-in) waits for its answer under the transfer timeout, which
    // must not outlast the whole request's limit.
    for (const Case &c : {Case {"idle timeout first", false, 600ms, 3s, 600ms},
             Case {"deadline first", false, 5s, 1s, 1s}, Case {"with a body", true, 5s, 1s, 1s}}) {
        HttpClientLimits limits;
        limits.transferTimeout = c.idle;
        limits.requestDeadline = c.deadline;
        CustomHttpClient::setLimits(limits);
        const std::exception_ptr error
            = errorOf(c.withBody ? client.post(u"/login"_s, Json {{"email", "a@b.c"}})
                                 : client.get(u"/me"_s));
        // Stops the test here on another reason or kind, because the code below reads the limit
        // from a transport exception only.
        ASSERT_EQ(reasonOf(error), HttpTransportException::Reason::timeout) << c.name;
        try {
            std::rethrow_exception(error);
        } catch (const HttpTransportException &timeout) {
            EXPECT_EQ(timeout.limit(), c.told) << c.name;
        }
    }
    qDeleteAll(held);
}

TEST_F(HttpClientTest, ATricklingReplyEndsAtTheDeadline)
{
    // The deadline is shorter than the idle timeout, and each arriving byte starts the idle time
    // anew. The 202 bytes at 20 ms each would take about 4 seconds, so only the deadline of 400 ms
    // can end this request. The leading spaces are valid JSON whitespace, so the reply would have
    // been a success.
    HttpClientLimits limits;
    limits.transferTimeout = 1s;
    limits.requestDeadline = 400ms;
    CustomHttpClient::setLimits(limits);
    const CustomHttpClient client(u"T"_s);
    server.enqueue({.body = QByteArray(200, ' ') + "{}", .trickleMs = 20});
    EXPECT_EQ(reasonOf(errorOf(client.get(u"/me"_s))), HttpTransportException::Reason::timeout);
}

TEST_F(HttpClientTest, TheDeploymentsTimeLimitEndsATricklingReply)
{
    // No deadline of the test's own: the deployment's limit applies, read at each request.
    HttpClientLimits limits;
    limits.transferTimeout = 5s;
    CustomHttpClient::setLimits(limits);
    // Makes sure of the starting point: with a deadline set here, the deployment's value would not
    // be what is tested.
    EXPECT_FALSE(CustomHttpClient::limits().requestDeadline.has_value());
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // so the value is on disk before the request reads it.
    QSettings(tempPath(u"preferences.ini"_s), QSettings::IniFormat)
        .setValue(u"deployment/requestTimeLimitSeconds"_s, 1);
    const CustomHttpClient client(u"T"_s);
    // A byte every 50 ms keeps the transfer alive for far longer than the limit.
    server.enqueue({.body = QByteArray(2000, ' ') + "{}", .trickleMs = 50});
    QElapsedTimer clock;
    clock.start();
    const std::exception_ptr error = errorOf(client.get(u"/me"_s));
    EXPECT_EQ(reasonOf(error), HttpTransportException::Reason::timeout);
    // The setting of 1 second comes back in the message as 1000 ms, which shows that this limit
    // ended the request and not the idle timeout of 5 seconds.
    EXPECT_NE(kindOf(error).second.find("within 1000 ms"), std::string::npos)
        << kindOf(error).second;
    // A wide margin for slow machines, yet below the roughly 100 seconds that 2002 bytes at 50 ms
    // each would need.
    EXPECT_LT(clock.elapsed(), 60'000);
}

TEST_F(HttpClientTest, ALongUploadIsNotCutByTheTimeLimitButItsAnswerIs)
{
    // The body takes well over the limit to go up; the answer then comes at once.
    HttpClientLimits limits;
    limits.transferTimeout = 5s;
    limits.requestDeadline = 300ms;
    CustomHttpClient::setLimits(limits);
    // The body below holds 24 MiB, which is 192 times 128 KiB, so reading it at this pace keeps
    // the upload going for longer than the 300 ms deadline.
    server.throttleReading(128 * 1024, 10);
    const CustomHttpClient client(u"T"_s);
    const Json body = {{"attachment", std::string(24 * 1024 * 1024, 'a')}};
    QElapsedTimer clock;
    clock.start();
    const std::exception_ptr error = errorOf(client.post(u"/files"_s, body));
    EXPECT_EQ(error, nullptr) << kindOf(error).second;
    // Guards the test's own premise: an upload quicker than the limit would succeed in any case
    // and prove nothing.
    EXPECT_GT(clock.elapsed(), 300) << "the upload was not slower than the limit";
    ASSERT_FALSE(server.requests().isEmpty());
    // The size equals that of the compact dump, so the whole body arrived and was not cut off when
    // the limit passed.
    EXPECT_EQ(last().body.size(), qsizetype(body.dump().size()));

    // Once the answer begins, the limit holds as for any request.
    server.throttleReading(0, 0);
    // The reply would trickle for about 100 seconds. The small body is sent at once, so the 300 ms
    // run out while the answer is arriving.
    server.enqueue({.body = QByteArray(2000, ' ') + "{}", .trickleMs = 50});
    clock.restart();
    const std::exception_ptr trickled = errorOf(client.post(u"/files"_s, Json {{"a", 1}}));
    EXPECT_EQ(reasonOf(trickled), HttpTransportException::Reason::timeout);
    EXPECT_LT(clock.elapsed(), 5'000);
}

TEST_F(HttpClientTest, AFailedHandshakeIsATlsFailure)
{
    // A name that is not a loopback name gets https; here it resolves to this machine.
    const QString name = QHostInfo::localHostName();
    // The first address is used both to check that the name leads to this machine and to listen
    // on. If the name is a loopback name or leads elsewhere the test is skipped, since the client
    // would then speak plain http or reach another host.
    const QList<QHostAddress> addresses = QHostInfo::fromName(name).addresses();
    if (name.isEmpty() || CustomHttpClient::isLoopbackHost(name) || addresses.isEmpty()
        || !addresses.first().isLoopback())
        GTEST_SKIP() << "the host name does not resolve to this machine";
    FakeHttpServer plain(addresses.first());
    ASSERT_TRUE(plain.isListening());
    // The stored address says http, but constructUri raises it to https for a name that is not a
    // loopback one. The server answers without TLS, so the handshake cannot succeed.
    storeServer(u"http://%1:%2"_s.arg(name).arg(plain.port()), u"L1"_s);
    const CustomHttpClient client(u"T"_s);
    EXPECT_EQ(reasonOf(errorOf(client.get(u"/me"_s))), HttpTransportException::Reason::tls);
}

// --- the command line of a failed request --------------------------------------------------------

TEST_F(HttpClientTest, CommandLineMasksTheTokenAndPasswords)
{
    const CustomHttpClient client;
    server.enqueue({.status = 401});
    (void)errorOf(
        client.post(u"/login"_s, Json::parse(R"({"email":"a@b.c","password":"hunter2"})")));
    ASSERT_EQ(curls.size(), 1);
    // Loopback over http ends with "--insecure", so the line before it needs its continuation
    // backslash. The anonymous client adds no token header, and the password's value is masked
    // while its key stays readable.
    const QString expected = u"curl 'http://127.0.0.1:%1/login?' \\\n"
                             u"  -H 'Content-Type: application/json' \\\n"
                             u"  --data-raw '{\"email\":\"a@b.c\",\"password\":\"********\"}' \\\n"
                             u"  --compressed \\\n"
                             u"  --insecure"_s.arg(server.port());
    EXPECT_EQ(curls.first(), expected);

    const CustomHttpClient signedIn(u"tok-123"_s);
    server.enqueue({.status = 409});
    (void)errorOf(signedIn.put(u"/shipments/1"_s, Json::parse(R"({"a":1})")));
    ASSERT_EQ(curls.size(), 2);
    const QString put = curls.last();
    EXPECT_TRUE(put.contains(u"  -H 'token: ********' \\\n"_s)) << put.toStdString();
    EXPECT_FALSE(put.contains(u"tok-123"_s));
    // One content type only, counted without regard to letter case, so a second header under
    // another spelling would show.
    EXPECT_EQ(put.count(u"Content-Type"_s, Qt::CaseInsensitive), 1);
    EXPECT_TRUE(put.endsWith(u"\n  --insecure"_s));
}

TEST(CurlOf, HttpsEndsWithCompressedAndMasksAtAnyDepth)
{
    // This test has no fixture, so it sets Curl's output itself. It takes it back right after the
    // call, because the callback refers to this local list.
    QStringList written;
    Curl::setOutput([&written](const QString &line) { written << line; });
    const QString text
        = Curl::curlOf({{u"TOKEN"_s, u"abc"_s}, {u"content-type"_s, u"application/json"_s}},
            u"https://api.example/me?x=1"_s,
            Json::parse(R"({"user":{"Password":"p1"},"list":[{"password":"p2"}]})"));
    Curl::setOutput({});
    // Header and key names are matched in any letter case, and passwords are masked inside nested
    // objects and arrays too. An https address gets no "--insecure", so the text ends in the
    // backslash after "--compressed".
    EXPECT_EQ(text,
        u"curl 'https://api.example/me?x=1' \\\n"
        u"  -H 'TOKEN: ********' \\\n"
        u"  -H 'content-type: application/json' \\\n"
        u"  --data-raw "
        u"'{\"user\":{\"Password\":\"********\"},\"list\":[{\"password\":\"********\"}]}' \\\n"
        u"  --compressed \\"_s);
    // The text that is returned and the text that is written must be the same single entry.
    EXPECT_EQ(written, QStringList {text});
}

// --- uploads -------------------------------------------------------------------------------------

struct UploadCase
{
    const char *label;
    ScriptedReply reply;
    // The exact type name, or "none" where the upload has to succeed, as kindOf reports it.
    std::string kind;
};

class Upload : public HttpClientTest, public ::testing::WithParamInterface<UploadCase>
{
};

TEST_P(Upload, MapsTheStatus)
{
    const CustomHttpClient client(u"T"_s);
    server.enqueue(GetParam().reply);
    EXPECT_EQ(kindOf(errorOf(client.postFile(u"photo.jpg"_s, "bytes"))).first, GetParam().kind);
    // Uploads write no command line, not even when the status is a failure.
    EXPECT_TRUE(curls.isEmpty());
}

// Only 200 and 204 are successes here, so a 201 fails, and its empty object names no kind, which
// gives the general APIException. From 500 upwards, and for 401, 403, 413 and 429, the status
// alone selects the exception, even when the body is a page of HTML. For other statuses the "name"
// in the body decides: "ValidationError" with 400 gives a ValidationException, and a name without
// a kind of its own falls back to APIException. A 200 whose body is not JSON is a format failure.
INSTANTIATE_TEST_SUITE_P(Statuses, Upload,
    ::testing::Values(UploadCase {"ok", {.body = R"({"_id":"f1"})"}, "none"},
        UploadCase {"noContent", {.status = 204}, "none"},
        UploadCase {"created", {.status = 201, .body = "{}"}, kindName<APIException>()},
        UploadCase {"tooLarge", {.status = 413, .body = "{}"}, kindName<MaxSizeExceedException>()},
        UploadCase {"tooLargeFromAProxy", {.status = 413, .body = "<html>too large</html>"},
            kindName<MaxSizeExceedException>()},
        UploadCase {"forbidden", {.status = 403, .body = "{}"}, kindName<NotFoundException>()},
        UploadCase {
            "unauthorized", {.status = 401, .body = "{}"}, kindName<AccessForbiddenException>()},
        UploadCase {"rateLimited", {.status = 429, .body = "{}"}, kindName<RateLimitException>()},
        UploadCase {
            "serverError", {.status = 503, .body = "{}"}, kindName<InternalServerException>()},
        UploadCase {"validation", {.status = 400, .body = R"({"name":"ValidationError"})"},
            kindName<ValidationException>()},
        UploadCase {"rateLimitByName", {.status = 400, .body = R"({"name":"RateLimitException"})"},
            kindName<RateLimitException>()},
        UploadCase {"notFound404", {.status = 404, .body = R"({"name":"NotFound"})"},
            kindName<APIException>()},
        UploadCase {"okNotJson", {.body = "stored"}, kindName<ResponseFormatException>()}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(HttpClientTest, UploadSendsOneFilePart)
{
    const CustomHttpClient anonymous;
    server.enqueue({.body = R"({"_id":"f1","url":"/files/f1"})"});
    // The file name holds quotes and a line break, either of which would end the quoted value or
    // start a new header line in the part. They have to arrive as %22 and %0D%0A within one line.
    const Json stored = testing_support::await(
        anonymous.postFile(u"my \"photo\"\r\nX-Evil: 1.jpg"_s, "\x01\x02raw"));
    EXPECT_EQ(stored["_id"], "f1");
    EXPECT_EQ(last().method, "POST");
    EXPECT_EQ(last().target, "/files?"); // never under the location
    // An upload without a session sends the token header with an empty value, where a GET leaves
    // the header out.
    EXPECT_EQ(last().headerValues("token"), QList<QByteArray> {""});
    EXPECT_TRUE(last().header("content-type").startsWith("multipart/form-data; boundary="));
    const QByteArray &body = last().body;
    EXPECT_TRUE(body.contains("Content-Disposition: form-data; name=\"file\"; "
                              "filename=\"my %22photo%22%0D%0AX-Evil: 1.jpg\"\r\n"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("Content-Type: application/octet-stream\r\n"));
    // The bytes sit unchanged between the blank line that ends the part's headers and the line
    // break before the closing boundary, control characters included.
    EXPECT_TRUE(body.contains("\r\n\r\n\x01\x02raw\r\n"));

    // The decoded error body is the payload of the kind the status selects.
    server.enqueue({.status = 400, .body = R"({"name":"ValidationError","field":"file"})"});
    try {
        testing_support::await(anonymous.postFile(u"a.exe"_s, "x"));
        FAIL() << "no failure";
    } catch (const ValidationException &error) {
        // The decoded body travels with the exception, so a caller can read fields beyond the
        // name, such as which field was refused. The check comes first because the next line
        // follows the pointer.
        ASSERT_NE(error.body(), nullptr);
        EXPECT_EQ((*error.body())["field"], "file");
    }
    EXPECT_TRUE(logs.messages().last().contains(u"Error: ValidationException"_s));
}

} // namespace
