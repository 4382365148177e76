#pragma once

#include <qor_tokens_api/tokens_v1.h>

#include <QCoro/QCoroTask>

#include <QString>

/// The session's side of push messaging: drops a device's push token from the service.
class PushClient
{
public:
    /// `token` is the session token.
    explicit PushClient(const QString &token);

    /// Removes the device push token `pushToken`; raises the request's failure.
    [[nodiscard]] QCoro::Task<bool> dropToken(QString pushToken);

private:
    TokensV1 _tokens;
};
