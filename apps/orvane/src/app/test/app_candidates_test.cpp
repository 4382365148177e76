// The candidate table of a group through the widgets, against the stand-in: the server's
// shipments of the group's day, type and place, each with its lines in the content column, and
// a table without candidates that says so.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// The server holds two shipments for the first group's day, type and receiver, none for the
// second's.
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

QWidget *importScreenOf(QWidget *view)
{
    return shownOnTopPage(view, "IngestedDataListView");
}

void AppCandidatesTest::showGroups()
{
    QAbstractButton *generate = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (generate = actionButton(importScreenOf(view()), u"generateTransactions"_s))
                != nullptr;
        },
        waitLimitMs))
        << "no \"generateTransactions\" action";
    click(generate);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return actionButton(importScreenOf(view()), u"mapFields"_s) != nullptr; },
        waitLimitMs))
        << "the group list did not settle";
}

void AppCandidatesTest::openCandidates(int group)
{
    tapGroup(importScreenOf(view()), group);
    ASSERT_FALSE(HasFatalFailure());
    // Settled on the page: its action shows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return candidateRows() != nullptr
                && actionButton(importScreenOf(view()), u"generateTransactions"_s) != nullptr;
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
    const QStringList seeded = seedOwnLocationShipments(
        nlohmann::ordered_json::array(
            {{{"item", {{"_id", "itm-pallet-rotterdam"}}}, {"quantity", 12}}}),
        2, "loc-northway-depot", "GF-LINES");
    ASSERT_EQ(seeded.size(), 2);
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    static_cast<void>(openMapped(_files.filePath(u"candidates.xlsx"_s), knownGroups));
    ASSERT_FALSE(HasFatalFailure());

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

// Seen at 1280 by 720: the group's card stood squeezed above the candidates, its content box
// showing half of the first line and none of the second, while the group list showed both. It
// shows whenever the page is lower than the card and all the candidates' rows together; here a
// window of 1280 by 680 and four candidates. Every row of the card has the height its text
// needs at its width, and the candidate table scrolls in what is left.
TEST_F(AppCandidatesTest, TheCardKeepsEveryLineOfItsGroupWhenTheCandidatesDoNotFit)
{
    constexpr std::array<Row, 3> twoLines {{
        {"SH-1", "Greenfield Naaldwijk", "Northway Depot", "inboundShipment", "created",
            "05-03-2024", "Euro pallet", "240", "whole", "balance"},
        {"SH-1", "Greenfield Naaldwijk", "Northway Depot", "inboundShipment", "created",
            "05-03-2024", "Vegetable crate", "300", "whole", "balance"},
        {"SH-2", "Greenfield Delft", "Northway Depot", "inboundShipment", "created", "06-03-2024",
            "Euro pallet", "5", "whole", "balance"},
    }};
    const QStringList seeded = seedOwnLocationShipments(
        nlohmann::ordered_json::array(
            {{{"item", {{"_id", "itm-pallet-rotterdam"}}}, {"quantity", 12}}}),
        4, "loc-northway-depot", "GF-LINES");
    ASSERT_EQ(seeded.size(), 4);
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    view()->window()->resize(1280, 680);
    signInToHome();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    static_cast<void>(openMapped(_files.filePath(u"two-lines.xlsx"_s), twoLines));
    ASSERT_FALSE(HasFatalFailure());
    showGroups();
    ASSERT_FALSE(HasFatalFailure());
    openCandidates(0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return candidateRows()->model()->rowCount() == 4; }, waitLimitMs));

    QWidget *page = shownOnTopPage(view(), "TransactionValidationPage");
    QWidget *card = visibleChild<QWidget>(page, "QorContentTile");
    ASSERT_NE(card, nullptr);
    QList<QWidget *> rows;
    const auto cardRows = [&] {
        rows.clear();
        for (QWidget *row : card->findChildren<QWidget *>()) {
            if (row->inherits("RowView") && row->isVisible())
                rows << row;
        }
        return rows.size() >= 6;
    };
    ASSERT_TRUE(QTest::qWaitFor(cardRows, waitLimitMs)) << rows.size() << " rows in the card";
    // Each row at least as high as its text needs, once the page has laid itself out.
    const auto squeezed = [&] {
        QStringList found;
        for (const QWidget *row : std::as_const(rows)) {
            const int needed = row->heightForWidth(row->width());
            if (row->height() < needed)
                found << u"%1 of %2 at y %3"_s.arg(row->height()).arg(needed).arg(row->y());
        }
        return found;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return cardRows() && squeezed().isEmpty(); }, 2000))
        << "rows squeezed: " << squeezed().join(u", "_s).toStdString();
    // And the card lies whole within the page.
    EXPECT_TRUE(page->rect().contains(QRect(card->mapTo(page, QPoint()), card->size())))
        << "the card at " << card->mapTo(page, QPoint()).y() << ".." << card->height()
        << " in a page of " << page->height();
    EXPECT_GT(candidateRows()->verticalScrollBar()->maximum(), 0);
    saveShot(page, u"two-lines-1280x680.png"_s);
}

} // namespace
