#include "profile_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcInstance, "orvane.instance")

using namespace Qt::StringLiterals;

namespace {

const QByteArray raiseRequest = "raise\n";
const QByteArray raiseAnswer = "raised\n";
// Nothing a later start says is longer than its one request; more is not from our program.
constexpr qsizetype requestLimit = 64;
constexpr int peerLimitMs = 2000;

QString absoluteFolder(const QString &dataFolder)
{
    return QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
}

} // namespace

ProfileInstance::ProfileInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , _dataFolder(absoluteFolder(dataFolder))
    , _lock(_dataFolder + u"/instance.lock"_s)
{
    // The lock is stale only when its process has ended, never by its age: an instance may run
    // for days, and one killed outright is recognised by its process id at once.
    _lock.setStaleLockTime(0);
}

ProfileInstance::~ProfileInstance() = default;

QString ProfileInstance::serverName(const QString &dataFolder)
{
    const QByteArray path = QFile::encodeName(absoluteFolder(dataFolder));
    return u"orvane-"_s
        + QString::fromLatin1(
            QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(32));
}

ProfileInstance::Hold ProfileInstance::take()
{
    if (!QFileInfo::exists(_dataFolder)) {
        if (!QDir().mkpath(_dataFolder)) {
            qCWarning(lcInstance).noquote()
                << "the profile's data folder" << _dataFolder << "cannot be made";
            return Hold::unavailable;
        }
        QFile::setPermissions(_dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (!_lock.tryLock(0)) {
        if (_lock.error() == QLockFile::LockFailedError) {
            qCInfo(lcInstance).noquote()
                << "the profile" << _dataFolder << "is held by another instance";
            return Hold::heldElsewhere;
        }
        qCWarning(lcInstance).noquote() << "no lock can be made in" << _dataFolder;
        return Hold::unavailable;
    }
    QFile::setPermissions(_lock.fileName(), QFile::ReadOwner | QFile::WriteOwner);

    _server = new QLocalServer(this);
    // Only this user may ask the instance for anything.
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(_dataFolder);
    if (!_server->listen(name)) {
        // The lock is ours, so a socket of that name is left from an instance that was killed.
        QLocalServer::removeServer(name);
        if (!_server->listen(name))
            qCWarning(lcInstance).noquote()
                << "a later start cannot reach this instance:" << _server->errorString();
    }
    connect(_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = _server->nextPendingConnection())
            serve(peer);
    });
    qCInfo(lcInstance).noquote() << "this instance holds the profile" << _dataFolder;
    return Hold::taken;
}

void ProfileInstance::serve(QLocalSocket *peer)
{
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // A peer that says nothing is not kept waiting on.
    QTimer::singleShot(peerLimitMs, peer, [peer] { peer->abort(); });
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (peer->bytesAvailable() > requestLimit) {
            peer->abort();
            return;
        }
        if (!peer->canReadLine())
            return;
        const QByteArray request = peer->readLine(requestLimit + 1);
        if (request != raiseRequest) {
            qCInfo(lcInstance) << "ignored a message from a later start that is not a request";
            peer->abort();
            return;
        }
        peer->write(raiseAnswer);
        peer->disconnectFromServer();
        Q_EMIT raiseRequested();
    });
}

bool ProfileInstance::askToRaise(const QString &dataFolder, std::chrono::milliseconds limit)
{
    const int limitMs = static_cast<int>(limit.count());
    QLocalSocket socket;
    socket.connectToServer(serverName(dataFolder));
    if (!socket.waitForConnected(limitMs))
        return false;
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(limitMs))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() <= requestLimit) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(limitMs))
            break;
        answer += socket.read(requestLimit + 1 - answer.size());
    }
    return answer == raiseAnswer;
}
