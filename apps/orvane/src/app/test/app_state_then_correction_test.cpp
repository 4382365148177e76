// A change of state, then a correction of the same shipment on the comparison page, through the
// widgets, against the stand-in: the correction's save keeps the state the server moved the
// shipment to.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

class AppStateThenCorrectionTest : public AppTest
{
protected:
    [[nodiscard]] QWidget *comparison() const
    {
        return shownOnTopPage(view(), "TransactionDiffViewerPage");
    }
    [[nodiscard]] nlohmann::ordered_json storedShipment() const { return storedAt(_shipmentPath); }

    QTemporaryDir _files;
    std::string _shipmentPath;
};

// The pallets' count field, open to typing while correcting.
QLineEdit *editableCount(QWidget *page, const QString &count)
{
    QWidget *block = page ? page->findChild<QWidget *>(u"itemContentDetail"_s) : nullptr;
    return block
        ? visibleChild<QLineEdit>(block, "QLineEdit",
            [&count](QLineEdit *field) { return field->text() == count && !field->isReadOnly(); })
        : nullptr;
}

// "Transit", then "Correct", a line's count typed anew and saved: the save sent the status the
// editor had read when the page opened, and the server's shipment went back to "new".
TEST_F(AppStateThenCorrectionTest, ACorrectionAfterTransitKeepsTheShipmentInTransit)
{
    _shipmentPath = tapFirstOwnGroup(
        nlohmann::ordered_json::array({lineOf("itm-pallet-rotterdam", 12)}), _files, u"own.xlsx"_s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() != nullptr; }, waitLimitMs));

    pressShipmentAction(comparison(), u"ShipmentActionButtonTransit"_s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return storedShipment().value("status", "") == "in_transit"; }, waitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return actionButton(comparison(), u"ShipmentActionButtonComplete"_s) != nullptr; },
        waitLimitMs))
        << "the page did not hear of the transit";

    pressShipmentAction(comparison(), u"ShipmentActionButtonCorrect"_s);
    ASSERT_FALSE(HasFatalFailure());
    QLineEdit *count = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (count = editableCount(comparison(), u"12"_s)) != nullptr; }, waitLimitMs))
        << "correcting did not open the pallets' count to typing";
    tap(count);
    count->selectAll();
    QTest::keyClicks(count, u"15"_s);
    ASSERT_EQ(count->text(), u"15"_s);

    // A shipment on its way saves a correction as a dispute.
    pressShipmentAction(comparison(), u"ShipmentActionButtonSaveDispute"_s);
    ASSERT_FALSE(HasFatalFailure());
    nlohmann::ordered_json stored;
    const auto savedCount = [&] {
        stored = storedShipment();
        return stored.is_object() && stored.contains("content") && stored["content"].size() == 1
            ? stored["content"][0].value("quantity", -1)
            : -1;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return savedCount() == 15; }, waitLimitMs))
        << "the corrected count did not reach the server: " << stored.dump();
    EXPECT_EQ(stored.value("status", ""), "in_transit") << stored.dump();
}

} // namespace
