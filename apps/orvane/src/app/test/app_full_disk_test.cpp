// The comparison over a disk that fills up: a validation the store cannot take is told on the
// comparison in plain words, nothing of it looks stored, and the same press stores it once
// there is space again.

#include "app_test_fixture.h"

#include <local_data/mapping_progress.h>
#include <local_data/mapping_progress_manager.h>
#include <local_data/mapping_source.h>
#include <local_data/mapping_sources_manager.h>
#include <sqlite_access/sqlite_database.h>
#include <sqlite_access_test/failing_writes.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>

#include <QAbstractButton>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// The server holds one shipment for the first group: the same day, type and receiving location.
constexpr std::array<Row, 2> rows = knownGroups;

class AppFullDiskTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The application's connections are opened after this, so a DiskFull reaches them.
        sqlite_access_test::DiskFull::install();
        AppTest::SetUp();
    }

    [[nodiscard]] MappingProgress storedProgress(const QString &shipmentId) const
    {
        QString folder;
        for (QDirIterator it(
                 home().path(), {u"excel_mapper.db"_s}, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            folder = QFileInfo(it.next()).absolutePath();
            break;
        }
        SqliteDatabase::setDatabasesPath(folder);
        MappingSourcesManager sources;
        testing_support::await(sources.initDataBase());
        const QList<MappingSource> stored = testing_support::await(sources.sources());
        if (stored.isEmpty())
            return MappingProgress::placeholder();
        MappingProgressManager progress;
        testing_support::await(progress.initDataBase());
        return testing_support::await(
            progress.getMappedEntity(shipmentId, stored.constFirst().number()));
    }
};

// The message the comparison shows about its store, if it shows one.
QString storeMessage(QWidget *comparison)
{
    auto *label = visibleChild<QLabel>(comparison, "QLabel",
        [](QLabel *shown) { return shown->objectName() == u"comparisonStoreFailure"_s; });
    return label ? label->text() : QString();
}

TEST_F(AppFullDiskTest, AValidationTheStoreCannotTakeIsToldOnTheComparisonAndStoredOnceThereIsSpace)
{
    const QStringList seeded = service().seedShipments({{"count", 1}, {"dates", {"2024-03-05"}},
        {"types", {"inbound"}}, {"locations", {"loc-northway-depot"}},
        {"shipment",
            {{"number", "GF-SEEDED"},
                {"sender",
                    {{"company", "cmp-greenfield"}, {"location", "loc-greenfield-naaldwijk"}}}}}});
    ASSERT_EQ(seeded.size(), 1);
    const QString shipmentId = seeded.constFirst();
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    signInToHome();
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QWidget *list = openGroups(files.filePath(u"groups.xlsx"_s), rows, int(rows.size()));
    ASSERT_NE(list, nullptr);
    tapGroup(list, 0);
    ASSERT_FALSE(HasFatalFailure());
    // One candidate: the group opens beside it at once.
    QWidget *comparison = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            comparison = shownOnTopPage(view(), "TransactionDiffViewerPage");
            return comparison && inViewport(comparison);
        },
        waitLimitMs))
        << "the group did not open beside the server's shipment";
    QAbstractButton *validate = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (validate = actionButton(list, u"validateTransaction"_s)) != nullptr; },
        waitLimitMs));

    std::optional<sqlite_access_test::DiskFull> full(std::in_place);
    click(validate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storeMessage(comparison).isEmpty(); }, waitLimitMs))
        << "the failed store was not told on the comparison";
    const QString message = storeMessage(comparison);
    EXPECT_TRUE(message.startsWith(u"The group could not be marked as validated."_s))
        << message.toStdString();
    EXPECT_TRUE(message.contains(u"is full. Free some space and try again."_s))
        << message.toStdString();
    // The page stays where the user is, with the action to press again.
    QTest::qWait(0);
    EXPECT_TRUE(inViewport(comparison));
    EXPECT_NE(actionButton(list, u"validateTransaction"_s), nullptr);
    full.reset();
    EXPECT_NE(storedProgress(shipmentId).state(), MappingProgressStates::uploaded)
        << "a validation the store refused is stored";

    // Space again: the same press stores it and goes back to the groups, and the message goes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (validate = actionButton(list, u"validateTransaction"_s)) != nullptr; },
        waitLimitMs));
    click(validate);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return storedProgress(shipmentId).state() == MappingProgressStates::uploaded; },
        waitLimitMs))
        << "the group was not stored as validated once there was space";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *groups = visibleChild<QWidget>(list, "MappedTransactionListPage");
            return groups && inViewport(groups);
        },
        waitLimitMs))
        << "the viewer did not go back to the groups";
    EXPECT_TRUE(storeMessage(comparison).isEmpty());
}

} // namespace
