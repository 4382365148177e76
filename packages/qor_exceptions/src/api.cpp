/*
 * Turns a failure payload (plain text, JSON or an HTTP response) into an exception whose
 * description is put together once, at construction. Payload and description sit behind shared
 * pointers to const, so the copy made by a throw duplicates neither. build() picks the kind from a
 * JSON body.
 */
#include "qor_exceptions/exceptions.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcApi, "orvane.api")

namespace {

QString payloadText(const ApiPayload &payload)
{
    if (const auto *text = std::get_if<QString>(&payload))
        return *text;
    if (const auto *body = std::get_if<Json>(&payload))
        return json_read::textForm(*body);
    const auto &response = std::get<HttpResponse>(payload);
    // One arg() call fills both strings, so a "%3" in the reason phrase stays literal.
    return u"HTTP %1 %2: %3"_s.arg(response.statusCode)
        .arg(response.reasonPhrase, response.bodyText());
}

} // namespace

QString HttpResponse::header(const QString &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

APIException::APIException(ApiPayload payload, int statusCode)
    : APIException("APIException", std::move(payload), statusCode)
{ }

APIException::APIException(const char *kind, ApiPayload payload, int statusCode)
    : _payload(std::make_shared<const ApiPayload>(std::move(payload)))
    , _statusCode(statusCode)
{
    // Read through _payload, because the parameter has been moved from.
    const QString text = payloadText(*_payload);
    _what = std::make_shared<const std::string>(
        text.isEmpty() ? std::string(kind) : std::string(kind) + ": " + text.toStdString());
}

void APIException::raise() const
{
    // Throws a copy of the static type; a derived kind needs its own raise() to keep its type.
    throw *this;
}

std::unique_ptr<APIException> APIException::build(const Json &body)
{
    qCInfo(lcApi).noquote() << u"response "_s + json_read::textForm(body);
    const Json *name = json_read::find(body, "name");
    // get_ref throws on a type mismatch, so {"name":7} must be turned away here.
    if (name && name->is_string()) {
        const auto &kind = name->get_ref<const std::string &>();
        if (kind == "ValidationError")
            return std::make_unique<ValidationException>(body);
        if (kind == "RateLimitException")
            return std::make_unique<RateLimitException>(body);
    }
    return std::make_unique<APIException>(body);
}
