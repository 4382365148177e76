/*
 * Writes real files into a temporary directory and reads them back through readWorkbookFile, which
 * takes a path, a byte budget and an optional callback that runs once the file is open and before
 * it is read. The tests use that callback in two ways: to alter the file in the gap, or to record
 * that opening happened at all. Refusals are compared as complete messages, including the quoted
 * path, so a change of wording breaks these tests.
 */
#include <reader/workbook_file.h>

#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>

namespace {

class WorkbookFileTest : public TempDirTest
{
protected:
    // Every call truncates and rewrites the same race.xlsx, so a case in a loop starts from fresh
    // content. The local QFile closes on return, which flushes the bytes before the caller reads
    // them.
    QString write(const QByteArray &bytes)
    {
        const QString path = tempPath(QStringLiteral("race.xlsx"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
};

} // namespace

TEST_F(WorkbookFileTest, ReadsTheWholeFile)
{
    const QByteArray bytes(100'000, 'x');
    const Result<QByteArray> read = readWorkbookFile(write(bytes), 1 << 20);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read.value(), bytes);
}

// Another program rewrites the file between the moment it is opened and the moment it is read.
TEST_F(WorkbookFileTest, AFileChangedWhileItIsReadFailsInWords)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> change;
    };
    // Starting from 1000 bytes, the cases leave 10 bytes, 6000 bytes and again 1000 bytes, so a
    // comparison of sizes alone would miss the last one.
    const Case cases[] = {
        {"cut short", [](const QString &path) { QFile::resize(path, 10); }},
        {"grown",
            [](const QString &path) {
                QFile file(path);
                // A failed ASSERT returns from this lambda only; the test itself goes on to the
                // read.
                ASSERT_TRUE(file.open(QIODevice::Append));
                file.write(QByteArray(5000, 'y'));
            }},
        {"rewritten to the same size",
            [](const QString &path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.write(QByteArray(1000, 'z'));
                // The rewrite follows the first write closely and may fall within the file
                // system's time resolution, so the time is set five seconds ahead explicitly.
                ASSERT_TRUE(file.setFileTime(
                    QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
            }},
    };
    for (const Case &c : cases) {
        const QString path = write(QByteArray(1000, 'x'));
        const Result<QByteArray> read = readWorkbookFile(path, 1 << 20, [&] { c.change(path); });
        ASSERT_FALSE(read) << c.name;
        EXPECT_EQ(read.error(),
            u'"' + path + QStringLiteral("\" cannot be read: the file changed while it was read"))
            << c.name;
    }
}

// A dropped path may name something that is no file; it is refused for what it is, unread.
TEST_F(WorkbookFileTest, APathThatIsNoFileIsRefusedForWhatItIs)
{
    // The folder carries a workbook's extension, so its name alone gives no ground for refusing
    // it.
    ASSERT_TRUE(QDir(tempPath()).mkdir(QStringLiteral("folder.xlsx")));
    struct Case
    {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {tempPath(QStringLiteral("folder.xlsx")), QStringLiteral("it is a folder, not a file")},
#ifdef Q_OS_WIN
        {QStringLiteral("NUL"), QStringLiteral("it is a device, not a file")},
#else
        {QStringLiteral("/dev/null"), QStringLiteral("it is a device, not a file")},
#endif
    };
    for (const Case &c : cases) {
        // Stays false only if the path is refused before the callback's point is reached.
        bool opened = false;
        const Result<QByteArray> read = readWorkbookFile(c.path, 1 << 20, [&] { opened = true; });
        ASSERT_FALSE(read) << c.path.toStdString();
        EXPECT_EQ(read.error(), u'"' + c.path + QStringLiteral("\" cannot be read: ") + c.reason);
        EXPECT_FALSE(opened) << c.path.toStdString();
    }
}

TEST_F(WorkbookFileTest, AFileOverTheBudgetIsRefusedUnread)
{
    // 3 << 20 is 3,145,728 bytes against a budget of 1,048,576; the message gives the file's size,
    // not the budget.
    const QString path = write(QByteArray(3 << 20, 'x'));
    bool opened = false;
    const Result<QByteArray> read = readWorkbookFile(path, 1 << 20, [&] { opened = true; });
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), u'"' + path + QStringLiteral("\" is too large to import (3 MB)"));
    EXPECT_FALSE(opened);
}
