/*
 * Passes the token to the HTTP client that the object keeps.
 */
#include "qor_requests_api/requests_v1.h"

RequestsV1::RequestsV1(const QString &token)
    : _client(token)
{ }
