/*
 * Turns the stored proxy text into a host and port and makes a network access manager use it.
 * useChosenProxy installs a factory whose queryProxy calls storedProxy, which reads the
 * preferences, checks the kind of server with takesProxy and parses the text with parseAddress.
 * The choice is looked up at each query instead of being kept in the manager. When storedProxy
 * yields nothing, the query falls through to the application-wide proxy settings.
 */
#include "qor_custom_http_client/network_proxy.h"

#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QHostAddress>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QRegularExpression>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcProxy, "orvane.http.proxy")

bool isHostName(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // A label has 1 to 63 characters, one at each end and up to 61 between, and a hyphen only
    // inside: "a-b" passes, "-a" and the empty label in "a..b" do not.
    static const QRegularExpression label(u"^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"_s);
    const QStringList labels = host.split(u'.');
    for (const QString &part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    // An all-digit last label would make "999.1.1.1" or "1.2.3" a name; they are bad numbers.
    static const QRegularExpression digits(u"^[0-9]+$"_s);
    return !digits.match(labels.last()).hasMatch();
}

bool isIpv4Literal(const QString &host)
{
    static const QRegularExpression dotted(u"^[0-9]{1,3}(?:\\.[0-9]{1,3}){3}$"_s);
    QHostAddress address;
    return dotted.match(host).hasMatch() && address.setAddress(host)
        && address.protocol() == QAbstractSocket::IPv4Protocol;
}

bool isIpv6Literal(const QString &host)
{
    QHostAddress address;
    // A scope such as "fe80::1%eth0" parses as an address, so the percent sign is refused first.
    return !host.contains(u'%') && address.setAddress(host)
        && address.protocol() == QAbstractSocket::IPv6Protocol;
}

/// Asks the stored choice for every request; without one the application's proxy settings, which
/// are the system's configuration.
class ChosenProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        if (const std::optional<ProxyAddress> chosen = network_proxy::storedProxy())
            return {QNetworkProxy(QNetworkProxy::HttpProxy, chosen->host, chosen->port)};
        return QNetworkProxyFactory::proxyForQuery(query);
    }
};

} // namespace

namespace network_proxy {

std::optional<ProxyAddress> parseAddress(const QString &text)
{
    QString rest = text.trimmed();
    if (rest.startsWith(u"http://"_s, Qt::CaseInsensitive))
        rest = rest.mid(7);
    if (rest.endsWith(u'/'))
        rest.chop(1);
    // "[::1]:8080" gives "::1" in group 1 and the port in group 3. A plain host may hold no colon,
    // so an IPv6 address needs its brackets.
    static const QRegularExpression form(u"^(?:\\[([^\\]]+)\\]|([^:\\[\\]]+)):([0-9]{1,5})$"_s);
    const QRegularExpressionMatch match = form.match(rest);
    if (!match.hasMatch())
        return std::nullopt;
    const int port = match.captured(3).toInt();
    // Five digits reach 99999; without this check 70000 would wrap to 4464 in the quint16.
    if (port < 1 || port > 65535)
        return std::nullopt;
    const QString bracketed = match.captured(1);
    const QString plain = match.captured(2);
    if (!bracketed.isEmpty()) {
        if (!isIpv6Literal(bracketed))
            return std::nullopt;
        return ProxyAddress {bracketed, quint16(port)};
    }
    if (!isIpv4Literal(plain) && !isHostName(plain))
        return std::nullopt;
    return ProxyAddress {plain, quint16(port)};
}

bool takesProxy(QorServers server)
{
    return server == QorServers::live || server == QorServers::stage
        || server == QorServers::development;
}

std::optional<ProxyAddress> storedProxy()
{
    const QorSharedPreferences preferences;
    const QString text = preferences.getProxyIp().trimmed();
    if (text.isEmpty() || !takesProxy(preferences.getServer()))
        return std::nullopt;
    std::optional<ProxyAddress> address = parseAddress(text);
    if (!address) {
        // The form refuses such a text; one written by hand is not used for anything.
        static std::once_flag told;
        std::call_once(told, [] {
            qCWarning(lcProxy) << "The stored proxy is not a host and port; it is not used";
        });
    }
    return address;
}

void useChosenProxy(QNetworkAccessManager &manager)
{
    static std::once_flag systemConfiguration;
    std::call_once(systemConfiguration, [] {
        // As other desktop programs: the system's settings (on Linux http_proxy, https_proxy
        // and no_proxy), never for this machine's own addresses.
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    });
    // The manager takes ownership of the factory, so nothing here deletes it.
    manager.setProxyFactory(new ChosenProxyFactory);
}

} // namespace network_proxy
