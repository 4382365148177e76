/*
 * Passes the token straight to the HTTP client the class holds.
 */
#include "qor_marketplaces_api/marketplaces_v1.h"

MarketplacesV1::MarketplacesV1(const QString &token)
    : _client(token)
{ }
