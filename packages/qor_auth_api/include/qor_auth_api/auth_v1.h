#pragma once

#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/user_profile.h>

#include <QCoro/QCoroTask>

#include <QString>

/// Sign-in, sign-out, the user's profile and the password reset.
class AuthV1
{
public:
    AuthV1();

    /// The session token the server answers in the "token" header, or the empty text when it
    /// sends none (a failed sign-in).
    [[nodiscard]] QCoro::Task<QString> startSession(const QString &email, const QString &password);
    /// Signs `token` out; from then on this client sends that token.
    [[nodiscard]] QCoro::Task<> endSession(const QString &token);
    [[nodiscard]] QCoro::Task<UserProfile> fetchProfile(const QString &token);
    [[nodiscard]] QCoro::Task<> resetPassword(const QString &email);

private:
    CustomHttpClient _client;
};
