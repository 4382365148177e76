// The comparison over a disk that fills up: a validation the store cannot take is told on the
// comparison in plain words, nothing of it looks stored, and the same press stores it once
// there is space again.

#include "app_test_fixture.h"
#include "app_test_store.h"

#include <sqlite_access_test/failing_writes.h>

#include <qor_test_support/printers.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// The server holds one shipment for the first group: the same day, type and receiving location.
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
        return app_test::storedProgress(home().path(), shipmentId);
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
    const QStringList seeded = seedNorthwayShipment();
    ASSERT_EQ(seeded.size(), 1);
    const QString shipmentId = seeded.constFirst();
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QWidget *list
        = openGroups(files.filePath(u"groups.xlsx"_s), knownGroups, int(knownGroups.size()));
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
    QAbstractButton *validate = awaitAction(list, u"validateTransaction"_s);
    ASSERT_NE(validate, nullptr);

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
    validate = awaitAction(list, u"validateTransaction"_s);
    ASSERT_NE(validate, nullptr);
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
