/*
 * Checks and parses JSON request bodies and builds the errors that refuse them. Size is tested
 * first, then nesting, and only then is the text parsed, so the costly step runs on bounded input
 * alone. Refusals are thrown as HttpError, which carries the status along.
 */
#include "json_body.h"

namespace local_service {

HttpError::HttpError(int status, std::string name, const std::string &message, Json data)
    : std::runtime_error(message)
    , _status(status)
    , _name(std::move(name))
    , _data(std::move(data))
{ }

HttpError badRequest(const std::string &message)
{
    return HttpError(400, "ValidationError", message);
}

HttpError notFound(const std::string &message)
{
    return HttpError(404, "NotFound", message);
}

bool nestsDeeperThan(std::string_view text, int maxDepth)
{
    // Only depth is counted, not whether brackets match; `[}` ends at 0 and is left to the parser.
    // With maxDepth 2, `[[1]]` passes and `[[[` stops at the third bracket.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets after it stay uncounted.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

Json parseJsonBody(const std::string &body, std::size_t maxBytes)
{
    if (body.size() > maxBytes)
        throw HttpError(413, "PayloadTooLarge", "the request body is too large");
    if (nestsDeeperThan(body, maxJsonDepth))
        throw badRequest("the request body nests too deeply");
    try {
        return Json::parse(body);
    } catch (const Json::exception &) {
        throw badRequest("the request body is not valid JSON");
    }
}

std::string dumpJson(const Json &value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json errorBody(const std::string &name, const std::string &message)
{
    Json body = Json::object();
    body["name"] = name;
    body["message"] = message;
    return body;
}

} // namespace local_service
