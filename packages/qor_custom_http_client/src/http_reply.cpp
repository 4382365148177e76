#include "http_reply_p.h"

#include <qor_exceptions/exceptions.h>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

Json headersJson(const HttpHeaders &headers)
{
    Json json = Json::object();
    for (const auto &[name, value] : headers)
        json[name.toStdString()] = value.toStdString();
    return json;
}

BadApiResponseException unexpectedStatus(const RawResponse &response)
{
    return BadApiResponseException(u"Server error (%1): %2"_s.arg(QString::number(response.status),
                                       QString::fromUtf8(response.body)),
        response.status);
}

} // namespace

namespace http_reply {

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

namespace {

void refuseDeepNesting(const QByteArray &body, const HttpClientLimits &limits)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limits.maxJsonDepth)
                throw BadApiResponseException(
                    u"The server's reply is nested deeper than %1 levels"_s.arg(
                        limits.maxJsonDepth));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

ResponseFormatException notJson(const Json::exception &error)
{
    // Not only malformed text: a number beyond a double's range ("1e400") is refused with
    // out_of_range, which would otherwise reach callers that expect the client's own kinds.
    return ResponseFormatException(u"The server's reply is not valid JSON: "_s + errorText(error));
}

} // namespace

Json decodeJson(const QByteArray &body, const HttpClientLimits &limits)
{
    refuseDeepNesting(body, limits);
    try {
        return Json::parse(body.cbegin(), body.cend());
    } catch (const Json::exception &error) {
        throw notJson(error);
    }
}

Json ofGetEach(const RawResponse &response, const HttpClientLimits &limits,
    const std::function<void(Json &element)> &element)
{
    if (!isSuccess(response.status))
        throw unexpectedStatus(response);
    refuseDeepNesting(response.body, limits);
    // The elements of the page's list (of "items" in an object, of the array itself) are handed
    // over as each is complete and then dropped, so the tree of a whole page never exists
    // beside its entities: a page's tree is several times the size of its text.
    using Event = Json::parse_event_t;
    bool topIsArray = false;
    bool inItems = false;
    bool itemsKey = false;
    std::size_t elements = 0;
    std::exception_ptr failure;
    const Json::parser_callback_t callback = [&](int depth, Event event, Json &parsed) {
        if (depth == 0 && event == Event::array_start)
            topIsArray = true;
        if (depth == 1 && event == Event::key)
            itemsKey = parsed.is_string() && parsed.get_ref<const std::string &>() == "items";
        if (depth == 1 && !topIsArray && itemsKey) {
            if (event == Event::array_start)
                inItems = true;
            else if (event == Event::array_end)
                inItems = false;
        }
        const int elementDepth = topIsArray ? 1 : 2;
        const bool isElement = depth == elementDepth && (topIsArray || inItems)
            && (event == Event::value || event == Event::object_end || event == Event::array_end);
        if (!isElement)
            return true;
        ++elements;
        // A reply that is not JSON is told before an element that is not an entity, as when
        // the whole page was parsed first.
        if (!failure) {
            try {
                element(parsed);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        return false;
    };
    Json decoded;
    try {
        decoded = Json::parse(response.body.cbegin(), response.body.cend(), callback);
    } catch (const Json::exception &error) {
        throw notJson(error);
    }
    if (failure)
        std::rethrow_exception(failure);
    if (decoded.is_array()) {
        Json page = Json::object();
        page["items"] = Json::array();
        page["total"] = elements;
        return page;
    }
    if (!decoded.is_object())
        throw ResponseFormatException(
            u"The server's reply is neither a JSON object nor an array"_s);
    return decoded;
}

Json decodeObject(const QByteArray &body, const HttpClientLimits &limits)
{
    Json decoded = decodeJson(body, limits);
    if (!decoded.is_object())
        throw ResponseFormatException(u"The server's reply is not a JSON object"_s);
    return decoded;
}

Json ofGet(const RawResponse &response, const HttpClientLimits &limits)
{
    if (!isSuccess(response.status))
        throw unexpectedStatus(response);
    Json decoded = decodeJson(response.body, limits);
    if (decoded.is_array()) {
        const auto total = decoded.size();
        Json page = Json::object();
        page["items"] = std::move(decoded);
        page["total"] = total;
        return page;
    }
    if (!decoded.is_object())
        throw ResponseFormatException(
            u"The server's reply is neither a JSON object nor an array"_s);
    return decoded;
}

Json ofPut(const RawResponse &response, const HttpClientLimits &limits)
{
    if (!isSuccess(response.status))
        throw unexpectedStatus(response);
    return decodeObject(response.body, limits);
}

Json ofPost(const RawResponse &response, const HttpClientLimits &limits)
{
    if (!isSuccess(response.status))
        throw BadApiResponseException(
            HttpResponse {response.status, response.reason, response.headers, response.body});
    // Any JSON value: callers check themselves for a text where they expect an object.
    Json reply = Json::object();
    reply["data"] = response.body.isEmpty() ? Json::object() : decodeJson(response.body, limits);
    reply["headers"] = headersJson(response.headers);
    return reply;
}

Json ofDelete(const RawResponse &response, const HttpClientLimits &limits)
{
    if (response.status == 200)
        return decodeObject(response.body, limits);
    if (response.status == 204)
        return Json::object();
    throw BadApiResponseException(
        u"Server error (%1): %2"_s.arg(QString::number(response.status), response.reason),
        response.status);
}

Json ofUpload(const RawResponse &response, const HttpClientLimits &limits)
{
    const bool success = response.status == 200 || response.status == 204;
    Json decoded;
    if (response.status == 204 && response.body.isEmpty()) {
        // No content: nothing to decode, and still a success.
    } else {
        try {
            decoded = decodeJson(response.body, limits);
        } catch (const ResponseFormatException &) {
            // A failure answered by a proxy or a default error page is not JSON; its status
            // still says what went wrong.
            if (success)
                throw;
            decoded = QString::fromUtf8(response.body).toStdString();
        }
    }
    if (success)
        return decoded;
    raiseUploadFailure(response.status, decoded);
}

void raiseUploadFailure(int statusCode, const Json &body)
{
    if (statusCode >= 500)
        throw InternalServerException(body, statusCode);
    switch (statusCode) {
    case 401:
        throw AccessForbiddenException(body, statusCode);
    case 403:
        throw NotFoundException(body, statusCode);
    case 413:
        throw MaxSizeExceedException(body, statusCode);
    case 429:
        throw RateLimitException(body, statusCode);
    default:
        break;
    }
    APIException::build(body)->raise();
    Q_UNREACHABLE();
}

} // namespace http_reply
