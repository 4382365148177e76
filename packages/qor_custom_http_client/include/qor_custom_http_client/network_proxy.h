#pragma once

#include <qor_constants/qor_constants.h>

#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

/// The HTTP proxy the user typed on the server form, as host and port.
struct ProxyAddress
{
    QString host; ///< a host name, an IPv4 literal or an IPv6 literal without brackets
    quint16 port = 0;

    friend bool operator==(const ProxyAddress &, const ProxyAddress &) = default;
};

namespace network_proxy {

/// `text` as a proxy address: "host:port" or "[IPv6]:port", optionally written as
/// "http://host:port" with one trailing "/". The host is a host name or an IP literal, the port
/// 1 to 65535. Anything else (user names, paths, other schemes, blanks, a missing port) is no
/// address, so what the user typed can never reach a request as anything but host and port.
[[nodiscard]] std::optional<ProxyAddress> parseAddress(const QString &text);

/// The environments whose requests go through the user's proxy when one is stored.
[[nodiscard]] bool takesProxy(QorServers server);

/// The stored proxy that requests use now: the stored one when the stored environment takes a
/// proxy and the stored text is an address; none otherwise (the system's configuration then).
[[nodiscard]] std::optional<ProxyAddress> storedProxy();

/// Makes `manager` choose the proxy of each request when it is sent: the stored proxy (read
/// anew, so a change on the server form applies to the next request), else the system's proxy
/// configuration, under which this machine's own addresses are always reached directly.
void useChosenProxy(QNetworkAccessManager &manager);

} // namespace network_proxy
