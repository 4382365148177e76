#pragma once

#include "qor_custom_http_client/custom_http_client.h"

#include <qor_entities/json.h>

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>

/// What a request received when it got an HTTP response.
struct RawResponse
{
    int status = 0;
    QString reason;
    HttpHeaders headers;
    QByteArray body;
};

/// How each kind of request reads the response it received: what the request returns, or the
/// exception it raises. No network and no log line, so the fuzz target drives the same code.
namespace http_reply {

/// The text of an exception, for a log line or a message.
[[nodiscard]] QString errorText(const std::exception &error);

[[nodiscard]] bool isSuccess(int status);

/// The JSON of a body, refusing bodies nested deeper than the bound before the parser sees
/// them (BadApiResponseException); a body that is not JSON raises ResponseFormatException.
[[nodiscard]] Json decodeJson(const QByteArray &body, const HttpClientLimits &limits);
/// decodeJson, and a value that is not an object raises ResponseFormatException.
[[nodiscard]] Json decodeObject(const QByteArray &body, const HttpClientLimits &limits);

/// The reply of a GET: an object as it is, an array as {"items": array, "total": length}.
[[nodiscard]] Json ofGet(const RawResponse &response, const HttpClientLimits &limits);
/// The reply of a GET of a collection as ofGet reads it, but each element of its list ("items"
/// of an object, or the array's own) is handed to `element` as soon as it is parsed and then
/// dropped: the list comes back empty, and an array's "total" counts its elements. A failure of
/// `element` is raised once the body has been parsed, so a body that is not JSON is told first.
[[nodiscard]] Json ofGetEach(const RawResponse &response, const HttpClientLimits &limits,
    const std::function<void(Json &element)> &element);
/// The reply of a PUT: the object replied.
[[nodiscard]] Json ofPut(const RawResponse &response, const HttpClientLimits &limits);
/// The reply of a POST: {"data": any JSON or {} when empty, "headers": the headers}.
[[nodiscard]] Json ofPost(const RawResponse &response, const HttpClientLimits &limits);
/// The reply of a DELETE: the object replied with 200, {} for 204.
[[nodiscard]] Json ofDelete(const RawResponse &response, const HttpClientLimits &limits);
/// The reply of an upload: whatever JSON it is, null for 204 without a body.
[[nodiscard]] Json ofUpload(const RawResponse &response, const HttpClientLimits &limits);

/// Raises the exception that an upload's failure status selects, carrying `body`.
[[noreturn]] void raiseUploadFailure(int statusCode, const Json &body);

} // namespace http_reply
