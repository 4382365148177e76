#pragma once

#include <qor_custom_http_client/custom_http_client.h>

#include <QCoro/QCoroTask>

#include <QString>

/// The push-notification tokens registered for the session.
class TokensV1
{
public:
    explicit TokensV1(const QString &token);

    [[nodiscard]] QCoro::Task<bool> remove(const QString &pushToken);

private:
    CustomHttpClient _client;
};
