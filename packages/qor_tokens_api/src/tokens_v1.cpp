/*
 * Deletes one push token through a copy of the HTTP client kept in the coroutine frame, then
 * answers true.
 */
#include "qor_tokens_api/tokens_v1.h"

#include <qor_constants/endpoints.h>
#include <qor_entities/json.h>

TokensV1::TokensV1(const QString &token)
    : _client(token)
{ }

QCoro::Task<bool> TokensV1::remove(const QString &pushToken)
{
    const CustomHttpClient client = _client;
    co_await client.deleteResource(
        Endpoints::tokens + u'/' + CustomHttpClient::pathSegment(pushToken));
    co_return true;
}
