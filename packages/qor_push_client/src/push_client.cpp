#include "qor_push_client/push_client.h"

PushClient::PushClient(const QString &token)
    : _tokens(token)
{ }

QCoro::Task<bool> PushClient::dropToken(QString pushToken)
{
    // A copy, so the client object may go while the request is in flight.
    TokensV1 tokens = _tokens;
    auto removal = tokens.remove(pushToken);
    co_return co_await std::move(removal);
}
