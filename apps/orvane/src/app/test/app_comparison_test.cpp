// The comparison page through the widgets, against the stand-in: where the server's shipment
// differs from the group's import, the page shows the import's value beside the server's, line
// by line; a correction saved from it reaches the server with its lines, and its history.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// Group SH-1 holds two lines; the server's shipment of its day, type and receiver has another
// sender, another count of pallets and no crates. SH-2 has no shipment to compare with.
constexpr std::array<Row, 3> comparedRows {{
    {"SH-1", "Greenfield Naaldwijk", "Northway Depot", "inboundShipment", "created", "05-03-2024",
        "Euro pallet", "10", "whole", "balance"},
    {"SH-1", "Greenfield Naaldwijk", "Northway Depot", "inboundShipment", "created", "05-03-2024",
        "Vegetable crate", "4", "whole", "balance"},
    {"SH-2", "Greenfield Delft", "Northway Depot", "inboundShipment", "created", "06-03-2024",
        "Euro pallet", "5", "whole", "balance"},
}};

// The earlier values the page shows under its fields, the import's where the server's differ.
QStringList earlierValues(const QWidget *page)
{
    QStringList texts;
    for (const QWidget *info : page->findChildren<QWidget *>()) {
        // A field the import left empty has an earlier value of nothing.
        if (info->inherits("qor_editors::EditorInfoElement") && info->isVisibleTo(page)
            && !shownText(info).isEmpty())
            texts.append(shownText(info));
    }
    return texts;
}

// An item block's totals as its header shows them: the server's count, then the import's
// where it differs, each under its label.
QStringList totals(const QWidget *block)
{
    const QWidget *count = block->findChild<QWidget *>(u"itemCountElement"_s);
    return count && count->isVisibleTo(block) ? shownTexts(count) : QStringList();
}

// The day a stored shipment's date names; the service writes it either way round.
QDate dayOf(const nlohmann::ordered_json &shipment)
{
    const QString text = QString::fromStdString(shipment.value("date", ""));
    const QDate dayFirst = QDate::fromString(text, u"dd-MM-yyyy"_s);
    return dayFirst.isValid() ? dayFirst : QDate::fromString(text, u"yyyy-MM-dd"_s);
}

// Each stored line as its item, its core item, its condition, its balance and its count.
std::vector<std::string> lineSummaries(const nlohmann::ordered_json &shipment)
{
    std::vector<std::string> lines;
    if (!shipment.is_object() || !shipment.contains("content"))
        return lines;
    for (const auto &line : shipment["content"]) {
        const auto item = line.value("item", nlohmann::ordered_json::object());
        lines.push_back(item.value("_id", "") + " " + line.value("coreItem", "") + " "
            + line.value("status", "") + " " + line.value("balanceType", "") + " "
            + std::to_string(line.value("quantity", -1)));
    }
    return lines;
}

// The codes of the history entries the page shows, in their order.
QStringList historyCodes(const QWidget *page)
{
    QStringList codes;
    if (!page)
        return codes;
    for (const QWidget *entry : page->findChildren<QWidget *>()) {
        if (!entry->inherits("qor_logs::QorTransactionLog") || !entry->isVisibleTo(page))
            continue;
        const QStringList texts = shownTexts(entry);
        codes.append(texts.isEmpty() ? QString() : texts.constFirst().trimmed());
    }
    return codes;
}

// Clicks the day's cell in the calendar's table, as the user picks a day.
void pickDay(QCalendarWidget *calendar, const QDate &day)
{
    calendar->setCurrentPage(day.year(), day.month());
    auto *table = calendar->findChild<QTableView *>(u"qt_calendar_calendarview"_s);
    ASSERT_NE(table, nullptr);
    QAbstractItemModel *model = table->model();
    // The first cell of that number past the month's start: the days before it are the
    // month before's.
    bool inMonth = false;
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            bool isNumber = false;
            const int number = index.data(Qt::DisplayRole).toInt(&isNumber);
            if (!isNumber)
                continue;
            inMonth = inMonth || number == 1;
            if (inMonth && number == day.day()) {
                QTest::mouseClick(
                    table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
                return;
            }
        }
    }
    FAIL() << "no cell for " << day.toString(Qt::ISODate).toStdString();
}

class AppComparisonTest : public AppTest
{
protected:
    // Signs in, drops the workbook and maps its columns, to the ingested data with every value
    // mapped.
    void openMappedWorkbook(std::span<const Row> rows);
    // From the ingested data to the group list, then the tap on a group whose one candidate
    // opens the comparison.
    void openComparison(int group, int groupCount);
    [[nodiscard]] QWidget *comparison() const
    {
        return shownOnTopPage(view(), "TransactionDiffViewerPage");
    }
    // The item block of the core item whose name it shows.
    [[nodiscard]] QWidget *itemBlock(const QString &itemName) const;
    // Presses the shipment's action of that label, unfolding the shipment's action column
    // when the action is not its main one.
    void pressShipmentAction(const QString &label);
    // The shipment as the server stores it, read in a session of the test's own.
    [[nodiscard]] nlohmann::ordered_json storedShipment(const std::string &path) const
    {
        return storedAt(path);
    }

    QTemporaryDir _files;
};

void AppComparisonTest::openMappedWorkbook(std::span<const Row> rows)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    static_cast<void>(openMapped(_files.filePath(u"compared.xlsx"_s), rows));
}

void AppComparisonTest::openComparison(int group, int groupCount)
{
    QWidget *list = shownOnTopPage(view(), "IngestedDataListView");
    generateGroups(list, groupCount);
    ASSERT_FALSE(HasFatalFailure());
    tapGroup(list, group);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() != nullptr; }, waitLimitMs))
        << "group " << group << " did not open beside the server's shipment";
}

QWidget *AppComparisonTest::itemBlock(const QString &itemName) const
{
    QWidget *page = comparison();
    if (!page)
        return nullptr;
    for (QWidget *block : page->findChildren<QWidget *>(u"itemContentDetail"_s)) {
        if (block->isVisible() && shownTexts(block).contains(itemName))
            return block;
    }
    return nullptr;
}

void AppComparisonTest::pressShipmentAction(const QString &label)
{
    app_test::pressShipmentAction(comparison(), label);
}

TEST_F(AppComparisonTest, ThePageMarksWhereTheServersShipmentDiffersFromTheImport)
{
    const QStringList seeded = service().seedShipments({{"count", 1}, {"dates", {"2024-03-05"}},
        {"types", {"inbound"}}, {"locations", {"loc-northway-depot"}},
        {"shipment",
            {{"number", "GF-COMPARED"},
                {"sender", {{"company", "cmp-greenfield"}, {"location", "loc-greenfield-delft"}}},
                {"content",
                    nlohmann::ordered_json::array(
                        {{{"item", {{"_id", "itm-pallet-rotterdam"}}}, {"quantity", 12}}})}}}});
    ASSERT_EQ(seeded.size(), 1);
    openMappedWorkbook(comparedRows);
    ASSERT_FALSE(HasFatalFailure());
    openComparison(0, 2);
    ASSERT_FALSE(HasFatalFailure());

    // Where the two agree nothing more shows: the receiver, and the day, which the server
    // writes year first and the workbook day first.
    QWidget *page = comparison();
    ASSERT_TRUE(QTest::qWaitFor([&] { return earlierValues(page).size() > 0; }, waitLimitMs))
        << "nothing of the import shows; the page shows "
        << shownTexts(page).join(u" | "_s).toStdString();
    // The sender the import named, struck through under the server's.
    EXPECT_EQ(earlierValues(page), QStringList {u"Greenfield Growers: Greenfield Naaldwijk"_s});
    QWidget *sender = visibleChild<QWidget>(page, "qor_editors::EditorInfoElement",
        [](QWidget *info) { return !shownText(info).isEmpty(); });
    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(sender->property("struckThrough").toBool());

    // The pallets' line, whose count differs, shows the import's count under the server's,
    // in its header's totals and, opened by itself, on the line.
    QWidget *pallets = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (pallets = itemBlock(u"Euro pallet"_s)) != nullptr; }, waitLimitMs))
        << "no block of the pallets; the page shows "
        << shownTexts(page).join(u" | "_s).toStdString();
    EXPECT_EQ(totals(pallets),
        (QStringList {
            u"ItemContentsTotalAmount"_s, u"12"_s, u"ItemContentsPreviousAmount"_s, u"10"_s}));
    QWidget *line = visibleChild<QWidget>(
        pallets, "QWidget", [](QWidget *row) { return row->objectName() == u"itemContentsRow"_s; });
    ASSERT_NE(line, nullptr) << "the changed line did not open";
    EXPECT_EQ(shownTexts(line),
        (QStringList {u"ItemContentsConditionWhole"_s, u"itemContentsConditionTitle"_s,
            u"ItemContentsBalanceBalance"_s, u"itemContentsBalanceTitle"_s, u"itemContentsAmount"_s,
            u"12"_s, u"10"_s}));
    QWidget *struck = visibleChild<QWidget>(
        line, "QWidget", [](QWidget *label) { return label->objectName() == u"previousValue"_s; });
    ASSERT_NE(struck, nullptr);
    EXPECT_EQ(shownText(struck), u"10"_s);

    // The crates, which only the import has, have a block of their own: none against 4.
    QWidget *crates = itemBlock(u"Vegetable crate"_s);
    ASSERT_NE(crates, nullptr) << "no block of the crates only the import has";
    EXPECT_EQ(totals(crates),
        (QStringList {
            u"ItemContentsTotalAmount"_s, u"0"_s, u"ItemContentsPreviousAmount"_s, u"4"_s}));
}

// On the comparison of a group the user's own location receives, the user corrects the
// server's shipment: its number typed anew and its day picked, then saved. The server holds both
// with the shipment's lines as they were; the page shows the save in the history and goes on
// comparing with the import.
TEST_F(AppComparisonTest, ACorrectionOfTheOwnLocationsShipmentReachesTheServerWithItsLines)
{
    const QStringList seeded = seedOwnLocationShipments(nlohmann::ordered_json::array(
        {lineOf("itm-pallet-rotterdam", 12), lineOf("itm-crate-rotterdam", 30)}));
    ASSERT_EQ(seeded.size(), 1);
    const std::string shipmentPath
        = "/locations/loc-harbor-rotterdam/shipments/" + seeded.constFirst().toStdString();
    const nlohmann::ordered_json before = storedShipment(shipmentPath);
    ASSERT_TRUE(before.is_object());
    openMappedWorkbook(ownLocationRows);
    ASSERT_FALSE(HasFatalFailure());
    openComparison(0, 2);
    ASSERT_FALSE(HasFatalFailure());
    QWidget *page = comparison();

    pressShipmentAction(u"ShipmentActionButtonCorrect"_s);
    ASSERT_FALSE(HasFatalFailure());
    // The day: the date card folds out to a calendar, where the 7th is picked.
    QWidget *date = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (date = visibleChild<QWidget>(page, "DetailBodyDate")) != nullptr; },
        waitLimitMs))
        << "no date card while correcting";
    // The click lands where the user's would, on what the card shows at its middle.
    const QPoint middle = date->rect().center();
    QWidget *under = date->childAt(middle);
    QWidget *target = under ? under : date;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(date, middle));
    QCalendarWidget *calendar = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (calendar = visibleChild<QCalendarWidget>(date, "QCalendarWidget")); },
        waitLimitMs))
        << "the date card did not fold out to its calendar";
    pickDay(calendar, QDate(2024, 3, 7));
    ASSERT_FALSE(HasFatalFailure());

    // The number, now a field that takes typing.
    QLineEdit *number = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            number = visibleChild<QLineEdit>(page, "QLineEdit", [](QLineEdit *field) {
                return field->text() == u"OWN-IN-0"_s && !field->isReadOnly();
            });
            return number != nullptr;
        },
        waitLimitMs))
        << "correcting did not open the number to typing";
    tap(number);
    number->selectAll();
    QTest::keyClicks(number, u"OWN-IN-CORRECTED"_s);
    ASSERT_FALSE(HasFatalFailure());

    pressShipmentAction(u"ShipmentActionButtonSave"_s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownTexts(comparison()).contains(u"The shipment was saved."_s); },
        waitLimitMs))
        << "the save did not end well; the page shows "
        << shownTexts(comparison()).join(u" | "_s).toStdString();
    const nlohmann::ordered_json after = storedShipment(shipmentPath);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after.value("number", ""), "OWN-IN-CORRECTED");
    EXPECT_EQ(dayOf(after), QDate(2024, 3, 7));
    // The lines as they were: each line's item and core item, condition, balance and count.
    ASSERT_EQ(lineSummaries(after), lineSummaries(before)) << after["content"].dump();
    EXPECT_EQ(lineSummaries(after),
        (std::vector<std::string> {"itm-pallet-rotterdam ci-euro-pallet WHOLE BALANCE 12",
            "itm-crate-rotterdam ci-crate WHOLE BALANCE 30"}));
    // The server's history of the shipment: made, then changed.
    std::vector<std::string> codes;
    for (const auto &entry : after["logs"])
        codes.push_back(entry.value("code", ""));
    EXPECT_EQ(codes, (std::vector<std::string> {"CREATED", "UPDATED"}));

    // The page's history shows the change as the server has it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return historyCodes(comparison()).size() == 2; }, waitLimitMs))
        << "the history shows " << historyCodes(comparison()).join(u", "_s).toStdString();
    EXPECT_EQ(historyCodes(comparison()), (QStringList {u"created"_s, u"updated"_s}));
    // The comparison with the import goes on: the day the import named, struck through under
    // the new one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return earlierValues(comparison()).contains(u"05-03-2024"_s); }, waitLimitMs))
        << "the page shows " << shownTexts(comparison()).join(u" | "_s).toStdString();
    QWidget *dateCard = visibleChild<QWidget>(comparison(), "qor_editors::DetailDate");
    ASSERT_NE(dateCard, nullptr);
    QWidget *earlierDay = visibleChild<QWidget>(dateCard, "qor_editors::EditorInfoElement");
    ASSERT_NE(earlierDay, nullptr);
    EXPECT_EQ(shownText(earlierDay), u"05-03-2024"_s);
    EXPECT_TRUE(earlierDay->property("struckThrough").toBool());
}

} // namespace
