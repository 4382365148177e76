// The candidate table of a group through the widgets, against the stand-in: the server's
// shipments of the group's day, type and place, each with its lines in the content column, and
// a table without candidates that says so.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// The server holds two shipments for the first group's day, type and receiver, none for the
// second's.
constexpr std::array<Row, 2> rows {{
    {"SH-1", "Greenfield Naaldwijk", "Northway Depot", "inboundShipment", "created", "05-03-2024",
        "Euro pallet", "10", "whole", "balance"},
    {"SH-2", "Greenfield Delft", "Northway Depot", "inboundShipment", "created", "06-03-2024",
        "Euro pallet", "5", "whole", "balance"},
}};

class AppCandidatesTest : public AppTest
{
protected:
    // From the ingested data to the group list, waiting until the groups have settled in view.
    void showGroups();
    // Taps the group's card and waits for its candidates' page.
    void openCandidates(int group);
    // The rows of the candidate table on the page on top.
    [[nodiscard]] QAbstractItemView *candidateRows() const;

    QTemporaryDir _files;
};

QWidget *screen(QWidget *view)
{
    return shownOnTopPage(view, "IngestedDataListView");
}

void AppCandidatesTest::showGroups()
{
    QAbstractButton *generate = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (generate = actionButton(screen(view()), u"generateTransactions"_s)) != nullptr;
        },
        waitLimitMs))
        << "no \"generateTransactions\" action";
    click(generate);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return actionButton(screen(view()), u"mapFields"_s) != nullptr; }, waitLimitMs))
        << "the group list did not settle";
}

void AppCandidatesTest::openCandidates(int group)
{
    QAbstractItemView *cards = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *groups = visibleChild<QWidget>(screen(view()), "MappedTransactionListPage");
            cards = visibleChild<QAbstractItemView>(groups, "QAbstractItemView");
            return cards && cards->model() && cards->model()->rowCount() > group;
        },
        waitLimitMs))
        << "the group list did not show the group";
    const QRect card = cards->visualRect(cards->model()->index(group, 0));
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, card.center());
    // Settled on the page: its action shows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return candidateRows() != nullptr
                && actionButton(screen(view()), u"generateTransactions"_s) != nullptr;
        },
        waitLimitMs))
        << "group " << group << " did not open on its candidates";
}

QAbstractItemView *AppCandidatesTest::candidateRows() const
{
    QWidget *page = shownOnTopPage(view(), "TransactionValidationPage");
    QWidget *table = visibleChild<QWidget>(page, "QorTableView");
    return visibleChild<QAbstractItemView>(table, "QAbstractItemView");
}

// The note the candidate table shows in place of rows, if one shows.
QLabel *emptyNote(QWidget *view)
{
    QWidget *page = shownOnTopPage(view, "TransactionValidationPage");
    return visibleChild<QLabel>(
        page, "QLabel", [](QLabel *label) { return label->objectName() == u"tableEmptyText"_s; });
}

void saveShot(QWidget *widget, const QString &name)
{
    // The card's rows are made again at each notice of the viewer and show a turn later.
    QWidget *card = visibleChild<QWidget>(widget, "QorContentTile");
    static_cast<void>(QTest::qWaitFor(
        [&] { return card && visibleChild<QWidget>(card, "RowView") != nullptr; }, 2000));
    QDir().mkpath(u"/tmp/shots-candidates"_s);
    widget->grab().save(u"/tmp/shots-candidates/"_s + name);
}

TEST_F(AppCandidatesTest, TheTableShowsEachCandidatesLinesAndSaysWhenThereIsNone)
{
    const QStringList seeded = service().seedShipments({{"count", 2}, {"dates", {"2024-03-05"}},
        {"types", {"inbound"}}, {"locations", {"loc-northway-depot"}},
        {"shipment",
            {{"number", "GF-LINES"},
                {"sender",
                    {{"company", "cmp-greenfield"}, {"location", "loc-greenfield-naaldwijk"}}},
                {"content",
                    nlohmann::ordered_json::array(
                        {{{"item", {{"_id", "itm-pallet-rotterdam"}}}, {"quantity", 12}}})}}}});
    ASSERT_EQ(seeded.size(), 2);
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    signInToHome();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    const QString workbook = _files.filePath(u"candidates.xlsx"_s);
    ASSERT_TRUE(writeWorkbook(workbook, rows));
    QWidget *card = cardOf(view(), workbook, true);
    ASSERT_NE(card, nullptr) << "no card for the file";
    tap(card);
    QWidget *settings = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (settings = shownOnTopPage(view(), "SettingsView")) != nullptr; },
        waitLimitMs));
    mapColumns(settings);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton *map = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (map = actionButton(settings, u"map"_s)) != nullptr; }, waitLimitMs));
    click(map);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return screen(view()) && labelTexts(screen(view())).contains(u"Mapped transactions"_s);
        },
        waitLimitMs))
        << "the values are not all mapped";

    showGroups();
    ASSERT_FALSE(HasFatalFailure());
    openCandidates(0);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractItemView *table = candidateRows();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 2; }, waitLimitMs))
        << "the table shows " << table->model()->rowCount() << " candidates";
    // Each row's cells as painted, joined with tabs: the content cell holds the line's item,
    // its condition and its count of units.
    for (int row = 0; row < 2; ++row) {
        const QString cells = table->model()->index(row, 0).data().toString();
        EXPECT_TRUE(cells.contains(u"Euro pallet\t "_s) && cells.contains(u"\t 12 \n"_s))
            << "row " << row << ": " << cells.toStdString();
    }
    EXPECT_EQ(emptyNote(view()), nullptr) << "a table with rows says it has none";
    saveShot(shownOnTopPage(view(), "TransactionValidationPage"), u"candidates.png"_s);

    // Back to the groups; the second has no shipment on the server.
    showGroups();
    ASSERT_FALSE(HasFatalFailure());
    openCandidates(1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(candidateRows()->model()->rowCount(), 0);
    QLabel *note = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (note = emptyNote(view())) != nullptr; }, 2000))
        << "an empty candidate table says nothing";
    // The stand-in's language has no text for the key, which then reads as the key's name.
    EXPECT_EQ(note->text(), u"shipmentsNoData"_s);
    saveShot(shownOnTopPage(view(), "TransactionValidationPage"), u"no-candidates.png"_s);
}

} // namespace
