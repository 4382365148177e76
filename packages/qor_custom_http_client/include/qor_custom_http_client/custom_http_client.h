#pragma once

#include <qor_entities/json_fwd.h>

#include <QCoro/QCoroTask>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

/// Request headers in the order they are sent.
using HttpHeaders = QList<std::pair<QString, QString>>;
/// One query value: a text, or a list whose elements each repeat the key.
using QueryValue = std::variant<QString, QStringList>;
/// Query parameters in the order they are sent.
using QueryMap = QList<std::pair<QString, QueryValue>>;

/// A request that got no HTTP response: the server could not be reached, did not answer in
/// time, failed the TLS handshake or dropped the connection. Not an APIException, so callers
/// can tell "the network failed" from "the server said no".
class HttpTransportException : public std::runtime_error
{
public:
    enum class Reason {
        invalidRequest, ///< the stored server address or a header value cannot be sent
        connectionRefused,
        hostNotFound,
        timeout, ///< no byte for the transfer timeout, or no complete reply before the deadline
        tls,
        connectionClosed, ///< the server closed the connection before the reply was complete
        other,
    };

    HttpTransportException(Reason reason, const QString &message);
    /// A timeout, with the limit the request ran into.
    HttpTransportException(const QString &message, std::chrono::milliseconds limit);

    [[nodiscard]] Reason reason() const noexcept { return _reason; }
    /// The limit a timeout ran into (the transfer timeout or the request's deadline); zero
    /// for any other failure.
    [[nodiscard]] std::chrono::milliseconds limit() const noexcept { return _limit; }

private:
    Reason _reason;
    std::chrono::milliseconds _limit {0};
};

/// A successful reply whose body is not JSON, or not JSON of the kind the operation returns.
class ResponseFormatException : public std::runtime_error
{
public:
    explicit ResponseFormatException(const QString &message);
};

/// Bounds of every request. Process-wide; tests shorten them.
struct HttpClientLimits
{
    /// A transfer that moves no byte for this long is abandoned.
    std::chrono::milliseconds transferTimeout {30'000};
    /// A request not complete after this long is abandoned, however steadily it trickles.
    /// Unset: the deployment's request time limit (QorSharedPreferences::requestTimeLimit),
    /// read at each request.
    std::optional<std::chrono::milliseconds> requestDeadline;
    /// A larger reply body is refused (BadApiResponseException).
    qint64 maxReplyBytes = 64LL * 1024 * 1024;
    /// A reply nested deeper is refused (BadApiResponseException) before it is parsed.
    int maxJsonDepth = 64;
};

/// Extra arguments of CustomHttpClient::get.
struct HttpGetArgs
{
    /// Replace headers of the same name (any letter case).
    HttpHeaders headers = {};
    QueryMap match = {};
    /// A lower bound than the client's maxReplyBytes for a resource that cannot be that large.
    std::optional<qint64> maxReplyBytes = {};
};

/// The transport of one resource client: builds the full URI of a resource path from the stored
/// server address and current location, sends JSON with the session token, decodes JSON
/// replies and turns failures into the API exceptions. The clients of one thread share one
/// network access manager, and a request in flight keeps it alive.
///
/// Failures: an unexpected status raises BadApiResponseException (or, for uploads, the kind the
/// status selects); a request without a response raises HttpTransportException; a body that is
/// not the JSON expected raises ResponseFormatException. All run on the UI thread.
class CustomHttpClient
{
public:
    /// `token` is the session token sent in the "token" header; empty before sign-in.
    explicit CustomHttpClient(const QString &token = {});

    [[nodiscard]] const QString &token() const { return _token; }

    /// The full URI of `path`, from the preferences as they are now. Paths that begin with
    /// "/shipments", "/requests", "/relations", "/poolers", "/notifications", "/items",
    /// "/analytics" or "/balances" go under "/locations/<current location>". Plain http only for
    /// a loopback server, whose URIs always carry a query part; https otherwise. `path` must
    /// already be encoded (put ids in it through pathSegment). Raises HttpTransportException
    /// (invalidRequest) for an unusable server address or a path with a "." or ".." segment.
    [[nodiscard]] static QUrl constructUri(const QString &path, const QueryMap &match = {});

    /// GET. A JSON object is returned as it is; a JSON array as {"items": array, "total": length}.
    [[nodiscard]] QCoro::Task<Json> get(const QString &path, const HttpGetArgs &args = {}) const;
    /// GET of a collection page, whose elements are handed to `element` one at a time as the
    /// reply is parsed, each dropped after: the page's whole tree never exists, only the
    /// entities `element` makes of it. Returns the reply as get does, with an empty "items"
    /// list (an array reply: {"items": [], "total": its length}). A failure of `element` is
    /// raised after the body was parsed.
    [[nodiscard]] QCoro::Task<Json> getEach(const QString &path,
        std::function<void(Json &element)> element, const HttpGetArgs &args = {}) const;
    /// PUT of `body` as JSON; returns the JSON object replied.
    [[nodiscard]] QCoro::Task<Json> put(const QString &path, const Json &body) const;
    /// POST of `body` as JSON; returns {"data": the decoded reply or {} when empty, "headers":
    /// the response headers, names in lower case}. A failure status raises
    /// BadApiResponseException carrying the HttpResponse.
    [[nodiscard]] QCoro::Task<Json> post(
        const QString &path, const Json &body, const HttpHeaders &headers = {}) const;
    /// DELETE; returns the JSON object replied with 200, or {} for 204.
    [[nodiscard]] QCoro::Task<Json> deleteResource(const QString &path) const;
    /// Uploads one file to "/files" as multipart form data (part "file"); returns the decoded
    /// reply, whatever JSON it is (null for 204 without a body). A failure status raises by
    /// status: 500 and above InternalServerException, 401 AccessForbiddenException, 403
    /// NotFoundException, 413 MaxSizeExceedException, 429 RateLimitException, else the kind
    /// APIException::build chooses for the body.
    [[nodiscard]] QCoro::Task<Json> postFile(
        const QString &fileName, const QByteArray &bytes) const;

    /// Awaited before every get, put, post and delete. The proxy is not chosen here: the
    /// client's network manager asks network_proxy for it as each request goes out.
    [[nodiscard]] static QCoro::Task<> allowProxy();

    /// `id` encoded as one path segment: every byte but letters, digits and "-._~" is
    /// percent-encoded, so "/", "?", "#", "%" and blanks in an id cannot change the path. An id
    /// "." or ".." cannot be one segment: constructUri refuses a path holding such a segment.
    [[nodiscard]] static QString pathSegment(const QString &id);

    /// True for "localhost" and for addresses in 127.0.0.0/8 or ::1.
    [[nodiscard]] static bool isLoopbackHost(const QString &host);

    static void setLimits(const HttpClientLimits &limits);
    [[nodiscard]] static HttpClientLimits limits();

    /// Told of every 401 answered to a request that carried a token, with that token, before
    /// the request's own failure is raised: the one place that learns the server has ended a
    /// session, whichever screen asked. Process-wide; an empty function tells nobody.
    using SessionRefusedHandler = std::function<void(const QString &token)>;
    static void setSessionRefusedHandler(SessionRefusedHandler handler);

private:
    struct Requests;

    /// "token" (when set), "Content-Type: application/json" for PUT and POST, then `headers`,
    /// each replacing an earlier header of the same name in any letter case, in its place.
    [[nodiscard]] HttpHeaders _buildHeaders(
        const HttpHeaders &headers, const QString &method = QStringLiteral("GET")) const;

    std::shared_ptr<QNetworkAccessManager> _client;
    QString _token;
};

/// The command line for a command-line HTTP tool that repeats a failed request, written to the
/// developer log so a developer can replay it. The token header and "password" members are
/// masked.
class Curl
{
public:
    /// What replaces the token and passwords.
    static constexpr QStringView mask = u"********";

    /// Builds the command line, writes it to the developer log and returns it.
    static QString curlOf(const HttpHeaders &headers, const QString &url, const Json &body);
    /// As above, for a request without a body.
    static QString curlOf(const HttpHeaders &headers, const QString &url);

    /// Where command lines go: the developer log unless a test replaces it. Pass an empty
    /// function to restore the developer log.
    using Output = std::function<void(const QString &commandLine)>;
    static void setOutput(Output output);
};
