#pragma once

// Header only: a test that includes it links Qt6::Network itself.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace testing_support {

/// A small HTTP proxy on a loopback port that counts what it is asked to forward. A request in
/// absolute form ("GET http://host:port/path HTTP/1.1") is sent on to its server with
/// "Connection: close" and the whole answer relayed back, closing the client's connection after
/// it; a CONNECT (the start of an https request through a proxy) is counted and refused with 502,
/// so a test sees which requests took the proxy without needing a secure server.
class CountingProxy : public QObject
{
public:
    explicit CountingProxy(QObject *parent = nullptr)
        : QObject(parent)
    {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = _server.nextPendingConnection())
                serve(client);
        });
    }

    [[nodiscard]] bool isListening() const { return _server.isListening(); }
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }
    /// "127.0.0.1:port", as a user types it.
    [[nodiscard]] QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    /// The request lines received ("GET http://127.0.0.1:4711/me HTTP/1.1", "CONNECT h:443 ...").
    [[nodiscard]] const QList<QByteArray> &requestLines() const { return _lines; }
    [[nodiscard]] qsizetype count() const { return _lines.size(); }
    /// How many of the requests asked for a path starting with `path` (absolute form only).
    [[nodiscard]] qsizetype countOf(const QByteArray &method, const QString &path) const
    {
        qsizetype n = 0;
        for (const QByteArray &line : _lines) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() >= 2 && parts[0] == method
                && QUrl(QString::fromLatin1(parts[1])).path().startsWith(path))
                ++n;
        }
        return n;
    }

private:
    void serve(QTcpSocket *client)
    {
        client->setParent(this);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            QByteArray &buffer = _buffers[client];
            buffer += client->readAll();
            const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QList<QByteArray> headerLines = buffer.left(headerEnd).split('\n');
            qsizetype length = 0;
            for (const QByteArray &line : headerLines) {
                const QByteArray trimmed = line.trimmed();
                if (trimmed.toLower().startsWith("content-length:"))
                    length = trimmed.mid(15).trimmed().toLongLong();
            }
            if (buffer.size() < headerEnd + 4 + length)
                return;
            const QByteArray request = buffer.left(headerEnd + 4 + length);
            buffer.clear();
            disconnect(client, &QTcpSocket::readyRead, this, nullptr);
            forward(client, headerLines, request.mid(headerEnd + 4));
        });
    }

    void forward(QTcpSocket *client, const QList<QByteArray> &headerLines, const QByteArray &body)
    {
        const QByteArray requestLine = headerLines.value(0).trimmed();
        _lines.append(requestLine);
        const QList<QByteArray> parts = requestLine.split(' ');
        const QUrl target(QString::fromLatin1(parts.value(1)));
        if (parts.value(0) == "CONNECT" || !target.isValid() || target.host().isEmpty()) {
            client->write(
                "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        QByteArray upstreamRequest = parts.value(0) + ' '
            + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.1\r\n";
        for (qsizetype i = 1; i < headerLines.size(); ++i) {
            const QByteArray line = headerLines[i].trimmed();
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            if (line.isEmpty() || name == "connection" || name == "proxy-connection"
                || name == "keep-alive")
                continue;
            upstreamRequest += line + "\r\n";
        }
        upstreamRequest += "Connection: close\r\n\r\n" + body;

        auto *upstream = new QTcpSocket(this);
        auto *answer = new QByteArray;
        const QPointer<QTcpSocket> to(client);
        connect(upstream, &QTcpSocket::connected, upstream,
            [upstream, upstreamRequest] { upstream->write(upstreamRequest); });
        auto relay = [upstream, answer, to] {
            if (to) {
                to->write(withConnectionClose(*answer));
                to->disconnectFromHost();
            }
            delete answer;
            upstream->disconnect();
            upstream->deleteLater();
        };
        // Not every server closes after the answer although asked to: an answer is also whole
        // once its announced length or its last chunk has come.
        connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, answer, relay] {
            *answer += upstream->readAll();
            if (isComplete(*answer))
                relay();
        });
        connect(upstream, &QTcpSocket::disconnected, this, [upstream, answer, relay] {
            *answer += upstream->readAll();
            relay();
        });
        // A server that cannot be reached is answered with 502, as a proxy does.
        connect(upstream, &QTcpSocket::errorOccurred, upstream, [relay](auto error) {
            if (error != QAbstractSocket::RemoteHostClosedError)
                relay();
        });
        upstream->connectToHost(target.host(), quint16(target.port(80)));
    }

    static bool isComplete(const QByteArray &answer)
    {
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return false;
        const QByteArray head = answer.left(headerEnd).toLower();
        if (head.startsWith("http/1.1 204") || head.startsWith("http/1.1 304"))
            return true;
        const qsizetype bodyBytes = answer.size() - headerEnd - 4;
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith("content-length:"))
                return bodyBytes >= trimmed.mid(15).trimmed().toLongLong();
            if (trimmed.startsWith("transfer-encoding:") && trimmed.contains("chunked"))
                return answer.endsWith("\r\n0\r\n\r\n") || answer.endsWith("\n0\r\n\r\n");
        }
        return false;
    }

    /// The answer with its connection headers replaced by "Connection: close": the client's
    /// connection ends after each answer, so no second request waits on a closing socket.
    static QByteArray withConnectionClose(const QByteArray &answer)
    {
        if (answer.isEmpty())
            return "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return answer;
        QByteArray head;
        for (const QByteArray &line : answer.left(headerEnd).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const QByteArray name = trimmed.left(trimmed.indexOf(':')).trimmed().toLower();
            if (name == "connection" || name == "keep-alive")
                continue;
            head += trimmed + "\r\n";
        }
        return head + "Connection: close\r\n\r\n" + answer.mid(headerEnd + 4);
    }

    QTcpServer _server;
    QList<QByteArray> _lines;
    QHash<QTcpSocket *, QByteArray> _buffers;
};

} // namespace testing_support
