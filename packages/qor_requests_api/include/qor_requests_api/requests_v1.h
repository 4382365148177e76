#pragma once

#include <qor_custom_http_client/custom_http_client.h>

#include <QString>

/// The client of the service's requests (receive, ship and pick-up requests). It holds its
/// transport for the session; this application calls none of its operations yet.
class RequestsV1
{
public:
    explicit RequestsV1(const QString &token);

private:
    CustomHttpClient _client;
};
