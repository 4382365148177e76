#pragma once

#include <qor_entities/json.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <variant>

/// An HTTP response as a failed request received it, for callers that read the server's error
/// body (the sign-in and password-reset screens).
struct HttpResponse
{
    int statusCode = 0;
    QString reasonPhrase;
    /// Header names in lower case, in the order received; repeated headers joined by ",".
    QList<std::pair<QString, QString>> headers;
    QByteArray body;

    [[nodiscard]] QString bodyText() const { return QString::fromUtf8(body); }
    /// The value of the header `name` (any letter case), or nothing.
    [[nodiscard]] QString header(const QString &name) const;
};

/// What the raiser knew about a failure: a message, the decoded error body, or the response.
using ApiPayload = std::variant<QString, Json, HttpResponse>;

/// A failure of server access that the client recognised. The kinds below derive from it, add
/// nothing and are told apart by their type. Copies share the payload.
class APIException : public std::exception
{
public:
    /// `statusCode` is the HTTP status of the response that raised it; 0 when none did.
    explicit APIException(ApiPayload payload, int statusCode = 0);

    [[nodiscard]] const ApiPayload &payload() const noexcept { return *_payload; }
    /// The payload when it is a message, else nullptr.
    [[nodiscard]] const QString *message() const noexcept
    {
        return std::get_if<QString>(_payload.get());
    }
    /// The payload when it is a decoded body, else nullptr.
    [[nodiscard]] const Json *body() const noexcept { return std::get_if<Json>(_payload.get()); }
    /// The payload when it is an HTTP response, else nullptr.
    [[nodiscard]] const HttpResponse *response() const noexcept
    {
        return std::get_if<HttpResponse>(_payload.get());
    }

    /// The HTTP status of the response behind the failure (the response's own for an
    /// HttpResponse payload); 0 when the failure did not come from a response.
    [[nodiscard]] int statusCode() const noexcept
    {
        if (const HttpResponse *answered = response())
            return answered->statusCode;
        return _statusCode;
    }

    /// The kind's name and the payload's text, for log lines.
    [[nodiscard]] const char *what() const noexcept override { return _what->c_str(); }

    /// Throws this exception as its own kind (for an exception held by a base pointer).
    [[noreturn]] virtual void raise() const;

    /// The kind that a server's error body selects by its "name" member: "ValidationError" and
    /// "RateLimitException" have their own kinds, anything else is a plain APIException. The body
    /// is the payload. Returned, not raised.
    [[nodiscard]] static std::unique_ptr<APIException> build(const Json &body);

protected:
    APIException(const char *kind, ApiPayload payload, int statusCode = 0);

private:
    std::shared_ptr<const ApiPayload> _payload;
    std::shared_ptr<const std::string> _what;
    int _statusCode = 0;
};

#define QOR_API_EXCEPTION_KIND(Name)                                                               \
    class Name : public APIException                                                               \
    {                                                                                              \
    public:                                                                                        \
        explicit Name(ApiPayload payload, int statusCode = 0)                                      \
            : APIException(#Name, std::move(payload), statusCode)                                  \
        { }                                                                                        \
        [[noreturn]] void raise() const override { throw *this; }                                  \
    };

/// An unexpected status of a request, or a reply of the wrong shape.
QOR_API_EXCEPTION_KIND(BadApiResponseException)
/// An operation the client does not offer (an unknown shipment action).
QOR_API_EXCEPTION_KIND(ApiNotImplementedException)
/// The upload was too large (413).
QOR_API_EXCEPTION_KIND(MaxSizeExceedException)
/// Too many requests (429, or an error body named so).
QOR_API_EXCEPTION_KIND(RateLimitException)
/// Raised for 403: the resource is not there for this user.
QOR_API_EXCEPTION_KIND(NotFoundException)
/// The server refused the data (an error body named "ValidationError").
QOR_API_EXCEPTION_KIND(ValidationException)
/// Raised for 401: the session is not accepted.
QOR_API_EXCEPTION_KIND(AccessForbiddenException)
/// The server failed (500 and above).
QOR_API_EXCEPTION_KIND(InternalServerException)

#undef QOR_API_EXCEPTION_KIND

/// An editor field that has no transaction field. Not a failure of server access.
class MapperException : public std::exception
{
public:
    explicit MapperException(const QString &message);

    [[nodiscard]] const QString &message() const noexcept { return *_message; }
    [[nodiscard]] const char *what() const noexcept override { return _utf8->c_str(); }

private:
    std::shared_ptr<const QString> _message;
    std::shared_ptr<const std::string> _utf8;
};
