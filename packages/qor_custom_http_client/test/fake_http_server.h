#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QTcpServer>

#include <utility>

QT_BEGIN_NAMESPACE
class QTcpSocket;
QT_END_NAMESPACE

/// One reply the fake server gives, in the order the replies were queued.
struct ScriptedReply
{
    int status = 200;
    QByteArray reason = {}; ///< a reason phrase for the common statuses when empty
    QList<std::pair<QByteArray, QByteArray>> headers = {};
    QByteArray body = {};
    int delayMs = 0; ///< wait before answering
    bool silent = false; ///< never answer
    bool dropBeforeReply = false; ///< close the connection instead of answering
    qsizetype dropAfterBodyBytes = -1; ///< announce the whole body, send this much, then close
    int trickleMs = 0; ///< send the body one byte every this many ms
    int times = 1; ///< answer this many requests so
};

/// A request as the fake server received it.
struct ReceivedRequest
{
    QByteArray method;
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers = {};
    QByteArray body;

    /// All values of the header `name`, matched in any letter case.
    [[nodiscard]] QList<QByteArray> headerValues(const QByteArray &name) const;
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
};

/// A small HTTP/1.1 server on a loopback port for the client's tests: it records every request
/// and answers with the queued replies (200 "{}" when none is queued), so status mapping,
/// timeouts and dropped connections run over real sockets.
class FakeHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit FakeHttpServer(const QHostAddress &address = QHostAddress::LocalHost);

    [[nodiscard]] bool isListening() const { return _server.isListening(); }
    [[nodiscard]] quint16 port() const { return _server.serverPort(); }
    void enqueue(const ScriptedReply &reply) { _replies.enqueue(reply); }
    [[nodiscard]] const QList<ReceivedRequest> &requests() const { return _requests; }
    /// Takes at most `bytes` of a request every `everyMs`, as a server behind a slow link
    /// does, so a large body goes up slowly; 0 takes everything as it comes.
    void throttleReading(qsizetype bytes, int everyMs)
    {
        _readChunk = bytes;
        _readEveryMs = everyMs;
    }

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const ScriptedReply &reply);

    QTcpServer _server;
    QQueue<ScriptedReply> _replies;
    QList<ReceivedRequest> _requests;
    QHash<QTcpSocket *, QByteArray> _buffers;
    qsizetype _readChunk = 0;
    int _readEveryMs = 0;
};
