// The HTTP client's reading of a response: status and body, through the same code the client
// runs once a reply has arrived. Input: one byte choosing the request kind, two bytes of
// status, then the body.

#include "fuzz_support.h"
#include "http_reply_p.h"

#include <qor_exceptions/exceptions.h>

#include <cstddef>
#include <cstdint>

namespace {

enum class Kind : std::uint8_t { get, put, post, deleteResource, upload, count };

Json readReply(Kind kind, const RawResponse &response, const HttpClientLimits &limits)
{
    switch (kind) {
    case Kind::get:
        return http_reply::ofGet(response, limits);
    case Kind::put:
        return http_reply::ofPut(response, limits);
    case Kind::post:
        return http_reply::ofPost(response, limits);
    case Kind::deleteResource:
        return http_reply::ofDelete(response, limits);
    case Kind::upload:
    case Kind::count:
        break;
    }
    return http_reply::ofUpload(response, limits);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_support::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const auto kind = Kind(data[0] % std::uint8_t(Kind::count));
    RawResponse response;
    // Every status a reply can carry and a few beyond, so the boundaries of each range are met.
    response.status = (data[1] << 8 | data[2]) % 1000;
    response.reason = QStringLiteral("Reason");
    response.headers = {{QStringLiteral("content-type"), QStringLiteral("application/json")}};
    response.body = QByteArray(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));

    const HttpClientLimits limits = CustomHttpClient::limits();
    try {
        const Json reply = readReply(kind, response, limits);
        // What the client returns is logged and sent on as JSON text: it must serialise.
        (void)reply.dump();
    } catch (const APIException &error) {
        (void)error.what();
    } catch (const ResponseFormatException &) {
    } catch (const HttpTransportException &) {
    }
    return 0;
}
