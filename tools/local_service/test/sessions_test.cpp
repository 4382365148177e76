/*
 * Checks signing in and out, which requests need a token, the password reset request and the
 * service's command line. A sign-in answers its token in a header; the tests carry that token to
 * the profile and then sign it out. Refused credentials and token headers are tables of cases,
 * each sent to a running service and compared by status. Restarting the service with other
 * arguments tests its options, while the last test runs the executable directly to see what it
 * does without the test helper.
 */
#include "local_service_test_base.h"

#include <qor_entities/user_profile.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <QProcess>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class Sessions : public LocalServiceTest
{
protected:
    // Reads the token from the reply's header, not its body. A status other than 200 or a missing
    // header gives an empty string, so a failed sign-in shows up in the caller's check and not
    // here.
    std::string signIn(const std::string &email, const std::string &password)
    {
        Json credentials = Json::object();
        credentials["email"] = email;
        credentials["password"] = password;
        const ServiceReply reply = send("POST", "/login", {}, credentials);
        const auto token = reply.headers.find("token");
        return reply.status == 200 && token != reply.headers.end() ? token->second : std::string();
    }
};

TEST_F(Sessions, ReportsTheFreePortItWasGivenOnItsFirstLine)
{
    EXPECT_NE(service().port(), 0);
    EXPECT_EQ(service().firstLine(),
        u"listening on http://localhost:"_s + QString::number(service().port()));
    // A second server at the same time gets a port of its own.
    const LocalServiceProcess other;
    // Both servers are alive at this point, so the second cannot have taken over a port the first
    // gave up.
    ASSERT_TRUE(other.isRunning()) << other.errorText().toStdString();
    EXPECT_NE(other.port(), service().port());
}

TEST_F(Sessions, SignInIssuesARandomTokenThatOpensTheProfileUntilSignOut)
{
    const std::string token = signIn("demo@orvane.test", "demo-password");
    // The pattern wants 64 lower-case hex digits, which write out 32 bytes. A failed sign-in
    // returns an empty string and does not match either.
    EXPECT_TRUE(
        QRegularExpression(u"^[0-9a-f]{64}$"_s).match(QString::fromStdString(token)).hasMatch())
        << token;
    // The first token is used again below, so a second sign-in for the same account must not end
    // the first session.
    EXPECT_NE(signIn("DEMO@orvane.test", "demo-password"), token);

    // The profile request carries the token as "Token" and ends in "?" on localhost.
    httplib::Client http = client();
    const ServiceReply profile = toReply(http.Get("/me?", {{"Token", token}}));
    ASSERT_EQ(profile.status, 200) << profile.text;
    EXPECT_EQ(profile.body["email"], "demo@orvane.test");
    EXPECT_EQ(profile.body["company"]["name"], "Harbor Pallet Pool");
    // Reading the reply with the client's own entity shows that its shape suits the client, beyond
    // the single fields checked above.
    const UserProfile read = UserProfile::fromJson(profile.body);
    ASSERT_EQ(read.locations().size(), 2);
    EXPECT_EQ(read.locations().first().location().name(), u"Harbor Rotterdam"_s);
    EXPECT_EQ(read.defaultLocation(), u"loc-harbor-rotterdam"_s);

    EXPECT_EQ(send("POST", "/logout", token, Json::object()).status, 200);
    const ServiceReply afterSignOut = send("GET", "/me?", token);
    EXPECT_EQ(afterSignOut.status, 401);
    EXPECT_EQ(afterSignOut.body["name"], "Unauthorized");
    // The placeholder token is not a session: signing out another token leaves it working.
    EXPECT_EQ(send("GET", "/me?").status, 200);
}

// The body is kept as raw text and not as a JSON value, because some cases are not valid JSON.
struct CredentialsCase
{
    const char *name;
    const char *body;
    int status;
};

class SignInRefusals : public Sessions, public ::testing::WithParamInterface<CredentialsCase>
{
};

TEST_P(SignInRefusals, AnswerAJsonErrorWithoutAToken)
{
    // Sent as text, since a JSON value could not carry the unclosed body.
    const ServiceReply reply = sendText("POST", "/login", {}, GetParam().body);
    EXPECT_EQ(reply.status, GetParam().status) << reply.text;
    EXPECT_TRUE(reply.body.is_object() && reply.body["name"].is_string()) << reply.text;
    EXPECT_FALSE(reply.headers.contains("token"));
}

// A well-formed body with credentials that do not match answers 401; a body that is not an object
// with a text email and a text password answers 400. The password without its last letter would
// get through a comparison that stops at the shorter text.
INSTANTIATE_TEST_SUITE_P(Credentials, SignInRefusals,
    ::testing::Values(CredentialsCase {"wrong_password",
        R"({"email":"demo@orvane.test","password":"wrong"})", 401},
        CredentialsCase {"password_prefix",
            R"({"email":"demo@orvane.test","password":"demo-passwor"})", 401},
        CredentialsCase {"unknown_email",
            R"({"email":"nobody@orvane.test","password":"demo-password"})", 401},
        CredentialsCase {"no_password", R"({"email":"demo@orvane.test"})", 400},
        CredentialsCase {"numeric_password", R"({"email":"demo@orvane.test","password":12})", 400},
        CredentialsCase {"list_body", R"(["demo@orvane.test","demo-password"])", 400},
        CredentialsCase {"unclosed_body", R"({"email":"demo@orvane.test",)", 400},
        CredentialsCase {"empty_body", "", 400}),
    qor_test::CaseName());

struct TokenCase
{
    const char *name;
    const char *header; // nullptr: no token header
    const char *value;
    int status;
};

class TokenCheck : public Sessions, public ::testing::WithParamInterface<TokenCase>
{
};

TEST_P(TokenCheck, GuardsEveryEndpointButSignInAndReset)
{
    httplib::Headers headers;
    // A null name adds no header at all, which is a different request from one whose token header
    // has a wrong value.
    if (GetParam().header)
        headers.emplace(GetParam().header, GetParam().value);
    httplib::Client http = client();
    // Uses the HTTP client directly because the cases vary the spelling of the header's name.
    const ServiceReply reply = toReply(http.Get("/coreItems?_offset=0&_count=1", headers));
    EXPECT_EQ(reply.status, GetParam().status) << reply.text;
    if (reply.status == 401) {
        EXPECT_EQ(reply.body["name"], "Unauthorized");
    }
}

// "85" and "8588" lie on either side of the valid "858", so a comparison by prefix in either
// direction would let one of them in. The last rows change only the case of the header's name,
// which HTTP ignores.
INSTANTIATE_TEST_SUITE_P(Tokens, TokenCheck,
    ::testing::Values(TokenCase {"no_header", nullptr, "", 401},
        TokenCase {"no_token", "token", "", 401},
        TokenCase {"unknown_token", "token", "unknown", 401},
        TokenCase {"longer_token", "token", "8588", 401},
        TokenCase {"shorter_token", "token", "85", 401}, TokenCase {"valid", "token", "858", 200},
        TokenCase {"upper_case_header", "TOKEN", "858", 200},
        TokenCase {"title_case_header", "Token", "858", 200}),
    qor_test::CaseName());

TEST_F(Sessions, PlaceholderTokenFollowsTheOption)
{
    // Starting the service again replaces the one the fixture talks to. The given token then works
    // in place of "858", not beside it.
    startService({.extraArguments = {u"--placeholder-token"_s, u"local-only"_s}});
    EXPECT_EQ(send("GET", "/me?", "local-only").status, 200);
    EXPECT_EQ(send("GET", "/me?", "858").status, 401);

    startService({.extraArguments = {u"--placeholder-token"_s, QString()}});
    EXPECT_EQ(send("GET", "/me?", "858").status, 401);
    EXPECT_EQ(send("GET", "/me?", "").status, 401);
}

TEST_F(Sessions, PasswordResetNeedsNoTokenAndTellsNoAddressApart)
{
    EXPECT_EQ(
        sendText("POST", "/password/reset/request", {}, R"({"email":"demo@orvane.test"})").status,
        200);
    EXPECT_EQ(
        sendText("POST", "/password/reset/request", {}, R"({"email":"nobody@orvane.test"})").status,
        200);
    // A text that is no address, a misnamed field and a body that is not JSON all get the same
    // error, tied to the email field.
    for (const char *body : {R"({"email":"not an address"})", R"({"mail":"a@b"})", "nonsense"}) {
        const ServiceReply reply = sendText("POST", "/password/reset/request", {}, body);
        EXPECT_EQ(reply.status, 400) << body;
        EXPECT_EQ(reply.body["data"]["email"], "INVALID") << body;
    }
}

TEST(LocalServiceCommandLine, ServesNoControlsUnlessAskedAndRefusesBadArguments)
{
    QProcess server;
    server.start(LocalServiceProcess::executablePath(), {u"--port"_s, u"0"_s});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    const QString line = QString::fromUtf8(server.readLine()).trimmed();
    const quint16 port = line.section(u':', -1).toUShort();
    ASSERT_NE(port, 0) << line.toStdString();
    httplib::Client http("127.0.0.1", port);
    const httplib::Result control
        = http.Post("/__control", R"({"status":500})", "application/json");
    // The result is empty when no reply came, so it has to be checked before it is dereferenced.
    ASSERT_TRUE(control);
    EXPECT_EQ(control->status, 404);
    server.kill();
    server.waitForFinished();

    // In turn: a port above the 16-bit limit of 65535, an option without its value, an unknown
    // option and a data file that does not exist.
    for (const QStringList &arguments : {QStringList {u"--port"_s, u"70000"_s},
             QStringList {u"--port"_s}, QStringList {u"--bogus"_s},
             QStringList {u"--port"_s, u"0"_s, u"--data"_s, u"/nonexistent/fixture.json"_s}}) {
        QProcess refused;
        refused.start(LocalServiceProcess::executablePath(), arguments);
        ASSERT_TRUE(refused.waitForFinished(10000)) << arguments.join(u' ').toStdString();
        EXPECT_NE(refused.exitCode(), 0) << arguments.join(u' ').toStdString();
        // The first line on standard output is where a starter looks for the address, so a refused
        // start must leave it empty.
        EXPECT_TRUE(refused.readAllStandardOutput().isEmpty());
    }
}

} // namespace
