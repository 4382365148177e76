/*
 * Plays a scripted HTTP server for tests, driven by Qt signals and timers, so an event loop must
 * run. Each accepted socket feeds readFrom, which collects bytes in a per-socket buffer until a
 * request is whole, records it and passes a scripted reply to answer. The reply queue is shared by
 * all connections, so replies go out by the order in which requests become complete, not by
 * connection. Whether a socket is read at a set pace is chosen when it is accepted, so that
 * setting must come before the client connects.
 */
#include "fake_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// Names match in any case, and repeated headers keep the order in which they arrived.
QList<QByteArray> ReceivedRequest::headerValues(const QByteArray &name) const
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values << value;
    }
    return values;
}

QByteArray ReceivedRequest::header(const QByteArray &name) const
{
    const QList<QByteArray> values = headerValues(name);
    return values.isEmpty() ? QByteArray() : values.first();
}

FakeHttpServer::FakeHttpServer(const QHostAddress &address)
{
    connect(&_server, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
    // Port 0 lets the system pick a free port.
    _server.listen(address, 0);
}

void FakeHttpServer::accept()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        if (_readChunk > 0) {
            // Qt reads no more from the system than its buffer holds, so the sender waits.
            socket->setReadBufferSize(_readChunk);
            auto *pace = new QTimer(socket);
            connect(pace, &QTimer::timeout, this, [this, socket] { readFrom(socket); });
            pace->start(_readEveryMs);
        } else {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        }
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            // The socket is still emitting this signal, so deletion waits for the event loop.
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::readFrom(QTcpSocket *socket)
{
    QByteArray &buffer = _buffers[socket];
    buffer += _readChunk > 0 ? socket->read(_readChunk) : socket->readAll();
    // A TLS handshake on this plain port gets an answer that is no TLS, as a misconfigured
    // server would give.
    if (buffer.startsWith('\x16')) {
        socket->write("HTTP/1.1 400 Bad Request\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // One read may hold several requests or only part of one. Returning early leaves the partial
    // bytes in the buffer for the next read.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        ReceivedRequest request;
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // With headerEnd at 50 and a length of 10, the request is whole at 64 bytes. Until then
        // nothing is removed, and the headers are parsed again on the next read.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        _requests.append(request);
        ScriptedReply reply {.body = "{}"};
        if (!_replies.isEmpty()) {
            reply = _replies.head();
            // The copy above is taken first, so an entry with times 3 serves three requests and
            // one with times 1 or less serves one.
            if (--_replies.head().times <= 0)
                _replies.dequeue();
        }
        if (reply.delayMs > 0) {
            QPointer<QTcpSocket> guarded(socket);
            // Having the socket as context cancels the reply if the socket is destroyed during the
            // delay.
            QTimer::singleShot(reply.delayMs, socket, [this, guarded, reply] {
                if (guarded)
                    answer(guarded, reply);
            });
        } else {
            answer(socket, reply);
        }
    }
}

namespace {

QByteArray reasonPhraseOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

void FakeHttpServer::answer(QTcpSocket *socket, const ScriptedReply &reply)
{
    // The connection stays open, so the client waits until it gives up.
    if (reply.silent)
        return;
    if (reply.dropBeforeReply) {
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
        + (reply.reason.isEmpty() ? reasonPhraseOf(reply.status) : reply.reason) + "\r\n";
    for (const auto &[name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    // A 204 response must not carry Content-Length.
    if (reply.status != 204)
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "\r\n";
    socket->write(head);

    // The header has announced the full size, so a 10-byte body cut at 4 reaches the client as a
    // truncated response. Zero sends the headers alone, and a negative value turns this off.
    if (reply.dropAfterBodyBytes >= 0) {
        socket->write(reply.body.left(reply.dropAfterBodyBytes));
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    if (reply.trickleMs <= 0) {
        socket->write(reply.body);
        return;
    }
    socket->flush();
    auto *timer = new QTimer(socket);
    // The counter and the captured body must outlive this call, as the timer uses them later.
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = reply.body] {
        if (*sent >= body.size()) {
            timer->stop();
            return;
        }
        // One byte goes out per tick, so 5 bytes at 20 ms take about 100 ms.
        socket->write(body.mid((*sent)++, 1));
        socket->flush();
    });
    timer->start(reply.trickleMs);
}
