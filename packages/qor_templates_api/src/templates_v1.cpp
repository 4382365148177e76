/*
 * Posts a template under the shipments path of a location and parses the result from the reply's
 * "data".
 */
#include "qor_templates_api/templates_v1.h"

#include <qor_constants/endpoints.h>
#include <qor_exceptions/exceptions.h>
#include <qor_rest_support/paged_fetch.h>

using namespace Qt::StringLiterals;

TemplatesV1::TemplatesV1(const QString &token)
    : _client(token)
{ }

QCoro::Task<Template> TemplatesV1::publish(
    const QString &location, const Template &shipmentTemplate) const
{
    // The copy lives in the coroutine frame, so it stays valid if this object is destroyed during
    // the await.
    const CustomHttpClient client = _client;
    const QString path
        = paged_fetch::locationPath(location, Endpoints::shipments) + Endpoints::templates;
    // Both reference parameters are last read here, before the coroutine suspends.
    const Json reply = co_await client.post(path, shipmentTemplate.toJson());
    if (!json_read::has(reply, "data"))
        throw BadApiResponseException(u"Missing response data"_s);
    co_return Template::fromDynamic(json_read::member(reply, "data"));
}
