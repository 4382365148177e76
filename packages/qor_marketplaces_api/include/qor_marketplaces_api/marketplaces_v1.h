#pragma once

#include <qor_custom_http_client/custom_http_client.h>

#include <QString>

/// The client of the service's marketplace offers and requests. It holds its transport for the
/// session; this application calls none of its operations yet.
class MarketplacesV1
{
public:
    explicit MarketplacesV1(const QString &token);

private:
    CustomHttpClient _client;
};
