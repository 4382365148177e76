#pragma once

#include <QLockFile>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcInstance)

class QLocalServer;
class QLocalSocket;

/// The one running instance of a profile. Two processes on one store would hand out the same
/// source numbers and clear each other's session on disk, so the process that takes the lock in
/// the profile's data folder owns the profile until it ends; a later start finds it through a
/// local socket private to the user and asks it to come to the front.
class ProfileInstance final : public QObject
{
    Q_OBJECT

public:
    explicit ProfileInstance(const QString &dataFolder, QObject *parent = nullptr);
    ~ProfileInstance() override;
    Q_DISABLE_COPY_MOVE(ProfileInstance)

    enum class Hold {
        taken, ///< this process holds the profile and listens for later starts
        heldElsewhere, ///< a live instance holds it
        unavailable, ///< no lock can be made there (a read-only or missing folder)
    };

    /// Takes the profile. A lock left by a process that has ended (killed, crashed) is taken
    /// over at once.
    [[nodiscard]] Hold take();

    /// Asks the instance holding the profile of `dataFolder` to bring its window to the front;
    /// true once it has confirmed, false when no instance answers within `limit`.
    [[nodiscard]] static bool askToRaise(
        const QString &dataFolder, std::chrono::milliseconds limit);

    /// The local socket's name for `dataFolder`: a hash of its absolute path, never the path.
    [[nodiscard]] static QString serverName(const QString &dataFolder);

Q_SIGNALS:
    void raiseRequested();

private:
    void serve(QLocalSocket *peer);

    QString _dataFolder;
    QLockFile _lock;
    QLocalServer *_server = nullptr;
};
