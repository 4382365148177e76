/*
 * Checks that the service process started by LocalServiceProcess dies with the process that
 * started it, even when that one is killed and runs no destructor. The second test runs this same
 * executable with only the disabled test, reads the service's pid from its output, kills it and
 * polls until the pid has ended.
 */
#include <local_service_test/local_service_process.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Gone, or a zombie waiting to be reaped: either way it serves nothing and holds nothing.
bool processEnded(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return true;
    QFile stat(u"/proc/"_s + QString::number(pid) + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself hold spaces or ")", so the last ")" ends it; in
    // "71 (a b) Z 1" the state letter is two characters further on.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace

// Run only by the test below, in a process of its own that it then kills.
TEST(LocalServiceProcessLife, DISABLED_HoldsAStandInUntilKilled)
{
    LocalServiceProcess service;
    ASSERT_TRUE(service.isRunning()) << service.errorText().toStdString();
    std::printf("stand-in %lld\n", static_cast<long long>(service.processId()));
    // A piped stdout is fully buffered, so without the flush the parent would not see the pid
    // during the sleep.
    std::fflush(stdout);
    QThread::sleep(60);
}

TEST(LocalServiceProcessLife, TheStandInEndsWithTheTestsProcessEvenWhenThatIsKilled)
{
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
        {u"--gtest_also_run_disabled_tests"_s,
            u"--gtest_filter=LocalServiceProcessLife.DISABLED_HoldsAStandInUntilKilled"_s});
    ASSERT_TRUE(holder.waitForStarted(10000));
    QByteArray output;
    const QDeadlineTimer started(20000);
    while (!output.contains("stand-in ") && !started.hasExpired()
        && holder.state() == QProcess::Running) {
        holder.waitForReadyRead(200);
        output += holder.readAllStandardOutput();
    }
    const qsizetype at = output.indexOf("stand-in ");
    ASSERT_GE(at, 0) << output.toStdString();
    const qint64 pid = output.mid(at + 9, output.indexOf('\n', at) - at - 9).trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    ASSERT_FALSE(processEnded(pid));

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    const QDeadlineTimer ends(5000);
    while (!processEnded(pid) && !ends.hasExpired())
        QThread::msleep(20);
    const bool ended = processEnded(pid);
    if (!ended)
        ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(ended) << "the stand-in outlived the test process that started it";
}
