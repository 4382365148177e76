/*
 * Tests how proxy text is parsed and which requests then go through a proxy, using real sockets on
 * the loopback interface. The parsing table needs no server. The other tests store an environment,
 * a server address and a proxy text with choose(), send requests through the client, and judge the
 * route by what the counting proxy and the fake server each recorded. Preferences, client limits
 * and proxy environment variables are shared by the whole process, so the fixture sets them before
 * each test and resets the variables, limits and storage directory afterwards.
 */
#include "fake_http_server.h"

#include <qor_custom_http_client/custom_http_client.h>
#include <qor_custom_http_client/network_proxy.h>
#include <qor_entities/json.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <qor_test_support/await.h>
#include <qor_test_support/counting_proxy.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/temp_dir.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::CountingProxy;

namespace {

// --- the address typed on the server form ------------------------------------------------------

struct AddressCase
{
    // Ends up in the test's name, so it must be unique within the table and hold only letters,
    // digits and underscores.
    const char *label;
    QString text;
    // An empty optional means the text has to be refused as a whole, not repaired.
    std::optional<ProxyAddress> expected;
};

class ProxyAddressParsing : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(ProxyAddressParsing, TakesOnlyAHostAndAPort)
{
    EXPECT_EQ(network_proxy::parseAddress(GetParam().text), GetParam().expected);
}

// The accepted rows also fix the normal form: outer blanks, an http scheme in capitals, a closing
// slash and the IPv6 brackets are all gone from the host, so "[::1]:65535" gives "::1" and 65535.
// That port is the highest allowed; 0 and 65536 lie just outside the range on either side.
INSTANTIATE_TEST_SUITE_P(Table, ProxyAddressParsing,
    ::testing::Values(
        AddressCase {"ipv4", u"127.0.0.1:18467"_s, ProxyAddress {u"127.0.0.1"_s, 18467}},
        AddressCase {"nameWithBlanks", u" proxy.corp-1.example:3128 "_s,
            ProxyAddress {u"proxy.corp-1.example"_s, 3128}},
        AddressCase {
            "httpForm", u"HTTP://proxy.local:8080/"_s, ProxyAddress {u"proxy.local"_s, 8080}},
        AddressCase {"ipv6", u"[::1]:65535"_s, ProxyAddress {u"::1"_s, 65535}},
        AddressCase {"noPort", u"127.0.0.1"_s, std::nullopt},
        AddressCase {"portZero", u"proxy:0"_s, std::nullopt},
        AddressCase {"portTooBig", u"proxy:65536"_s, std::nullopt},
        AddressCase {"portNotANumber", u"proxy:80x"_s, std::nullopt},
        AddressCase {"noHost", u":8080"_s, std::nullopt},
        AddressCase {"userInfo", u"user:secret@proxy:8080"_s, std::nullopt},
        AddressCase {"path", u"proxy:8080/../etc"_s, std::nullopt},
        AddressCase {"otherScheme", u"socks5://proxy:1080"_s, std::nullopt},
        AddressCase {"secureScheme", u"https://proxy:443"_s, std::nullopt},
        AddressCase {"blankInside", u"pro xy:8080"_s, std::nullopt},
        AddressCase {"command", u"$(touch x):80"_s, std::nullopt},
        AddressCase {"separator", u"proxy;ls:80"_s, std::nullopt},
        AddressCase {"newline", u"proxy:80\nX: 1"_s, std::nullopt},
        AddressCase {"dashLabel", u"-proxy:80"_s, std::nullopt},
        AddressCase {"badIpv4", u"999.1.1.1:80"_s, std::nullopt},
        AddressCase {"shortIpv4", u"1.2.3:80"_s, std::nullopt},
        AddressCase {"badIpv6", u"[zz::1]:80"_s, std::nullopt},
        AddressCase {"ipv6Scope", u"[fe80::1%eth0]:80"_s, std::nullopt},
        AddressCase {"ipv6Unbracketed", u"::1:80"_s, std::nullopt}),
    [](const auto &info) { return std::string(info.param.label); });

// --- which requests take which proxy -------------------------------------------------------------

class ProxyChoice : public TempDirTest
{
protected:
    // The storage directory is redirected before the location is changed, so that "L1" is written
    // under the temporary path. The same "L1" shows up later in the shipments request line.
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(server.isListening());
        ASSERT_TRUE(proxy.isListening());
        QorSharedPreferences::setStorageDirectory(tempPath());
        QorSharedPreferences().changeLocation(u"L1"_s);
        // The machine's own proxy settings must not decide these tests.
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy"}) {
            // An unset variable is read as a null array, and TearDown uses that to tell "unset it
            // again" from "put this value back".
            saved.append({name, qgetenv(name)});
            qunsetenv(name);
        }
        // Bounds a request that gets stuck, so it ends in a failure instead of holding up the run.
        HttpClientLimits limits;
        limits.transferTimeout = 5s;
        limits.requestDeadline = 20s;
        CustomHttpClient::setLimits(limits);
    }
    void TearDown() override
    {
        CustomHttpClient::setLimits({});
        for (const auto &[name, value] : saved) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        QorSharedPreferences::setStorageDirectory({});
    }

    // An empty `address` means the fake server, whose port is only known at run time. An empty
    // `proxyText` stores no proxy.
    void choose(
        QorServers environment, const QString &proxyText, const QString &address = QString())
    {
        QorSharedPreferences().saveBaseEnv(
            address.isEmpty() ? u"http://127.0.0.1:%1"_s.arg(server.port()) : address, proxyText,
            environment);
    }

    // The fixture is made anew for each test, so the request lists and the proxy's count start
    // empty.
    FakeHttpServer server;
    CountingProxy proxy;
    QList<std::pair<const char *, QByteArray>> saved;
    LogCapture logs;
};

// One client serves all three rounds although choose() runs after it was made, so the test passes
// only if the client picks up the stored address and proxy for later requests.
TEST_F(ProxyChoice, TheStoredProxyCarriesEveryRequestOfTheEnvironmentsThatTakeOne)
{
    const CustomHttpClient client(u"T"_s);
    for (const QorServers environment :
        {QorServers::live, QorServers::stage, QorServers::development}) {
        SCOPED_TRACE(enumName(environment).toStdString());
        choose(environment, proxy.address());
        // The proxy's count runs on across the rounds: it is 0, 3 and 6 at their starts. Comparing
        // with `before` and cutting the lines with mid(before) looks at this round alone.
        const qsizetype before = proxy.count();

        // Replies are handed out in queue order, so each one is queued right before the request it
        // belongs to.
        server.enqueue({.body = R"({"_id":"u1"})"});
        EXPECT_EQ(testing_support::await(client.get(u"/me"_s)), Json::parse(R"({"_id":"u1"})"));
        server.enqueue({.status = 201, .body = R"({"_id":"s1"})"});
        // The result of post() holds the reply's body under "data", while get() and postFile()
        // give the body itself.
        EXPECT_EQ(
            testing_support::await(client.post(u"/shipments"_s, Json::object()))["data"]["_id"],
            "s1");
        server.enqueue({.body = R"({"_id":"f1"})"});
        EXPECT_EQ(testing_support::await(client.postFile(u"a.jpg"_s, "bytes"))["_id"], "f1");

        EXPECT_EQ(proxy.count() - before, 3) << proxy.requestLines().join('\n').toStdString();
        // A plain http request sent to a proxy names the full URL in its request line, where a
        // direct one names only the path. Matching the origin therefore also proves that the
        // client spoke to a proxy.
        const QByteArray origin = "http://127.0.0.1:" + QByteArray::number(server.port());
        const auto startsWith = [](const QByteArray &line, const QByteArray &start) {
            return line.startsWith(start);
        };
        const QList<QByteArray> lines = proxy.requestLines().mid(before);
        // Stops the test here if the number of lines is wrong, since the indexing below would
        // otherwise run past the end.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(startsWith(lines[0], "GET " + origin + "/me?"));
        EXPECT_TRUE(startsWith(lines[1], "POST " + origin + "/locations/L1/shipments?"));
        EXPECT_TRUE(startsWith(lines[2], "POST " + origin + "/files?"));
        // The proxy must pass the upload on, not merely count it.
        EXPECT_TRUE(server.requests().constLast().body.contains("bytes"));
    }
}

struct DirectCase
{
    const char *label;
    QorServers environment;
    QString proxyText; ///< "@" stands for the counting proxy's own address
};

// The fixture already derives from the test base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class ProxyNotTaken : public ProxyChoice, public ::testing::WithParamInterface<DirectCase>
{
};

TEST_P(ProxyNotTaken, RequestsGoStraightToTheServer)
{
    // "@" is resolved here because the table cannot know the port the proxy gets once the fixture
    // runs.
    choose(GetParam().environment,
        GetParam().proxyText == u"@"_s ? proxy.address() : GetParam().proxyText);
    const CustomHttpClient client(u"T"_s);
    server.enqueue({.body = R"({"_id":"u1"})"});
    EXPECT_EQ(testing_support::await(client.get(u"/me"_s)), Json::parse(R"({"_id":"u1"})"));
    server.enqueue({.body = R"({"_id":"f1"})"});
    testing_support::await(client.postFile(u"a.jpg"_s, "bytes"));
    // Both counts are needed: 0 at the proxy alone would also fit requests that never left, and 2
    // at the server alone would also fit requests the proxy forwarded.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(proxy.count(), 0);
}

// The first three rows pair a working proxy with an environment that takes none. The last two use
// stage, which does take one, with a text that is no address or is empty; the requests then still
// succeed directly.
INSTANTIATE_TEST_SUITE_P(Table, ProxyNotTaken,
    ::testing::Values(DirectCase {"sandbox", QorServers::sandbox, u"@"_s},
        DirectCase {"localhost", QorServers::localhost, u"@"_s},
        DirectCase {"lanServer", QorServers::proxy, u"@"_s},
        DirectCase {"notAnAddress", QorServers::stage, u"127.0.0.1:18467/x; rm -rf ~"_s},
        DirectCase {"none", QorServers::stage, QString()}),
    [](const auto &info) { return std::string(info.param.label); });

// The three steps share one proxy count: the first raises it to 1 and the other two must leave it
// there, so their order matters.
TEST_F(ProxyChoice, WithoutAStoredProxyTheSystemsProxyIsUsedButNotForThisMachine)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows' proxy comes from its Internet settings, not from the environment";
#endif
    const QByteArray systemProxy = QByteArray("http://") + proxy.address().toLatin1();
    qputenv("http_proxy", systemProxy);
    qputenv("https_proxy", systemProxy);
    const CustomHttpClient client(u"T"_s);

    // A remote server goes through the system's proxy: https, so the proxy is asked to
    // CONNECT (and refuses here).
    choose(QorServers::live, QString(), u"https://api.orvane-test.invalid"_s);
    // The .invalid top-level domain is reserved and never resolves, so no real host can answer
    // this request.
    EXPECT_THROW(testing_support::await(client.get(u"/me"_s)), std::exception);
    ASSERT_EQ(proxy.count(), 1);
    EXPECT_TRUE(proxy.requestLines().first().startsWith("CONNECT api.orvane-test.invalid:443 "));

    // A host the system's settings exempt is reached directly too (and is unknown here).
    qputenv("no_proxy", "localhost,.orvane-test.invalid");
    choose(QorServers::live, QString(), u"https://api.orvane-test.invalid"_s);
    EXPECT_THROW(testing_support::await(client.get(u"/me"_s)), std::exception);
    // The exception alone would not tell the routes apart, as both fail. A count of 2 would mean
    // the exemption had been ignored.
    EXPECT_EQ(proxy.count(), 1) << proxy.requestLines().join('\n').toStdString();

    // This machine's own server is reached directly.
    choose(QorServers::live, QString());
    server.enqueue({.body = R"({"_id":"u1"})"});
    EXPECT_EQ(testing_support::await(client.get(u"/me"_s)), Json::parse(R"({"_id":"u1"})"));
    EXPECT_EQ(proxy.count(), 1);
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace
