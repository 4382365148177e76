/*
 * Turns the account calls into requests through a CustomHttpClient and reads the JSON replies.
 * Sign-in takes the token from the reply's headers, not its data. The client starts with an empty
 * token; signing out replaces it with one that carries the given token.
 */
#include "qor_auth_api/auth_v1.h"

#include <qor_constants/endpoints.h>
#include <qor_entities/json.h>
#include <qor_exceptions/exceptions.h>

using namespace Qt::StringLiterals;

AuthV1::AuthV1()
    : _client(QString())
{ }

QCoro::Task<QString> AuthV1::startSession(const QString &email, const QString &password)
{
    Json body = Json::object();
    body["email"] = json_write::text(email);
    body["password"] = json_write::text(password);
    const Json reply = co_await _client.post(Endpoints::login.toString(), body);
    const Json &data = json_read::member(reply, "data");
    // Data that is the text "{}" counts as a broken reply and throws, while a missing token only
    // gives the empty text.
    if (data.is_string() && data.get_ref<const std::string &>() == "{}")
        throw BadApiResponseException(u"Invalid JSON: {}"_s);
    const Json &token = json_read::member(json_read::member(reply, "headers"), "token");
    co_return token.is_string() ? json_read::text(token) : QString();
}

QCoro::Task<> AuthV1::endSession(const QString &token)
{
    _client = CustomHttpClient(token);
    // A copy in the coroutine's own frame, so the waiting request does not rely on the member.
    const CustomHttpClient client = _client;
    co_await client.post(Endpoints::logout.toString(), Json::object());
}

QCoro::Task<UserProfile> AuthV1::fetchProfile(const QString &token)
{
    HttpGetArgs args;
    args.headers = {{u"Token"_s, token}};
    // A profile, with its companies and locations, is far below the bound of a page.
    args.maxReplyBytes = 2LL * 1024 * 1024;
    const CustomHttpClient client = _client;
    const Json reply = co_await client.get(Endpoints::me.toString(), args);
    co_return UserProfile::fromJson(reply);
}

QCoro::Task<> AuthV1::resetPassword(const QString &email)
{
    Json body = Json::object();
    body["email"] = json_write::text(email);
    const CustomHttpClient client = _client;
    co_await client.post(Endpoints::passwordResetRequest.toString(), body);
}
