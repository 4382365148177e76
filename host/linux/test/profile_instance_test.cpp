// One running instance per profile, with the real program started twice: the second start
// must leave the profile to the first.

#include <profile_instance.h>

#include <qor_test_support/wait_until.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <thread>

#include <sys/prctl.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

// A user's own folders, as the program finds them through HOME and XDG_*.
class Profile
{
public:
    Profile()
    {
        for (const char *name : {"config", "data", "cache", "tmp"})
            QDir().mkpath(_home.filePath(QString::fromLatin1(name)));
    }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"QT_LOGGING_RULES"_s, u"orvane.instance.info=true"_s);
        environment.insert(u"HOME"_s, _home.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, _home.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, _home.filePath(u"data"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, _home.filePath(u"cache"_s));
        // The instances' sockets, which a killed one leaves behind, go with the profile.
        environment.insert(u"TMPDIR"_s, _home.filePath(u"tmp"_s));
        return environment;
    }

    // The program's name is its application name, which names its folders.
    [[nodiscard]] QString dataFolder() const { return _home.filePath(u"data/orvane"_s); }
    // The store is made and written by the start of the instance that holds the profile.
    [[nodiscard]] bool storeMade() const
    {
        return waitUntil([&] {
            return QFileInfo(dataFolder() + u"/databases/excel_mapper.db-wal"_s).size() > 0;
        });
    }

    // Every file of the profile but the lock, with its size and time of change.
    [[nodiscard]] std::map<std::string, std::string> files() const
    {
        std::map<std::string, std::string> found;
        QDirIterator it(_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            if (info.fileName() == u"instance.lock"_s)
                continue;
            found[info.filePath().toStdString()] = std::to_string(info.size()) + ' '
                + std::to_string(info.lastModified().toMSecsSinceEpoch());
        }
        return found;
    }

private:
    QTemporaryDir _home;
};

// The real program on one profile, its output collected.
class Instance
{
public:
    explicit Instance(const Profile &profile)
    {
        _process.setProcessEnvironment(profile.environment());
        _process.setProcessChannelMode(QProcess::MergedChannels);
        // The program ends with the test even when that is killed outright.
        _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        _process.start(QCoreApplication::applicationDirPath() + u"/orvane"_s, QStringList {});
        _process.waitForStarted(10000);
    }
    ~Instance()
    {
        if (_process.state() != QProcess::NotRunning) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }

    [[nodiscard]] bool says(const QByteArray &text)
    {
        return waitUntil([&] {
            _output += _process.readAll();
            return _output.contains(text);
        });
    }
    [[nodiscard]] bool ends()
    {
        return waitUntil([&] { return _process.state() == QProcess::NotRunning; });
    }
    [[nodiscard]] bool running() const { return _process.state() == QProcess::Running; }
    [[nodiscard]] int exitCode() const { return _process.exitCode(); }
    [[nodiscard]] QProcess::ExitStatus exitStatus() const { return _process.exitStatus(); }
    [[nodiscard]] QByteArray output()
    {
        _output += _process.readAll();
        return _output;
    }
    // SIGKILL: nothing of the program runs after it, its lock stays behind.
    void killOutright()
    {
        _process.kill();
        _process.waitForFinished(5000);
    }

private:
    QProcess _process;
    QByteArray _output;
};

const QByteArray holds = "this instance holds the profile";

TEST(ProfileInstanceProcesses, SecondStartBringsTheFirstForwardAndEnds)
{
    Profile profile;
    Instance first(profile);
    ASSERT_TRUE(profile.storeMade()) << first.output().toStdString();

    Instance second(profile);
    ASSERT_TRUE(second.ends()) << second.output().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.output().contains(holds));
    EXPECT_TRUE(first.says("brought the window to the front")) << first.output().toStdString();
    EXPECT_TRUE(first.running());
}

TEST(ProfileInstanceProcesses, OtherProfileRunsAndAKilledInstancesLockIsTakenOver)
{
    Profile profile;
    Profile other;
    Instance first(profile);
    ASSERT_TRUE(profile.storeMade()) << first.output().toStdString();
    Instance elsewhere(other);
    EXPECT_TRUE(other.storeMade()) << elsewhere.output().toStdString();

    first.killOutright();
    ASSERT_TRUE(QFileInfo::exists(profile.dataFolder() + u"/instance.lock"_s));
    Instance next(profile);
    ASSERT_TRUE(next.says(holds)) << next.output().toStdString();
    // It listens in place of the socket the killed one left.
    Instance later(profile);
    ASSERT_TRUE(later.ends()) << later.output().toStdString();
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_TRUE(next.says("brought the window to the front")) << next.output().toStdString();
    EXPECT_TRUE(elsewhere.running());
}

TEST(ProfileInstanceProcesses, HolderThatDoesNotAnswerIsToldAndTheProfileIsLeftAsItWas)
{
    Profile profile;
    {
        // A profile in use: its store made by a run that then ended.
        Instance earlier(profile);
        ASSERT_TRUE(profile.storeMade()) << earlier.output().toStdString();
        earlier.killOutright();
    }
    // A live process holding the lock without listening, like an instance that hangs.
    QLockFile held(profile.dataFolder() + u"/instance.lock"_s);
    held.setStaleLockTime(0);
    ASSERT_TRUE(held.tryLock(0));
    const auto before = profile.files();

    Instance second(profile);
    EXPECT_TRUE(second.says("does not answer")) << second.output().toStdString();
    // Its message waits for the user; nothing of the profile was opened meanwhile.
    EXPECT_TRUE(second.running());
    EXPECT_EQ(profile.files(), before);
}

// A peer of the same user may still send anything; only the one request is heard.
TEST(ProfileInstanceListener, IgnoresAnythingButTheRequestAndStillAnswersIt)
{
    QTemporaryDir folder;
    ProfileInstance instance(folder.filePath(u"data"_s));
    ASSERT_EQ(instance.take(), ProfileInstance::Hold::taken);
    ProfileInstance again(folder.filePath(u"data"_s));
    EXPECT_EQ(again.take(), ProfileInstance::Hold::heldElsewhere);
    QSignalSpy raised(&instance, &ProfileInstance::raiseRequested);

    const QByteArray payloads[]
        = {"open /etc/passwd\n", "raise now\n", QByteArray(100000, 'x'), QByteArray()};
    for (const QByteArray &payload : payloads) {
        QLocalSocket peer;
        peer.connectToServer(ProfileInstance::serverName(folder.filePath(u"data"_s)));
        ASSERT_TRUE(waitUntil([&] { return peer.state() == QLocalSocket::ConnectedState; }));
        peer.write(payload);
        // A silent peer too is let go.
        EXPECT_TRUE(waitUntil([&] { return peer.state() == QLocalSocket::UnconnectedState; }))
            << payload.left(20).toStdString();
        EXPECT_TRUE(peer.readAll().isEmpty());
    }
    EXPECT_EQ(raised.count(), 0);

    // The asking side blocks on its socket, so it asks from a thread while this loop serves.
    std::atomic<bool> answered = false;
    std::atomic<bool> done = false;
    std::thread asker([&] {
        answered = ProfileInstance::askToRaise(folder.filePath(u"data"_s), 5s);
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    asker.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(raised.count(), 1);
}

} // namespace
