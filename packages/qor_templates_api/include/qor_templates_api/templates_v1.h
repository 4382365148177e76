#pragma once

#include <qor_custom_http_client/custom_http_client.h>
#include <qor_entities/template.h>

#include <QCoro/QCoroTask>

/// The shipment templates of a location.
class TemplatesV1
{
public:
    explicit TemplatesV1(const QString &token);

    /// Stores `shipmentTemplate` for `location` (the current location when empty). A reply
    /// without "data" raises BadApiResponseException.
    [[nodiscard]] QCoro::Task<Template> publish(
        const QString &location, const Template &shipmentTemplate) const;

private:
    CustomHttpClient _client;
};
