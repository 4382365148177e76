/*
 * Checks the controls that make the service misbehave on purpose and the journal of the requests
 * it received. A test sets a fault, the next matching requests use it up, and later ones are
 * answered normally again. A fault can replace the status or body, spoil the body, cut the
 * connection, delay the reply or send it slowly. A fault left over would hit the wrong request, so
 * each one is used up or cleared before the test goes on. Some checks go through Qt's network
 * stack, because that is what the client uses.
 */
#include "local_service_test_base.h"

#include <qor_test_support/printers.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

class TestControlsTest : public LocalServiceTest
{
protected:
    /// A GET through Qt's network stack, as the client makes it.
    QNetworkReply::NetworkError qtGet(const QString &path, QByteArray *body = nullptr)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(service().baseAddress() + path));
        request.setRawHeader("token", "858");
        // A stalled transfer is aborted after this time, which also emits finished; without it the
        // event loop below could wait forever.
        request.setTransferTimeout(10000);
        QNetworkReply *reply = manager.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (body)
            *body = reply->readAll();
        // Read before the reply is handed over for deletion.
        const QNetworkReply::NetworkError error = reply->error();
        reply->deleteLater();
        return error;
    }
};

TEST_F(TestControlsTest, StatusFaultsLastForTheirCountAndCanCarryAnyBody)
{
    // With a count of 2 the loop below uses the fault up, and the third request is answered
    // normally.
    ASSERT_TRUE(service().setNextFailure({{"status", 500}, {"count", 2}}));
    for (int i = 0; i < 2; ++i) {
        const ServiceReply failed = send("GET", "/me?");
        EXPECT_EQ(failed.status, 500);
        EXPECT_EQ(failed.body["name"], "InjectedFailure");
    }
    EXPECT_EQ(send("GET", "/me?").status, 200);

    // A chosen body, also on a success status: here the sign-in reply without a token.
    ASSERT_TRUE(service().setNextFailure({{"status", 200}, {"body", "{}"}}));
    const ServiceReply signIn = sendText(
        "POST", "/login", {}, R"({"email":"demo@orvane.test","password":"demo-password"})");
    EXPECT_EQ(signIn.status, 200);
    // The body was given as a JSON string and not as an object, so it is sent as JSON text with
    // its quotes.
    EXPECT_EQ(signIn.text, "\"{}\"");
    EXPECT_FALSE(signIn.headers.contains("token"));

    ASSERT_TRUE(
        service().setNextFailure({{"status", 429}, {"body", {{"name", "RateLimitException"}}}}));
    const ServiceReply limited = send("GET", "/coreItems");
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.body["name"], "RateLimitException");

    // Clearing has to drop all five pending failures, since none of them has been used yet.
    ASSERT_TRUE(service().setNextFailure({{"status", 503}, {"count", 5}}));
    ASSERT_TRUE(service().clearFailure());
    EXPECT_EQ(send("GET", "/me?").status, 200);
}

TEST_F(TestControlsTest, PathAndSkipAimAFaultAtOneRequestOfASeries)
{
    const std::string items = std::string(rotterdam) + "/items";
    // Only requests to this path count, and the query is left out of the comparison. Skipping 2
    // lets offsets 0 and 1000 through, fails offset 2000 and leaves offset 3000 alone, because
    // without a count a fault hits once.
    ASSERT_TRUE(service().setNextFailure({{"status", 502}, {"path", items}, {"skip", 2}}));
    EXPECT_EQ(send("GET", "/me?").status, 200); // another path does not count
    EXPECT_EQ(send("GET", items + "?_offset=0&_count=1000").status, 200);
    EXPECT_EQ(send("GET", items + "?_offset=1000&_count=1000").status, 200);
    EXPECT_EQ(send("GET", items + "?_offset=2000&_count=1000").status, 502);
    EXPECT_EQ(send("GET", items + "?_offset=3000&_count=1000").status, 200);
}

TEST_F(TestControlsTest, MalformedBodiesAndDroppedConnectionsAreErrorsToTheClient)
{
    ASSERT_TRUE(service().setNextFailure({{"malformedBody", true}}));
    const ServiceReply malformed = send("GET", "/coreItems");
    EXPECT_EQ(malformed.status, 200);
    // The status is a success, so only the body tells: text that does not parse leaves the reply's
    // JSON null.
    EXPECT_TRUE(malformed.body.is_null()) << malformed.text;

    ASSERT_TRUE(service().setNextFailure({{"dropConnection", true}}));
    const ServiceReply dropped = send("GET", "/coreItems");
    EXPECT_FALSE(dropped.answered);

    // Qt's network stack, which the client uses, sees the cut as an error too.
    ASSERT_TRUE(service().setNextFailure({{"dropConnection", true}}));
    EXPECT_NE(qtGet(u"/coreItems?"_s), QNetworkReply::NoError);
    QByteArray body;
    // The cut request used the fault up, so the same request now succeeds.
    EXPECT_EQ(qtGet(u"/coreItems?"_s, &body), QNetworkReply::NoError);
    // With exceptions turned off a body that does not parse gives a discarded value, which is no
    // object, so the check fails instead of throwing.
    EXPECT_TRUE(Json::parse(body.toStdString(), nullptr, false).is_object());
}

TEST_F(TestControlsTest, DelaysHoldTheReplyBackLongerThanAClientWaits)
{
    ASSERT_TRUE(service().setNextFailure({{"delayMs", 2500}}));
    // The last argument limits how long this client waits, to less than the delay of 2500 ms, so
    // it gives up with a read error.
    const ServiceReply late = sendText("GET", "/me?", placeholderToken, {}, 1);
    EXPECT_FALSE(late.answered);
    EXPECT_EQ(late.error, httplib::Error::Read);
    // The delay was used up by that request.
    EXPECT_EQ(send("GET", "/me?").status, 200);
}

TEST_F(TestControlsTest, ATrickleSendsTheWholeAnswerAByteAtATime)
{
    QByteArray quick;
    // Taken before the fault is set, as the reference for both the content and the length of the
    // slow answer.
    ASSERT_EQ(qtGet(u"/me?"_s, &quick), QNetworkReply::NoError);
    ASSERT_TRUE(service().setNextFailure({{"trickleMs", 1}, {"path", "/me"}}));
    QElapsedTimer clock;
    clock.start();
    QByteArray slow;
    EXPECT_EQ(qtGet(u"/me?"_s, &slow), QNetworkReply::NoError);
    // The same answer, no faster than a byte per pause.
    EXPECT_EQ(slow, quick);
    // One pause of 1 ms for each byte: an answer of 300 bytes must take at least 300 ms.
    EXPECT_GE(clock.elapsed(), qint64(quick.size()));
}

TEST_F(TestControlsTest, ControlRequestsOfTheWrongShapeAreRefused)
{
    httplib::Client http = client();
    // The rows cover a request that names no fault, values of the wrong type or out of range, a
    // count of 0, broken JSON and a list in place of an object.
    for (const char *body : {"{}", R"({"status": 1000})", R"({"status": "500"})",
             R"({"delayMs": -1})", R"({"delayMs": 600000})", R"({"trickleMs": -1})",
             R"({"count": 0, "status": 500})", R"({"dropConnection": 1})", "[", "[]"}) {
        const httplib::Result result = http.Post("/__control", body, "application/json");
        ASSERT_TRUE(result) << body;
        EXPECT_EQ(result->status, 400) << body;
    }
    // A refused request must not leave a fault behind, which would show in this reply.
    EXPECT_EQ(send("GET", "/me?").status, 200);
}

TEST_F(TestControlsTest, TheJournalShowsWhatTheClientSent)
{
    // The exact count below needs a journal without earlier requests.
    ASSERT_TRUE(service().clearReceivedRequests());
    httplib::Client http = client();
    (void)http.Get(
        std::string(rotterdam) + "/shipments?_offset=0&_count=50&type=INBOUND&type=OUTBOUND",
        {{"Token", "858"}});
    (void)http.Post("/logout", {{"token", "858"}}, "{}", "application/json");
    const Json requests = service().receivedRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["method"], "GET");
    // The target keeps the query as sent, with the repeated type; the path, checked further down,
    // is kept separately.
    EXPECT_EQ(requests[0]["target"],
        std::string(rotterdam) + "/shipments?_offset=0&_count=50&type=INBOUND&type=OUTBOUND");
    // The client sent "Token": the journal keeps header names in lower case, so tests look them up
    // that way.
    EXPECT_EQ(requests[0]["headers"]["token"], "858");
    EXPECT_FALSE(requests[0]["headers"].contains("remote_addr"));
    EXPECT_EQ(requests[1]["path"], "/logout");
    EXPECT_EQ(requests[1]["body"], "{}");
    EXPECT_EQ(requests[1]["headers"]["content-type"], "application/json");
    ASSERT_TRUE(service().clearReceivedRequests());
    // Neither clearing nor reading the journal adds an entry to it, or this would not be 0.
    EXPECT_EQ(service().receivedRequests().size(), 0u);
}

} // namespace
