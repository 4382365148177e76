// Start-up of the application in fresh processes, offscreen: from spawning a process to the
// first drawn frame of the sign-in page (no stored session), and to the first drawn frame of
// the home page (a stored session: token, PIN use off, default location) against the local
// stand-in with its demo data.
//
// The measured process is this program in its child mode, which runs the host's own start-up
// sequence (window, engine, platform plugins, application module) and reports, on its output,
// the moments it reached. Both processes read the same monotonic clock.
//
// Usage: app_start_bench [runs]            (default 10 runs of each figure)
//        app_start_bench --child signin|home   (what the bench spawns)

#include <host_common/host_start.h>
#include <host_common/platform_plugins.h>
#include <host_linux/qt_window.h>
#include <orvane_engine/qt_embedding.h>
#include <qor_auth_api/auth_v1.h>
#include <qor_constants/qor_constants.h>
#include <qor_shared_preferences/qor_shared_preferences.h>

#include <QCoro/QCoroTask>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int childLimitMs = 20000;
const QString demoEmail = u"demo@orvane.test"_s;
const QString demoPassword = u"demo-password"_s;
const QString demoLocation = u"loc-harbor-rotterdam"_s;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

void report(const char *what)
{
    std::printf("%s %lld\n", what, static_cast<long long>(nowNs()));
    std::fflush(stdout);
}

// --- child ------------------------------------------------------------------------------------

// Watches every paint of the process for the first one of a page of the wanted class in a
// shown window; once that frame is out, reports and ends the process at once (its tear-down is
// not part of the figure).
// With a watch time, the process goes on for that long after the frame with a 5 ms tick, and
// reports the longest stretch the event loop could not turn and when it began (ms after the
// frame): the loads the home page starts once shown.
class FrameWatch final : public QObject
{
public:
    explicit FrameWatch(const char *pageClass, int watchMs = 0)
        : _pageClass(pageClass)
        , _watchMs(watchMs)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !_seen && watched->isWidgetType()
            && watched->inherits(_pageClass)) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isVisible()) {
                _seen = true;
                // The rest of the window's frame is painted in this same pass.
                QTimer::singleShot(0, this, [this] {
                    report("reached");
                    if (_watchMs <= 0)
                        std::_Exit(0);
                    watchLoop();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchLoop()
    {
        const qint64 from = nowNs();
        auto *tick = new QTimer(this);
        tick->setTimerType(Qt::PreciseTimer);
        tick->setInterval(5);
        connect(tick, &QTimer::timeout, this, [this, from] {
            const qint64 now = nowNs();
            if (now - _last > _longest) {
                _longest = now - _last;
                _longestAt = _last - from;
            }
            _last = now;
            if (now - from >= qint64(_watchMs) * 1'000'000) {
                std::printf("gap %lld\ngapat %lld\n", static_cast<long long>(_longest),
                    static_cast<long long>(_longestAt));
                std::fflush(stdout);
                std::_Exit(0);
            }
        });
        _last = from;
        tick->start();
    }

    const char *_pageClass;
    int _watchMs = 0;
    bool _seen = false;
    qint64 _last = 0;
    qint64 _longest = 0;
    qint64 _longestAt = 0;
};

class BenchHostProcess final : public HostProcess
{
public:
    explicit BenchHostProcess(const char *pageClass, int watchMs)
        : _pageClass(pageClass)
        , _watchMs(watchMs)
    { }

    void PrepareConsole() override { }
    void EnterApartment() override { }
    void LeaveApartment() override { }
    std::vector<std::string> CollectEntryArguments() override { return {}; }
    void RunMessageLoop() override
    {
        FrameWatch watch(_pageClass, _watchMs);
        qApp->installEventFilter(&watch);
        QTimer::singleShot(childLimitMs + _watchMs, qApp, [] {
            report("timeout");
            std::_Exit(2);
        });
        QCoreApplication::exec();
    }

private:
    const char *_pageClass;
    int _watchMs;
};

int runChild(int argc, char **argv, const char *pageClass, int watchMs = 0)
{
    report("main");
    QtEmbedding embedding(argc, argv);
    BenchHostProcess process(pageClass, watchMs);
    // The module's data folder is found beside this program, as beside the host.
    return RunHost<QtWindow>(process, embedding, &RegisterPlatformPlugins);
}

// --- bench ------------------------------------------------------------------------------------

struct Service
{
    QProcess process;
    QString address;
};

bool startService(Service &service)
{
    const QString program = QCoreApplication::applicationDirPath() + u"/local_service"_s;
    service.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service.process.start(program, {u"--port"_s, u"0"_s});
    if (!service.process.waitForStarted(10000))
        return false;
    QString line;
    while (!line.endsWith(u'\n') && service.process.waitForReadyRead(10000))
        line += QString::fromUtf8(service.process.readLine());
    static const QRegularExpression listening(u"^listening on (http://localhost:\\d+)"_s);
    const auto match = listening.match(line);
    if (!match.hasMatch())
        return false;
    service.address = match.captured(1);
    return true;
}

QCoro::Task<std::optional<QString>> signIn()
{
    try {
        AuthV1 auth;
        co_return co_await auth.startSession(demoEmail, demoPassword);
    } catch (...) {
        co_return std::nullopt;
    }
}

// The per-user folders of one child, its preferences at the stand-in's address.
class ChildHome
{
public:
    explicit ChildHome(const QString &serviceAddress)
    {
        for (const char *name : {"config", "data", "cache"})
            QDir().mkpath(_folder.filePath(QString::fromLatin1(name)));
        // The child is this program, so its application name, and with it its preferences'
        // folder, is ours.
        QorSharedPreferences::setStorageDirectory(
            _folder.filePath(u"config/"_s + QCoreApplication::applicationName()));
        QorSharedPreferences().saveBaseEnv(serviceAddress, QString(), QorServers::localhost);
    }
    ~ChildHome() { QorSharedPreferences::setStorageDirectory({}); }

    // A session as the application leaves it after a sign-in whose user chose no PIN.
    void storeSession(const QString &token)
    {
        QorSharedPreferences preferences;
        preferences.saveAuthToken(token);
        preferences.changePinCode(preferences.withoutPinCode());
        preferences.setPinEnabled(false);
        preferences.setDefaultLocation(demoLocation);
        preferences.changeLocation(demoLocation);
    }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"HOME"_s, _folder.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, _folder.filePath(u"config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, _folder.filePath(u"data"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, _folder.filePath(u"cache"_s));
        return environment;
    }

private:
    QTemporaryDir _folder;
};

struct Run
{
    double toMainMs = 0;
    double toReachedMs = 0;
    // With the watch after the frame: its longest gap and when it began, ms after the frame.
    double gapMs = -1;
    double gapAtMs = -1;
};

// Home is watched this long after its first frame: the loads it starts go on for seconds.
constexpr int homeWatchMs = 8000;

std::optional<Run> spawnChild(const QString &mode, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    const qint64 spawned = nowNs();
    child.start(QCoreApplication::applicationFilePath(), {u"--child"_s, mode});
    if (!child.waitForFinished(childLimitMs + homeWatchMs + 5000)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    std::optional<qint64> main;
    std::optional<qint64> reached;
    double gapMs = -1;
    double gapAtMs = -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        if (parts[0] == "main")
            main = parts[1].toLongLong();
        else if (parts[0] == "reached")
            reached = parts[1].toLongLong();
        else if (parts[0] == "gap")
            gapMs = double(parts[1].toLongLong()) / 1e6;
        else if (parts[0] == "gapat")
            gapAtMs = double(parts[1].toLongLong()) / 1e6;
    }
    if (!main || !reached)
        return std::nullopt;
    return Run {double(*main - spawned) / 1e6, double(*reached - spawned) / 1e6, gapMs, gapAtMs};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printFigure(const char *name, const std::vector<Run> &runs, double goalMs)
{
    std::vector<double> main, reached;
    for (const Run &run : runs) {
        main.push_back(run.toMainMs);
        reached.push_back(run.toReachedMs);
    }
    const double worst = *std::max_element(reached.begin(), reached.end());
    std::printf("%-46s median %7.1f ms  max %7.1f ms  (goal <= %.0f ms: %s)\n", name,
        median(reached), worst, goalMs, median(reached) <= goalMs ? "met" : "MISSED");
    std::printf("%-46s median %7.1f ms  max %7.1f ms\n", "  of which spawn to main()", median(main),
        *std::max_element(main.begin(), main.end()));
}

int runBench(int runs)
{
    Service service;
    if (!startService(service)) {
        std::fprintf(stderr, "app_start_bench: the local service did not start\n");
        return 1;
    }

    std::optional<QString> token;
    {
        ChildHome signInHome(service.address);
        token = QCoro::waitFor(signIn());
    }
    if (!token || token->isEmpty()) {
        std::fprintf(stderr, "app_start_bench: the demo user could not sign in\n");
        return 1;
    }

    std::vector<Run> signInRuns, homeRuns;
    for (int i = 0; i < runs; ++i) {
        ChildHome fresh(service.address);
        const auto run = spawnChild(u"signin"_s, fresh.environment());
        if (!run) {
            std::fprintf(stderr, "app_start_bench: run %d never drew the sign-in page\n", i);
            return 1;
        }
        signInRuns.push_back(*run);
    }
    for (int i = 0; i < runs; ++i) {
        ChildHome stored(service.address);
        stored.storeSession(*token);
        const auto run = spawnChild(u"home"_s, stored.environment());
        if (!run) {
            std::fprintf(stderr, "app_start_bench: run %d never drew the home page\n", i);
            return 1;
        }
        homeRuns.push_back(*run);
    }

    // Home watched for seconds after its frame: what the user met there after the PIN. Three
    // runs, each gap beside the 50 ms goal.
    std::vector<double> homeGaps, homeGapsAt;
    for (int i = 0; i < 3; ++i) {
        ChildHome stored(service.address);
        stored.storeSession(*token);
        const auto run = spawnChild(u"home-watch"_s, stored.environment());
        if (!run || run->gapMs < 0) {
            std::fprintf(stderr, "app_start_bench: watched run %d never drew home\n", i);
            return 1;
        }
        homeGaps.push_back(run->gapMs);
        homeGapsAt.push_back(run->gapAtMs);
    }

    std::printf("application start-up, %d fresh processes each, offscreen\n", runs);
    printFigure("spawn to first frame of the sign-in page", signInRuns, 400);
    printFigure("spawn to first frame of home (stored session)", homeRuns, 1000);
    const auto sorted = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values;
    };
    const std::vector<double> gaps = sorted(homeGaps);
    std::printf("%-46s min %7.1f  median %7.1f  max %7.1f ms  (goal <= 50 ms: %s)\n",
        "longest gap, home's first 8 s", gaps.front(), gaps[gaps.size() / 2], gaps.back(),
        gaps.back() <= 50 ? "met" : "MISSED");
    std::printf("%-46s", "  each begun, ms after home's frame");
    for (const double at : homeGapsAt)
        std::printf(" %.0f", at);
    std::printf("\n");

    service.process.kill();
    service.process.waitForFinished();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "signin") == 0)
            return runChild(argc, argv, "LoginScreen");
        if (std::strcmp(argv[2], "home") == 0)
            return runChild(argc, argv, "FilesListView");
        if (std::strcmp(argv[2], "home-watch") == 0)
            return runChild(argc, argv, "FilesListView", homeWatchMs);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    return runBench(runs);
}
