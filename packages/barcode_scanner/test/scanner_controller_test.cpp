#include <barcode_scanner/scanner_controller.h>

#include <qor_core_support/detach.h>
#include <qor_test_support/sleep.h>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using barcode_scanner::ScannerController;

namespace {

constexpr int kControllerWaitMs = 5000;

// The preferences in memory, with a store and a load that take a while, as disk writes may.
struct SlowStore
{
    QStringList stored;
    std::chrono::milliseconds saveDelay {0};
    std::chrono::milliseconds loadDelay {0};
    int saves = 0;
    int running = 0;
    int mostRunning = 0;
};

QCoro::Task<QStringList> loadFrom(std::shared_ptr<SlowStore> store)
{
    co_await testing_support::sleepFor(store->loadDelay);
    // A copy: QCoro's co_return moves from any lvalue it is given, members included.
    co_return QStringList(store->stored);
}

QCoro::Task<> saveTo(std::shared_ptr<SlowStore> store, QStringList codes)
{
    ++store->saves;
    store->mostRunning = std::max(store->mostRunning, ++store->running);
    co_await testing_support::sleepFor(store->saveDelay);
    store->stored = std::move(codes);
    --store->running;
}

class ScannerControllerTest : public ::testing::Test
{
protected:
    void makeController()
    {
        auto store = _store;
        _controller = std::make_unique<ScannerController>(
            QColor(Qt::blue), QColor(Qt::yellow), [store] { return loadFrom(store); },
            [this](const QStringList &codes) { _handed.append(codes); },
            [store](const QStringList &codes) { return saveTo(store, codes); },
            [this] { ++_detections; });
        _controller->setHighlightCrossHairs([this] { _events.append(u"corners"_s); });
        _controller->setHighlightSearchBar([this] { _events.append(u"bar"_s); });
    }
    void batch(const QStringList &codes) { detach(_controller->updateCodesList(codes)); }
    [[nodiscard]] bool waitForHanded(qsizetype count)
    {
        return QTest::qWaitFor(
            [this, count] { return _handed.size() >= count; }, kControllerWaitMs);
    }

    std::shared_ptr<SlowStore> _store = std::make_shared<SlowStore>();
    std::unique_ptr<ScannerController> _controller;
    QList<QStringList> _handed;
    QStringList _events;
    int _detections = 0;
};

TEST_F(ScannerControllerTest, StoresOnlyNewCodesAndHandsOnEveryBatchWhole)
{
    _store->stored = {u"old"_s};
    makeController();
    ASSERT_TRUE(QTest::qWaitFor([this] { return _controller->isLoaded(); }, kControllerWaitMs));

    batch({u"old"_s, u"a,b"_s});
    ASSERT_TRUE(waitForHanded(1));
    EXPECT_EQ(_events, (QStringList {u"corners"_s, u"bar"_s}));
    EXPECT_EQ(_detections, 1);
    EXPECT_EQ(_store->stored, (QStringList {u"old"_s, u"a,b"_s}));
    EXPECT_EQ(_controller->codesList(), _store->stored);

    // Nothing new: no store, but the batch still reaches the host, empty batches included.
    batch({u"a,b"_s});
    batch({});
    ASSERT_TRUE(waitForHanded(3));
    EXPECT_EQ(_store->saves, 1);
    EXPECT_EQ(_handed, (QList<QStringList> {{u"old"_s, u"a,b"_s}, {u"a,b"_s}, {}}));
    EXPECT_EQ(_detections, 3);
}

// Batches that arrive while a store runs wait for it and then go into one further store; each
// reaches the host only once its codes are stored, and no code of any batch is lost.
TEST_F(ScannerControllerTest, StoresRunOneAtATimeAndMergeTheBatchesThatWaited)
{
    _store->saveDelay = std::chrono::milliseconds(150);
    makeController();
    ASSERT_TRUE(QTest::qWaitFor([this] { return _controller->isLoaded(); }, kControllerWaitMs));

    batch({u"A"_s});
    batch({u"B"_s, u"A"_s});
    batch({u"C"_s});
    ASSERT_TRUE(waitForHanded(3));
    EXPECT_EQ(_store->saves, 2);
    EXPECT_EQ(_store->mostRunning, 1);
    EXPECT_EQ(_store->stored, (QStringList {u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(_handed, (QList<QStringList> {{u"A"_s}, {u"B"_s, u"A"_s}, {u"C"_s}}));
}

// Stored before the list had loaded, the batch would have replaced the stored codes.
TEST_F(ScannerControllerTest, ABatchBeforeTheFirstLoadKeepsTheStoredCodes)
{
    _store->stored = {u"X"_s, u"Y"_s};
    _store->loadDelay = std::chrono::milliseconds(150);
    makeController();
    batch({u"Z"_s, u"X"_s});
    ASSERT_TRUE(waitForHanded(1));
    EXPECT_EQ(_store->stored, (QStringList {u"X"_s, u"Y"_s, u"Z"_s}));
}

TEST_F(ScannerControllerTest, ADisposedControllerReportsDetectionsButNoCodes)
{
    makeController();
    ASSERT_TRUE(QTest::qWaitFor([this] { return _controller->isLoaded(); }, kControllerWaitMs));
    int notified = 0;
    QObject::connect(_controller.get(), &ScannerController::changed, [&notified] { ++notified; });
    _controller->dispose();
    _controller->dispose();

    batch({u"A"_s});
    _controller->notifyListeners();
    QTest::qWait(100);
    EXPECT_EQ(_detections, 1);
    EXPECT_TRUE(_events.isEmpty());
    EXPECT_EQ(_store->saves, 0);
    EXPECT_TRUE(_handed.isEmpty());
    EXPECT_EQ(notified, 0);

    // A batch already waiting for its store when the controller goes never reaches the host.
    _store->saveDelay = std::chrono::milliseconds(100);
    makeController();
    ASSERT_TRUE(QTest::qWaitFor([this] { return _controller->isLoaded(); }, kControllerWaitMs));
    batch({u"B"_s});
    _controller->dispose();
    QTest::qWait(300);
    EXPECT_TRUE(_handed.isEmpty());
}

} // namespace
