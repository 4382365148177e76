#include <reader/excel_worker.h>
#include <reader/excel_worker_backend_p.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_core_support/detach.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>
#include <qor_test_support/wait_until.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <xlsxwriter.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <tuple>

using namespace std::chrono_literals;
using testing_support::await;
using testing_support::waitUntil;

namespace {

struct Answer
{
    std::optional<ImportedValues> values;
    QString error;
    int calls = 0;
};

/// A worker whose answers land in `answer`; `done` completes on the first answer.
std::unique_ptr<ExcelWorker> makeWorker(Answer &answer, Completion done)
{
    return std::make_unique<ExcelWorker>(
        [&answer, done](const ImportedValues &values) mutable {
            answer.values = values;
            ++answer.calls;
            done.complete();
        },
        [&answer, done](const QString &reason) mutable {
            answer.error = reason;
            ++answer.calls;
            done.complete();
        });
}

QStringList describe(const ImportedValues &values)
{
    QStringList out;
    for (const auto &v : values)
        out << v.row() + u'/' + v.column() + u'=' + v.value();
    return out;
}

QCoro::Task<> sendWhenReady(ExcelWorker *worker, ExcelWorkerMessage message)
{
    co_await worker->ready().wait();
    worker->requestChannel()->send(message);
}

/// Waits on the calling thread until `condition` holds, for 10 s at most.
void holdUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition() && !deadline.hasExpired())
        QThread::msleep(5);
}

/// What a worker of its own answers to `message`, read alone.
Answer readAlone(const ExcelWorkerMessage &message)
{
    Answer answer;
    Completion done;
    auto worker = makeWorker(answer, done);
    detach(sendWhenReady(worker.get(), message));
    EXPECT_TRUE(await(done.wait(30s)));
    return answer;
}

class ExcelWorkerTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        excel_worker_reads::setBeforeDecode({});
        TempDirTest::TearDown();
    }

    // Sheet "A": header a,b,c; data rows on sheet rows 2 and 4 (row 3 missing), with a gap.
    // Sheet "B": header x,y and one data row. Sheet "C": empty. Sheet "D": header only.
    QString writeWorkbook()
    {
        const QString path = tempPath(QStringLiteral("book.xlsx"));
        const QByteArray p = path.toUtf8();
        lxw_workbook *wb = workbook_new(p.constData());
        lxw_worksheet *a = workbook_add_worksheet(wb, "A");
        worksheet_write_string(a, 0, 0, "a", nullptr);
        worksheet_write_string(a, 0, 1, "b", nullptr);
        worksheet_write_string(a, 0, 2, "c", nullptr);
        worksheet_write_number(a, 1, 0, 12, nullptr);
        worksheet_write_string(a, 1, 2, "far", nullptr);
        worksheet_write_number(a, 3, 1, 2.5, nullptr);
        lxw_worksheet *b = workbook_add_worksheet(wb, "B");
        worksheet_write_string(b, 0, 0, "x", nullptr);
        worksheet_write_string(b, 0, 1, "y", nullptr);
        worksheet_write_string(b, 1, 0, "first", nullptr);
        workbook_add_worksheet(wb, "C");
        lxw_worksheet *d = workbook_add_worksheet(wb, "D");
        worksheet_write_string(d, 0, 0, "only", nullptr);
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        return path;
    }
};

} // namespace

TEST_F(ExcelWorkerTest, HeadersOfEverySheetInWorkbookOrder)
{
    const QString path = writeWorkbook();
    Answer answer;
    Completion done;
    auto worker = makeWorker(answer, done);
    detach(sendWhenReady(worker.get(), ExcelWorkerMessageHeaders{XFile{path}}));
    ASSERT_TRUE(await(done.wait(30s)));

    ASSERT_TRUE(answer.values);
    EXPECT_EQ(describe(*answer.values),
              (QStringList{u"header/0=a"_qs, u"header/1=b"_qs, u"header/2=c"_qs, u"header/0=x"_qs,
                           u"header/1=y"_qs, u"header/0=only"_qs}));
    for (const auto &v : *answer.values)
        EXPECT_TRUE(v.isHeader());
    EXPECT_EQ(answer.values->at(3).sheetIndex(), 1);
}

TEST_F(ExcelWorkerTest, DataRowsKeepTheSheetsNumberingAndFillGaps)
{
    const QString path = writeWorkbook();
    Answer answer;
    Completion done;
    auto worker = makeWorker(answer, done);
    ASSERT_THROW(worker->readCellValues(XFile{path}), std::logic_error) << "not ready yet";
    ASSERT_TRUE(await(worker->ready().wait(30s)));
    worker->readCellValues(XFile{path});
    ASSERT_TRUE(await(done.wait(30s)));

    ASSERT_TRUE(answer.values);
    // Each sheet's header row comes first, so its cells can be told by their headers.
    EXPECT_EQ(describe(*answer.values),
        (QStringList {u"header/0=a"_qs, u"header/1=b"_qs, u"header/2=c"_qs, u"0/0=12"_qs,
            u"0/1="_qs, u"0/2=far"_qs, u"2/0="_qs, u"2/1=2.5"_qs, u"header/0=x"_qs,
            u"header/1=y"_qs, u"0/0=first"_qs, u"header/0=only"_qs}));
    for (const auto &v : *answer.values)
        EXPECT_EQ(v.isHeader(), v.row() == u"header"_qs);
    EXPECT_EQ(worker->sheetNames(), (QStringList {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs}));
}

TEST_F(ExcelWorkerTest, ASecondRequestAnswersWithTheFirstRequestsValuesToo)
{
    const QString path = writeWorkbook();
    Answer answer;
    Completion first;
    auto worker = makeWorker(answer, first);
    ASSERT_TRUE(await(worker->ready().wait(30s)));
    worker->requestChannel()->send(ExcelWorkerMessageHeaders{XFile{path}});
    ASSERT_TRUE(await(first.wait(30s)));
    const qsizetype headerCount = answer.values->size();

    Completion second;
    worker->callback = [&answer, second](const ImportedValues &values) mutable {
        answer.values = values;
        second.complete();
    };
    worker->readCellValues(XFile{path});
    ASSERT_TRUE(await(second.wait(30s)));
    EXPECT_EQ(answer.values->size(), headerCount + headerCount + 6);
    EXPECT_TRUE(answer.values->first().isHeader());
}

TEST_F(ExcelWorkerTest, TheHeaderAndCellRequestsOfAFileAtOnceShareOneRead)
{
    const QString path = writeWorkbook();
    const qint64 begun = excel_worker_reads::begun();
    const qint64 joined = excel_worker_reads::joined();
    // Whichever request comes first begins the read, and holds it until the other has joined.
    excel_worker_reads::setBeforeDecode(
        [joined] { holdUntil([joined] { return excel_worker_reads::joined() > joined; }); });
    Answer headers;
    Answer cells;
    Completion headersDone;
    Completion cellsDone;
    auto headerWorker = makeWorker(headers, headersDone);
    auto cellWorker = makeWorker(cells, cellsDone);
    detach(sendWhenReady(headerWorker.get(), ExcelWorkerMessageHeaders {XFile {path}}));
    detach(sendWhenReady(cellWorker.get(), ExcelWorkerMessageCells {XFile {path}}));
    ASSERT_TRUE(await(headersDone.wait(30s)));
    ASSERT_TRUE(await(cellsDone.wait(30s)));
    excel_worker_reads::setBeforeDecode({});
    EXPECT_EQ(excel_worker_reads::begun() - begun, 1);
    EXPECT_EQ(excel_worker_reads::joined() - joined, 1);

    // Each answer is the one a read of its own gives.
    ASSERT_TRUE(headers.values && cells.values) << headers.error.toStdString()
                                                << cells.error.toStdString();
    const Answer headersAlone = readAlone(ExcelWorkerMessageHeaders {XFile {path}});
    const Answer cellsAlone = readAlone(ExcelWorkerMessageCells {XFile {path}});
    ASSERT_TRUE(headersAlone.values && cellsAlone.values);
    EXPECT_EQ(describe(*headers.values), describe(*headersAlone.values));
    EXPECT_EQ(describe(*cells.values), describe(*cellsAlone.values));
    EXPECT_EQ(headers.values->size(), 6);
    EXPECT_EQ(cells.values->size(), 6 + 6);
}

TEST_F(ExcelWorkerTest, ARequestWaitingForTheReadOfAWorkerThatEndsReadsForItself)
{
    const QString path = writeWorkbook();
    const qint64 joined = excel_worker_reads::joined();
    // Shared with the hook, which a worker may still run should the test end early.
    const auto release = std::make_shared<std::atomic_bool>(false);
    excel_worker_reads::setBeforeDecode(
        [release] { holdUntil([release] { return release->load(); }); });
    Answer headers;
    Completion headersDone;
    auto headerWorker = makeWorker(headers, headersDone);
    const qint64 begun = excel_worker_reads::begun();
    detach(sendWhenReady(headerWorker.get(), ExcelWorkerMessageHeaders {XFile {path}}));
    ASSERT_TRUE(waitUntil([begun] { return excel_worker_reads::begun() > begun; }));

    Answer cells;
    Completion cellsDone;
    auto cellWorker = makeWorker(cells, cellsDone);
    detach(sendWhenReady(cellWorker.get(), ExcelWorkerMessageCells {XFile {path}}));
    ASSERT_TRUE(waitUntil([joined] { return excel_worker_reads::joined() > joined; }));
    // The column mapping is left while the read it began waits; the value mapping still
    // gets every cell.
    headerWorker->dispose();
    *release = true;
    ASSERT_TRUE(await(cellsDone.wait(30s)));
    excel_worker_reads::setBeforeDecode({});
    EXPECT_EQ(excel_worker_reads::begun() - begun, 1); // the abandoned one: its own is not shared
    ASSERT_TRUE(cells.values) << cells.error.toStdString();
    const Answer alone = readAlone(ExcelWorkerMessageCells {XFile {path}});
    ASSERT_TRUE(alone.values);
    EXPECT_EQ(describe(*cells.values), describe(*alone.values));
    EXPECT_EQ(headers.calls, 0);
}

TEST_F(ExcelWorkerTest, UnreadableFilesAnswerWithTheReason)
{
    QFile junk(tempPath(QStringLiteral("junk.xlsx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a workbook at all");
    junk.close();

    struct Case
    {
        QString path;
        QString words;
    };
    const Case cases[] = {{tempPath(QStringLiteral("missing.xlsx")), QStringLiteral("cannot open")},
                          {junk.fileName(), QStringLiteral("not an .xlsx workbook")}};
    for (const Case &c : cases) {
        Answer answer;
        Completion done;
        auto worker = makeWorker(answer, done);
        detach(sendWhenReady(worker.get(), ExcelWorkerMessageCells{XFile{c.path}}));
        ASSERT_TRUE(await(done.wait(30s))) << c.path.toStdString();
        EXPECT_FALSE(answer.values);
        EXPECT_TRUE(answer.error.contains(c.words)) << answer.error.toStdString();
    }
}

#ifdef Q_OS_LINUX
// A pipe, a device or a folder named like a workbook is refused at once: a pipe used to wait
// for a writer for ever, and a device that never ends was read until memory ran out.
TEST_F(ExcelWorkerTest, OnlyARegularFileIsRead)
{
    const QString fifo = tempPath(QStringLiteral("pipe.xlsx"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeros = tempPath(QStringLiteral("zeros.xlsx"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeros));
    const QString folder = tempPath(QStringLiteral("folder.xlsx"));
    ASSERT_TRUE(QDir().mkdir(folder));

    struct Case
    {
        QString path;
        QString error;
    };
    const auto refused = [](const QString &path, const char *reason) -> QString {
        return u'"' + path + QStringLiteral("\" cannot be read: ") + QString::fromUtf8(reason);
    };
    const Case cases[] = {
        {fifo, refused(fifo, "it is a pipe, not a file")},
        {QStringLiteral("/dev/zero"), refused(QStringLiteral("/dev/zero"), "it is a device, not a file")},
        {zeros, refused(zeros, "it is a device, not a file")},
        {folder, refused(folder, "it is a folder, not a file")},
        // Its size says 0 but it has text: the size cannot be trusted, and nothing past it
        // is read.
        {QStringLiteral("/proc/self/status"),
         refused(QStringLiteral("/proc/self/status"), "the file changed while it was read")},
    };
    for (const Case &c : cases) {
        Answer answer;
        Completion done;
        auto worker = makeWorker(answer, done);
        detach(sendWhenReady(worker.get(), ExcelWorkerMessageCells{XFile{c.path}}));
        const bool answered = await(done.wait(30s));
        if (!answered && c.path == fifo) {
            // A reader waiting for a writer is let go, so a failure ends instead of hanging.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            std::ignore = await(done.wait(30s));
        }
        EXPECT_TRUE(answered) << c.path.toStdString();
        EXPECT_FALSE(answer.values) << c.path.toStdString();
        EXPECT_EQ(answer.error, c.error);
    }
}
#endif

// The deployment bounds what one read may hold; the refusal names the bound that applied.
TEST_F(ExcelWorkerTest, TheDeploymentSetsTheReadsMemoryBudget)
{
    QorSharedPreferences::setStorageDirectory(tempPath());
    const QString path = tempPath(QStringLiteral("numbers.xlsx"));
    {
        // 60,000 values of 32 bytes or more: past 1 MB, from a file well under it.
        lxw_workbook *wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet *sheet = workbook_add_worksheet(wb, "N");
        for (int row = 0; row < 20000; ++row)
            for (int column = 0; column < 3; ++column)
                worksheet_write_number(sheet, row, column, row * 3 + column, nullptr);
        ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
    }
    ASSERT_LT(QFileInfo(path).size(), 1 << 20);
    const auto read = [&path] {
        Answer answer;
        Completion done;
        auto worker = makeWorker(answer, done);
        detach(sendWhenReady(worker.get(), ExcelWorkerMessageCells {XFile {path}}));
        EXPECT_TRUE(await(done.wait(30s)));
        return answer;
    };
    const QString settings = tempPath(QStringLiteral("preferences.ini"));
    QSettings(settings, QSettings::IniFormat)
        .setValue(u"deployment/workbookMemoryLimitMegabytes"_qs, u"1"_qs);
    const Answer refused = read();
    EXPECT_FALSE(refused.values);
    EXPECT_EQ(refused.error,
        u'"' + path + u"\" cannot be read: too large: reading it needs more than 1 MB of memory"_qs);

    QSettings(settings, QSettings::IniFormat).remove(u"deployment/workbookMemoryLimitMegabytes"_qs);
    const Answer reread = read();
    QorSharedPreferences::setStorageDirectory({});
    ASSERT_TRUE(reread.values) << reread.error.toStdString();
    EXPECT_EQ(reread.values->size(), 60000);
}

TEST_F(ExcelWorkerTest, DisposeDropsALateAnswer)
{
    const QString path = writeWorkbook();
    Answer answer;
    Completion done;
    auto worker = makeWorker(answer, done);
    ASSERT_TRUE(await(worker->ready().wait(30s)));
    worker->readCellValues(XFile{path});
    worker->dispose();
    worker->readCellValues(XFile{path}); // a send after the end does nothing

    EXPECT_FALSE(await(done.wait(300ms)));
    EXPECT_EQ(answer.calls, 0);
    EXPECT_TRUE(worker->workerHandle().isKilled());
}

TEST(AnImportWorker, TheBareWorkerIsNoReader)
{
    AnImportWorker none;
    EXPECT_FALSE(none.isReader());
    ExcelWorker real([](const ImportedValues &) {});
    EXPECT_TRUE(real.isReader());
}

TEST_F(ExcelWorkerTest, TheWorkerLetsGoOfItsValuesBeforeItsThreadFinishes)
{
    // A large read's values take tens of milliseconds to free. Freed only as the thread
    // finishes, they held up the UI thread, whose deletion of the finished thread object waits
    // for the thread to end: the worker must let go of them while its thread still runs.
    const QString path = writeWorkbook();
    Answer answer;
    Completion done;
    auto worker = makeWorker(answer, done);
    ASSERT_TRUE(await(worker->ready().wait(30s)));
    worker->readCellValues(XFile {path});
    ASSERT_TRUE(await(done.wait(30s)));
    ASSERT_TRUE(answer.values);
    const ImportedValues kept = *answer.values;
    answer.values.reset();
    ASSERT_FALSE(kept.isDetached()) << "the worker holds the values it answered with";

    QThread *thread = worker->workerHandle().thread();
    ASSERT_NE(thread, nullptr);
    std::atomic_bool heldAtTheEnd = true;
    Completion finished;
    QObject::connect(thread, &QThread::finished, thread,
        [&kept, &heldAtTheEnd] { heldAtTheEnd = !kept.isDetached(); }, Qt::DirectConnection);
    QObject::connect(thread, &QThread::finished, qApp, [finished]() mutable { finished.complete(); });
    worker->dispose();
    ASSERT_TRUE(await(finished.wait(30s)));
    EXPECT_FALSE(heldAtTheEnd.load());
}
