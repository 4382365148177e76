#include "qor_custom_http_client/custom_http_client.h"

#include "http_reply_p.h"
#include "qor_custom_http_client/network_proxy.h"

#include <qor_exceptions/exceptions.h>
#include <qor_shared_dependencies/dependencies.h>
#include <qor_shared_preferences/deployment_settings.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QCoro/QCoroNetworkReply>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifndef Q_OS_WIN
// The developer log's lines; Windows sends them to the debugger's output instead.
Q_LOGGING_CATEGORY(lcCurl, "orvane.http.curl")
#endif

using Manager = std::shared_ptr<QNetworkAccessManager>;

struct DeleteLater
{
    // Replies and managers may be released from inside one of their own signals.
    void operator()(QObject *object) const { object->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

// The clients of a thread share one manager, and with it its connections and its worker
// thread: a screen that makes a client per row would otherwise start a thread and open a
// connection per row. It goes once the last client and the last request holding it have gone.
std::shared_ptr<QNetworkAccessManager> sharedManager()
{
    thread_local std::weak_ptr<QNetworkAccessManager> current;
    std::shared_ptr<QNetworkAccessManager> manager = current.lock();
    if (!manager) {
        manager = std::shared_ptr<QNetworkAccessManager>(new QNetworkAccessManager, DeleteLater {});
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Chosen per request, uploads included, so a proxy typed on the server form applies to
        // the next request of every client.
        network_proxy::useChosenProxy(*manager);
        current = manager;
    }
    return manager;
}

HttpClientLimits &currentLimits()
{
    static HttpClientLimits limits;
    return limits;
}

/// The limits of one request, with the deployment's time limit where none was set.
HttpClientLimits limitsOfRequest()
{
    HttpClientLimits limits = currentLimits();
    if (!limits.requestDeadline)
        limits.requestDeadline = QorSharedPreferences().requestTimeLimit();
    return limits;
}

QMutex &curlOutputMutex()
{
    static QMutex mutex;
    return mutex;
}

Curl::Output &curlOutput()
{
    static Curl::Output output;
    return output;
}

CustomHttpClient::SessionRefusedHandler &sessionRefusedHandler()
{
    static CustomHttpClient::SessionRefusedHandler handler;
    return handler;
}

/// A 401 to a request made with a token means the server no longer takes that session.
void noticeRefusedSession(const HttpHeaders &headers, int status)
{
    if (status != 401)
        return;
    for (const auto &[name, value] : headers) {
        if (name.compare(u"token"_s, Qt::CaseInsensitive) != 0 || value.isEmpty())
            continue;
        // A copy: the handler may replace itself while it runs.
        const CustomHttpClient::SessionRefusedHandler handler = sessionRefusedHandler();
        if (handler)
            handler(value);
        return;
    }
}

void writeToDeveloperLog(const QString &text)
{
#ifdef Q_OS_WIN
    OutputDebugStringW(reinterpret_cast<const wchar_t *>(text.utf16()));
    OutputDebugStringW(L"\n");
#else
    qCDebug(lcCurl).noquote() << text;
#endif
}

QString urlText(const QUrl &url)
{
    return QString::fromUtf8(url.toEncoded());
}

QString formEncode(const QString &text)
{
    // Every '%' of the result starts an escape, so each "%20" is an encoded blank.
    return QString::fromLatin1(QUrl::toPercentEncoding(text)).replace(u"%20"_s, u"+"_s);
}

QString queryText(const QueryMap &match)
{
    QStringList pairs;
    for (const auto &[key, value] : match) {
        const QString encodedKey = formEncode(key);
        if (const auto *text = std::get_if<QString>(&value)) {
            pairs << encodedKey + u'=' + formEncode(*text);
        } else {
            for (const QString &element : std::get<QStringList>(value))
                pairs << encodedKey + u'=' + formEncode(element);
        }
    }
    return pairs.join(u'&');
}

bool isLocationScoped(const QString &path)
{
    static const QStringList scoped {u"shipments"_s, u"requests"_s, u"relations"_s, u"poolers"_s,
        u"notifications"_s, u"items"_s, u"analytics"_s, u"balances"_s};
    static const QRegularExpression separators(u"[?/]"_s);
    const QStringList parts = path.split(separators);
    return parts.size() > 1 && parts.first().isEmpty() && scoped.contains(parts.at(1));
}

QNetworkRequest makeRequest(
    const QUrl &url, const HttpHeaders &headers, const HttpClientLimits &limits)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers) {
        // A line break in a header would let a value inject headers of its own.
        static const QRegularExpression breaks(u"[\\r\\n\\x00]"_s);
        if (name.contains(breaks) || value.contains(breaks) || name.isEmpty())
            throw HttpTransportException(HttpTransportException::Reason::invalidRequest,
                u"The header \"%1\" cannot be sent"_s.arg(name.simplified()));
        request.setRawHeader(name.toUtf8(), value.toUtf8());
    }
    request.setTransferTimeout(static_cast<int>(limits.transferTimeout.count()));
    // Redirects are not followed: a 3xx is an unexpected status like any other.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The service keeps no cookie session; a cookie it sets is not sent back.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

HttpTransportException transportError(QNetworkReply::NetworkError error, const QString &detail,
    std::chrono::milliseconds idleLimit, bool secureChannelFailed)
{
    using Reason = HttpTransportException::Reason;
    // A TLS back end may tell a handshake that the server broke off (a server that does not
    // speak TLS) as a closed connection; before the secure channel stood it is a TLS failure.
    if (secureChannelFailed && error == QNetworkReply::RemoteHostClosedError)
        return {Reason::tls, u"The secure connection failed: "_s + detail};
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return {Reason::connectionRefused, u"Connection refused: "_s + detail};
    case QNetworkReply::HostNotFoundError:
        return {Reason::hostNotFound, u"Host not found: "_s + detail};
    case QNetworkReply::TimeoutError:
    // How a transfer timeout ends the reply. The client's own aborts (the deadline, a reply
    // too large) are told before a reply's error is looked at, so none arrives here.
    case QNetworkReply::OperationCanceledError:
        return {u"The server did not answer in time: "_s + detail, idleLimit};
    case QNetworkReply::SslHandshakeFailedError:
        return {Reason::tls, u"The secure connection failed: "_s + detail};
    case QNetworkReply::RemoteHostClosedError:
        return {Reason::connectionClosed, u"The server closed the connection: "_s + detail};
    default:
        return {Reason::other, u"The request failed: "_s + detail};
    }
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Codes below 200 are connection and proxy failures; a protocol failure is a reply that is
    // not HTTP. Everything else is an HTTP status that Qt also reports as an error.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure;
}

/// Waits for `reply` within the limits and collects its response.
QCoro::Task<RawResponse> receive(Manager manager, ReplyPtr reply, HttpClientLimits limits)
{
    QNetworkReply *raw = reply.get();
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 maxBytes = limits.maxReplyBytes;
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw,
        [raw, tooLarge, maxBytes](qint64 received, qint64 total) {
            if (*tooLarge || (received <= maxBytes && total <= maxBytes))
                return;
            *tooLarge = true;
            // Not from inside the reply's own signal.
            QMetaObject::invokeMethod(raw, &QNetworkReply::abort, Qt::QueuedConnection);
        });
    // The body is taken as it arrives, into one array sized by the announced length: read
    // whole at the end, the reply's own buffer of chunks and the array it is joined into
    // would both hold the body at once.
    auto body = std::make_shared<QByteArray>();
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, body, maxBytes] {
        const qint64 announced = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > 0 && announced <= maxBytes)
            body->reserve(qsizetype(announced));
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, body, tooLarge, maxBytes] {
        if (*tooLarge || body->size() > maxBytes)
            return;
        body->append(raw->readAll());
    });

    const std::chrono::milliseconds deadline = limits.requestDeadline.value_or(
        std::chrono::seconds(deployment_settings::defaultRequestTimeLimitSeconds));
    // The time limit is for the server's answer. A request with a body (an attachment) may
    // take longer than the limit to go up a slow link, and what the system has taken of it
    // goes on leaving after the last progress Qt reports; so for such a request the clock
    // starts when the answer begins. Until then a stalled upload, or a server that never
    // answers, ends by the transfer timeout, which every request has. A small body (a
    // sign-in's) leaves in one write: its request is bounded as one without a body, or a
    // silent server would hold the sign-in for the transfer timeout, past the limit.
    constexpr qint64 oneWriteBytes = 64 * 1024;
    auto answerClock = std::make_shared<QElapsedTimer>();
    answerClock->start();
    auto hasBody = std::make_shared<bool>(false);
    auto answering = std::make_shared<bool>(false);
    QObject::connect(raw, &QNetworkReply::uploadProgress, raw,
        [hasBody](qint64, qint64 total) { *hasBody = *hasBody || total > oneWriteBytes; });
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [answerClock, hasBody, answering] {
        if (*hasBody && !*answering)
            answerClock->start();
        *answering = true;
    });
    auto secured = std::make_shared<bool>(false);
#if QT_CONFIG(ssl)
    QObject::connect(raw, &QNetworkReply::encrypted, raw, [secured] { *secured = true; });
#endif
    bool finished = false;
    for (;;) {
        const bool bounded = !*hasBody || *answering;
        const auto left = deadline - std::chrono::milliseconds(answerClock->elapsed());
        QCoro::Task<bool> waiting
            = qCoro(raw).waitForFinished(bounded ? std::max(left, std::chrono::milliseconds(1))
                                                 : std::chrono::milliseconds(100));
        finished = co_await std::move(waiting);
        if (finished || ((!*hasBody || *answering) && answerClock->elapsed() >= deadline.count()))
            break;
    }
    if (!finished) {
        raw->abort();
        throw HttpTransportException(u"No complete reply from %1 within %2 ms"_s.arg(
                                         urlText(raw->url()), QString::number(deadline.count())),
            deadline);
    }
    const auto tooLargeError = [&] {
        return BadApiResponseException(
            u"The server's reply is larger than %1 bytes"_s.arg(maxBytes));
    };
    if (*tooLarge)
        throw tooLargeError();

    const QNetworkReply::NetworkError error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A success status with an error is a reply cut off on its way (the connection closed
    // before the announced body came); depending on when Qt sees the close it reports it with
    // another code than the closed connection, but it is no answer of the server's either.
    if (isTransportError(error) || !status.isValid()
        || (error != QNetworkReply::NoError && status.toInt() < 300))
        throw transportError(error, raw->errorString(), limits.transferTimeout,
            raw->url().scheme() == u"https" && !*secured);
    // Qt may also end such a reply without an error: the body is then shorter than the length
    // the server announced (a compressed body is announced at its compressed length, so only
    // a plain one is measured).
    bool announcedOk = false;
    const qint64 announced
        = raw->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announcedOk);
    const qint64 received = body->size() + raw->bytesAvailable();
    if (announcedOk && announced > received && raw->rawHeader("Content-Encoding").isEmpty()
        && raw->operation() != QNetworkAccessManager::HeadOperation)
        throw HttpTransportException(HttpTransportException::Reason::connectionClosed,
            u"The server closed the connection after %1 of the %2 bytes it announced from %3"_s
                .arg(received)
                .arg(announced)
                .arg(urlText(raw->url())));

    RawResponse response;
    response.status = status.toInt();
    response.reason = raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto &[name, value] : raw->rawHeaderPairs()) {
        const QString key = QString::fromLatin1(name).toLower();
        const QString text = QString::fromUtf8(value);
        auto same = std::find_if(response.headers.begin(), response.headers.end(),
            [&key](const auto &header) { return header.first == key; });
        if (same == response.headers.end())
            response.headers.append({key, text});
        else
            same->second += u',' + text;
    }
    body->append(raw->readAll());
    response.body = std::move(*body);
    if (response.body.size() > maxBytes)
        throw tooLargeError();
    Q_UNUSED(manager) // held so the manager outlives its reply
    co_return response;
}

ReplyPtr start(QNetworkAccessManager &manager, const QNetworkRequest &request,
    const QByteArray &verb, const QByteArray &body = {})
{
    if (verb == "GET")
        return ReplyPtr(manager.get(request));
    if (verb == "DELETE")
        return ReplyPtr(manager.deleteResource(request));
    if (verb == "PUT")
        return ReplyPtr(manager.put(request, body));
    return ReplyPtr(manager.post(request, body));
}

/// Lets go of a big reply's body once its entities exist. The allocator keeps what a page's
/// parse freed in its own lists; after a big reply it is handed back to the system, or the
/// process would stay at the peak of its largest reply for the rest of the session.
void releaseBigBody(QByteArray &body)
{
#if defined(__GLIBC__)
    constexpr qsizetype big = 8 * 1024 * 1024;
    const bool wasBig = body.size() >= big;
    body = QByteArray();
    if (wasBig)
        malloc_trim(0);
#else
    body = QByteArray();
#endif
}

/// Masks every member named "password", at any depth.
void maskPasswords(Json &value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (QString::fromStdString(it.key()).compare(u"password"_s, Qt::CaseInsensitive) == 0)
                it.value() = Curl::mask.toString().toStdString();
            else
                maskPasswords(it.value());
        }
    } else if (value.is_array()) {
        for (Json &element : value)
            maskPasswords(element);
    }
}

bool isEmptyBody(const Json &body)
{
    if (body.is_null())
        return true;
    if (body.is_object() || body.is_array())
        return body.empty();
    return body.is_string() && body.get_ref<const std::string &>().empty();
}

QByteArray encodedBody(const Json &body)
{
    return QByteArray::fromStdString(body.dump());
}

/// A file name as it may stand inside the quoted filename parameter.
QByteArray quotedFileName(const QString &fileName)
{
    QString escaped = fileName;
    escaped.replace(u"\r\n"_s, u"%0D%0A"_s).replace(u'\r', u"%0D%0A"_s).replace(u'\n', u"%0D%0A"_s);
    escaped.replace(u'"', u"%22"_s);
    return escaped.toUtf8();
}

} // namespace

// ---------------------------------------------------------------------------------------------

HttpTransportException::HttpTransportException(Reason reason, const QString &message)
    : std::runtime_error(message.toStdString())
    , _reason(reason)
{ }

HttpTransportException::HttpTransportException(
    const QString &message, std::chrono::milliseconds limit)
    : std::runtime_error(message.toStdString())
    , _reason(Reason::timeout)
    , _limit(limit)
{ }

ResponseFormatException::ResponseFormatException(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

// The coroutines take everything by value and nothing of the client: the resource client that
// started a request may be gone before the reply arrives.
struct CustomHttpClient::Requests
{
    /// With `element`, the page's elements go to it one by one (getEach).
    static QCoro::Task<Json> get(Manager manager, HttpHeaders headers, QString path,
        HttpGetArgs args, std::function<void(Json &element)> element = {})
    {
        // A failure to build the address is raised without a log line.
        const QUrl url = constructUri(path, args.match);
        try {
            QCoro::Task<> proxy = allowProxy();
            co_await std::move(proxy);
            HttpClientLimits limits = limitsOfRequest();
            if (args.maxReplyBytes)
                limits.maxReplyBytes = std::min(limits.maxReplyBytes, *args.maxReplyBytes);
            QCoro::Task<RawResponse> pending = receive(
                manager, start(*manager, makeRequest(url, headers, limits), "GET"), limits);
            RawResponse response = co_await std::move(pending);
            noticeRefusedSession(headers, response.status);
            if (!http_reply::isSuccess(response.status))
                Curl::curlOf(headers, urlText(url));
            if (!element)
                co_return http_reply::ofGet(response, limits);
            Json page = http_reply::ofGetEach(response, limits, element);
            releaseBigBody(response.body);
            co_return page;
        } catch (const std::exception &error) {
            qorLogger().error(u"Rethrowing error : "_s + http_reply::errorText(error));
            throw;
        }
    }

    enum class BodyVerb { put, post };

    /// PUT or POST of `body` as JSON. A post's failure status reaches its caller with the
    /// response, for the caller to tell of; every other failure is logged here.
    static QCoro::Task<Json> withBody(
        Manager manager, HttpHeaders headers, QString path, Json body, BodyVerb verb)
    {
        const bool isPut = verb == BodyVerb::put;
        try {
            QCoro::Task<> proxy = allowProxy();
            co_await std::move(proxy);
            const QUrl url = constructUri(path);
            const HttpClientLimits limits = limitsOfRequest();
            QCoro::Task<RawResponse> pending = receive(manager,
                start(*manager, makeRequest(url, headers, limits), isPut ? "PUT" : "POST",
                    encodedBody(body)),
                limits);
            const RawResponse response = co_await std::move(pending);
            noticeRefusedSession(headers, response.status);
            if (!http_reply::isSuccess(response.status))
                Curl::curlOf(headers, urlText(url), body);
            co_return isPut ? http_reply::ofPut(response, limits)
                            : http_reply::ofPost(response, limits);
        } catch (const std::exception &error) {
            if (isPut || !dynamic_cast<const BadApiResponseException *>(&error))
                qorLogger().error(u"Error: "_s + http_reply::errorText(error));
            throw;
        }
    }

    static QCoro::Task<Json> deleteResource(Manager manager, HttpHeaders headers, QString path)
    {
        try {
            QCoro::Task<> proxy = allowProxy();
            co_await std::move(proxy);
            const QUrl url = constructUri(path);
            const HttpClientLimits limits = limitsOfRequest();
            QCoro::Task<RawResponse> pending = receive(
                manager, start(*manager, makeRequest(url, headers, limits), "DELETE"), limits);
            const RawResponse response = co_await std::move(pending);
            noticeRefusedSession(headers, response.status);
            co_return http_reply::ofDelete(response, limits);
        } catch (const std::exception &error) {
            qorLogger().error(u"Error: "_s + http_reply::errorText(error));
            throw;
        }
    }

    static QCoro::Task<Json> postFile(
        Manager manager, QString token, QString fileName, QByteArray bytes)
    {
        try {
            const QUrl url = constructUri(u"/files"_s);
            const HttpClientLimits limits = limitsOfRequest();
            // The token goes along even when empty; the multipart type comes from Qt.
            QNetworkRequest request = makeRequest(url, {{u"token"_s, token}}, limits);
            if (token.isEmpty())
                request.setRawHeader("token", QByteArray(""));

            auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            QHttpPart part;
            part.setRawHeader("Content-Disposition",
                "form-data; name=\"file\"; filename=\"" + quotedFileName(fileName) + '"');
            part.setRawHeader("Content-Type", "application/octet-stream");
            part.setBody(bytes);
            multiPart->append(part);
            ReplyPtr reply(manager->post(request, multiPart));
            multiPart->setParent(reply.get());

            QCoro::Task<RawResponse> pending = receive(manager, std::move(reply), limits);
            const RawResponse response = co_await std::move(pending);
            noticeRefusedSession({{u"token"_s, token}}, response.status);
            co_return http_reply::ofUpload(response, limits);
        } catch (const std::exception &error) {
            qorLogger().error(u"Error: "_s + http_reply::errorText(error));
            throw;
        }
    }
};

// ---------------------------------------------------------------------------------------------

CustomHttpClient::CustomHttpClient(const QString &token)
    : _client(sharedManager())
    , _token(token)
{ }

QUrl CustomHttpClient::constructUri(const QString &path, const QueryMap &match)
{
    // Read anew each time, so a change of server or location applies to the next request.
    const QorSharedPreferences preferences;
    const QString baseEnv = preferences.getBaseEnv();
    const QString location = preferences.currentLocation();

    // The server address is scheme://host[:port]; anything after the authority is not used.
    const qsizetype separator = baseEnv.indexOf(u"://"_s);
    QString authority = separator < 0 ? baseEnv : baseEnv.mid(separator + 3);
    static const QRegularExpression authorityEnd(u"[/?#]"_s);
    const qsizetype end = authority.indexOf(authorityEnd);
    if (end >= 0)
        authority.truncate(end);
    QUrl server;
    server.setAuthority(authority, QUrl::StrictMode);
    if (!server.isValid() || server.host().isEmpty())
        throw HttpTransportException(HttpTransportException::Reason::invalidRequest,
            u"The server address \"%1\" is not valid"_s.arg(baseEnv));

    QString fullPath = path.startsWith(u'/') ? path : u'/' + path;
    if (isLocationScoped(path))
        fullPath = u"/locations/"_s + pathSegment(location) + path;
    // The URL layer decodes "%2E" and resolves dot segments, so an id "." or ".." would move the
    // request to another resource; such a path is not sent at all.
    for (const QString &segment : fullPath.split(u'/')) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == u"."_s || decoded == u".."_s)
            throw HttpTransportException(HttpTransportException::Reason::invalidRequest,
                u"The path \"%1\" has a dot segment"_s.arg(fullPath));
    }

    // Only a server on this machine may be spoken to in plain http, and only when the address
    // does not ask for https: a secure server on loopback (a tunnel) keeps its https.
    const bool loopback = isLoopbackHost(server.host());
    const bool asksForHttps = separator >= 0
        && QStringView(baseEnv).left(separator).compare(u"https", Qt::CaseInsensitive) == 0;
    QUrl url;
    url.setScheme(loopback && !asksForHttps ? u"http"_s : u"https"_s);
    url.setHost(server.host());
    url.setPort(server.port());
    url.setPath(fullPath, QUrl::TolerantMode);
    // A loopback server always gets a query part, "?" alone when there is nothing to ask.
    if (loopback || !match.isEmpty()) {
        const QString query = queryText(match);
        url.setQuery(query.isNull() ? u""_s : query, QUrl::StrictMode);
    }
    if (!url.isValid())
        throw HttpTransportException(HttpTransportException::Reason::invalidRequest,
            u"The path \"%1\" cannot be sent"_s.arg(path));
    return url;
}

QCoro::Task<Json> CustomHttpClient::get(const QString &path, const HttpGetArgs &args) const
{
    return Requests::get(_client, _buildHeaders(args.headers), path, args);
}

QCoro::Task<Json> CustomHttpClient::getEach(
    const QString &path, std::function<void(Json &element)> element, const HttpGetArgs &args) const
{
    return Requests::get(_client, _buildHeaders(args.headers), path, args, std::move(element));
}

QCoro::Task<Json> CustomHttpClient::put(const QString &path, const Json &body) const
{
    return Requests::withBody(
        _client, _buildHeaders({}, u"PUT"_s), path, body, Requests::BodyVerb::put);
}

QCoro::Task<Json> CustomHttpClient::post(
    const QString &path, const Json &body, const HttpHeaders &headers) const
{
    return Requests::withBody(
        _client, _buildHeaders(headers, u"POST"_s), path, body, Requests::BodyVerb::post);
}

QCoro::Task<Json> CustomHttpClient::deleteResource(const QString &path) const
{
    return Requests::deleteResource(_client, _buildHeaders({}, u"DELETE"_s), path);
}

QCoro::Task<Json> CustomHttpClient::postFile(const QString &fileName, const QByteArray &bytes) const
{
    return Requests::postFile(_client, _token, fileName, bytes);
}

QCoro::Task<> CustomHttpClient::allowProxy()
{
    co_return;
}

QString CustomHttpClient::pathSegment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool CustomHttpClient::isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    QString bare = host;
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    QHostAddress address;
    return address.setAddress(bare) && address.isLoopback();
}

void CustomHttpClient::setSessionRefusedHandler(SessionRefusedHandler handler)
{
    sessionRefusedHandler() = std::move(handler);
}

void CustomHttpClient::setLimits(const HttpClientLimits &limits)
{
    currentLimits() = limits;
}

HttpClientLimits CustomHttpClient::limits()
{
    return currentLimits();
}

HttpHeaders CustomHttpClient::_buildHeaders(const HttpHeaders &headers, const QString &method) const
{
    HttpHeaders built;
    const auto set = [&built](const QString &name, const QString &value) {
        for (auto &header : built) {
            if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
                header = {name, value};
                return;
            }
        }
        built.append({name, value});
    };
    if (!_token.isEmpty())
        set(u"token"_s, _token);
    const QString verb = method.toUpper();
    if (verb == u"PUT"_s || verb == u"POST"_s)
        set(u"Content-Type"_s, u"application/json"_s);
    for (const auto &[name, value] : headers)
        set(name, value);
    return built;
}

// ---------------------------------------------------------------------------------------------

QString Curl::curlOf(const HttpHeaders &headers, const QString &url)
{
    return curlOf(headers, url, Json::object());
}

QString Curl::curlOf(const HttpHeaders &headers, const QString &url, const Json &body)
{
    QString text = u"curl '"_s + url + u"' \\"_s;
    for (const auto &[name, value] : headers) {
        const QString shown
            = name.compare(u"token"_s, Qt::CaseInsensitive) == 0 ? mask.toString() : value;
        text += u"\n  -H '"_s + name + u": "_s + shown + u"' \\"_s;
    }
    if (!isEmptyBody(body)) {
        if (!text.toLower().contains(u"content-type"_s))
            text += u"\n  -H 'Content-Type: application/json' \\"_s;
        Json masked = body;
        maskPasswords(masked);
        text += u"\n  --data-raw '"_s
            + QString::fromStdString(masked.dump(-1, ' ', false, Json::error_handler_t::replace))
            + u"' \\"_s;
    }
    text += u"\n  --compressed \\"_s;
    if (!url.startsWith(u"https"_s))
        text += u"\n  --insecure"_s;

    Output output;
    {
        QMutexLocker lock(&curlOutputMutex());
        output = curlOutput();
    }
    if (output)
        output(text);
    else
        writeToDeveloperLog(text);
    return text;
}

void Curl::setOutput(Output output)
{
    QMutexLocker lock(&curlOutputMutex());
    curlOutput() = std::move(output);
}
