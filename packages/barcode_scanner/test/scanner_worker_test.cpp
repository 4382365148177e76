#include <barcode_scanner/scanner_worker.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using barcode_scanner::ScannerWorker;

namespace {

constexpr int kWaitMs = 5000;

class ScannerWorkerTest : public ::testing::Test
{
protected:
    void makeWorker()
    {
        _worker = std::make_unique<ScannerWorker>(
            [this](const QStringList &codes) { _batches.append(codes); });
    }
    void makeReadyWorker()
    {
        makeWorker();
        ASSERT_TRUE(QTest::qWaitFor([this] { return _worker->isReady(); }, kWaitMs));
    }
    [[nodiscard]] bool waitForBatches(qsizetype count)
    {
        return QTest::qWaitFor([this, count] { return _batches.size() >= count; }, kWaitMs);
    }
    void send(const QStringList &codes)
    {
        for (const QString &code : codes)
            _worker->sendCode(code);
    }

    std::unique_ptr<ScannerWorker> _worker;
    QList<QStringList> _batches;
};

TEST_F(ScannerWorkerTest, RepeatsWithinOneBatchArriveOnceInOrderOfFirstArrival)
{
    makeReadyWorker();
    for (int i = 0; i < 50; ++i)
        send({u"A"_s, u"B"_s});
    send({u"A"_s, u"a,b"_s, u"B"_s});
    ASSERT_TRUE(waitForBatches(1));
    EXPECT_EQ(_batches.first(), (QStringList {u"A"_s, u"B"_s, u"a,b"_s}));
}

TEST_F(ScannerWorkerTest, ReturnedCodeNeverComesBackUntilReset)
{
    makeReadyWorker();
    send({u"A"_s});
    ASSERT_TRUE(waitForBatches(1));

    // Had A come back it would lead the batch that B closes.
    send({u"A"_s, u"B"_s, u"A"_s});
    ASSERT_TRUE(waitForBatches(2));
    send({u"B"_s, u"A"_s, u"C"_s});
    ASSERT_TRUE(waitForBatches(3));
    EXPECT_EQ(_batches, (QList<QStringList> {{u"A"_s}, {u"B"_s}, {u"C"_s}}));

    _worker->resetScanData();
    send({u"C"_s, u"A"_s});
    ASSERT_TRUE(waitForBatches(4));
    EXPECT_EQ(_batches.last(), (QStringList {u"C"_s, u"A"_s}));
}

// The timer started by A keeps running through the reset: its batch holds only what came after.
TEST_F(ScannerWorkerTest, ResetDuringABatchEmptiesItButTheBatchStillLeaves)
{
    makeReadyWorker();
    send({u"A"_s});
    _worker->resetScanData();
    ASSERT_TRUE(waitForBatches(1));
    EXPECT_EQ(_batches.first(), QStringList());

    send({u"A"_s, u"B"_s});
    _worker->resetScanData();
    send({u"B"_s});
    ASSERT_TRUE(waitForBatches(2));
    EXPECT_EQ(_batches.last(), QStringList {u"B"_s});
}

TEST_F(ScannerWorkerTest, CodesBeforeReadyAreQueuedNotLost)
{
    makeWorker();
    ASSERT_FALSE(_worker->isReady());
    send({u"A"_s, u"B"_s, u"A"_s});
    ASSERT_TRUE(waitForBatches(1));
    EXPECT_TRUE(_worker->isReady());
    EXPECT_EQ(_batches.first(), (QStringList {u"A"_s, u"B"_s}));

    // A reset before ready forgets the held codes, as it forgets pending ones.
    _batches.clear();
    makeWorker();
    send({u"X"_s});
    _worker->resetScanData();
    send({u"Y"_s});
    ASSERT_TRUE(waitForBatches(1));
    EXPECT_EQ(_batches.first(), QStringList {u"Y"_s});
}

TEST_F(ScannerWorkerTest, NoBatchIsDeliveredAfterDispose)
{
    makeReadyWorker();
    send({u"A"_s});
    // Let the batch be posted to this thread, then dispose before the event loop delivers it.
    QThread::msleep(ScannerWorker::batchDelay.count() + 200);
    _worker->dispose();
    _worker->dispose();
    _worker->sendCode(u"B"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(_batches, QList<QStringList>());

    // Disposing before the worker is ready still ends its thread.
    makeWorker();
    send({u"C"_s});
    _worker.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(_batches, QList<QStringList>());
}

} // namespace
