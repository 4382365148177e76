// A workbook's groups compared with the server's shipments through the widgets: a group whose
// shipment the server holds is opened beside it and validated, and a new start of the
// application on the same files finds the group validated and the column mapping kept.

#include "app_test_fixture.h"
#include "app_test_store.h"

#include <qor_test_support/printers.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// The server holds a shipment for the first of `knownGroups`: the same day, type and receiving
// location. In `unknownArticleRows` the second group's article is one the demo data does not
// know, left to the user.

// Each group has an article of its own.
constexpr std::array<Row, 2> twoArticleRows {{
    knownGroups[0],
    {"SH-2", "Greenfield Delft", "Northway Depot", "inboundShipment", "created", "06-03-2024",
        "Vegetable crate", "5", "whole", "balance"},
}};

// Which of the import screens is on top, for a failure to name.
std::string shownScreen(QWidget *view)
{
    for (const char *screen : {"FilesListView", "SettingsView", "IngestedDataListView"}) {
        if (shownOnTopPage(view, screen))
            return screen;
    }
    QWidget *page = topPage(view);
    return page ? page->metaObject()->className() : "no page";
}

class AppValidationTest : public AppTest
{
protected:
    // From the home page to the ingested data of the file: dropped and its columns mapped, or
    // on a later start straight from its card, as its kept mapping has it.
    // `mapped`: the file's values are all mapped, so the screen comes to "Mapped transactions".
    void openFile(const QString &workbook, bool dropFirst, bool mapped = true);
    // From the ingested data to the group list, and the tap on a group's row.
    QWidget *openGroups();
    void tapGroup(QWidget *groups, int row);
    // Seeds the server's shipment of the first group, signs in and writes the workbook.
    void seedAndSignIn(const std::array<Row, 2> &workbookRows = knownGroups);
    // seedAndSignIn(), then the workbook dropped and mapped. Candidate queries already go out
    // while the file opens: a test that makes them fail sets that up between the two steps.
    void seedAndMap(const std::array<Row, 2> &workbookRows = knownGroups);
    void openFirstGroupOnItsShipment();
    // A new start on the same files: the PIN, the file's card, and its first group opened.
    void restartOnTheFile();
    [[nodiscard]] MappingProgress storedProgress(const QString &shipmentId) const
    {
        return app_test::storedProgress(home().path(), shipmentId);
    }

    QTemporaryDir _files;
    QString _workbook;
    QString _shipmentId;
};

void AppValidationTest::openFile(const QString &workbook, bool dropFirst, bool mapped)
{
    QWidget *card = cardOf(view(), workbook, dropFirst);
    ASSERT_NE(card, nullptr) << "no card for the file";
    tap(card);

    // A source whose columns are mapped opens on its ingested data; a new one on its columns.
    if (dropFirst) {
        QWidget *settings = awaitShown(view(), "SettingsView");
        ASSERT_NE(settings, nullptr) << "the tap did not open the column mapping";
        mapColumns(settings);
        ASSERT_FALSE(HasFatalFailure());
        QAbstractButton *map = awaitAction(settings, u"map"_s);
        ASSERT_NE(map, nullptr) << "no \"map\": the column mapping is not complete";
        click(map);
    }
    QWidget *list = awaitShown(view(), "IngestedDataListView");
    ASSERT_NE(list, nullptr) << "the file did not open on its ingested data but on "
                             << shownScreen(view());
    if (!mapped)
        return;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return labelTexts(list).contains(u"Mapped transactions"_s); }, waitLimitMs))
        << "the values are not all mapped: " << labelTexts(list).join(u" | "_s).toStdString();
}

QWidget *AppValidationTest::openGroups()
{
    QWidget *list = shownOnTopPage(view(), "IngestedDataListView");
    QAbstractButton *generate = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (generate = actionButton(list, u"generateTransactions"_s)) != nullptr; },
        waitLimitMs))
        << "no \"generateTransactions\" action";
    if (!generate)
        return nullptr;
    click(generate);
    QWidget *groups = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            groups = visibleChild<QWidget>(list, "MappedTransactionListPage");
            auto *shown
                = groups ? visibleChild<QAbstractItemView>(groups, "QAbstractItemView") : nullptr;
            return shown && shown->model() && shown->model()->rowCount() >= int(knownGroups.size());
        },
        waitLimitMs))
        << "the group list did not show its groups";
    return groups;
}

void AppValidationTest::tapGroup(QWidget *groups, int row)
{
    auto *rowsView = visibleChild<QAbstractItemView>(groups, "QAbstractItemView");
    ASSERT_NE(rowsView, nullptr);
    const QRect card = rowsView->visualRect(rowsView->model()->index(row, 0));
    // The middle of the card: its header's refresh sits at the right end of its top.
    QTest::mouseClick(rowsView->viewport(), Qt::LeftButton, {}, card.center());
}

// The back arrow painted in the bar of the page on top, as the user presses it.
QAbstractButton *barBackArrow(QWidget *view)
{
    QWidget *page = topPage(view);
    return visibleChild<QAbstractButton>(page, "QToolButton",
        [](QAbstractButton *button) { return button->toolTip().startsWith(u"Back"_s); });
}

// The GETs of candidate shipments the stand-in was asked, by target.
std::map<std::string, int> candidateQueries(const LocalServiceProcess &service)
{
    std::map<std::string, int> queries;
    for (const auto &request : service.receivedRequests()) {
        const std::string target = request["target"].get<std::string>();
        if (request["method"] == "GET" && target.find("/shipments?") != std::string::npos)
            ++queries[target];
    }
    return queries;
}

// The raw value a value row stands for, as the search line of its list names it
// (`match "raw"`); the list is opened to read it and closed again.
QString rawValueOf(QWidget *row)
{
    QWidget *dropdown = visibleChild<QWidget>(row, "SearchableDropdown");
    if (!dropdown)
        return {};
    tap(dropdown);
    QLineEdit *search = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                search = dropdown->findChild<QLineEdit *>();
                return search && search->isVisible();
            },
            waitLimitMs))
        return {};
    const QString hint = search->placeholderText();
    QTest::keyClick(search, Qt::Key_Escape);
    static_cast<void>(QTest::qWaitFor([&] { return !search->isVisible(); }, waitLimitMs));
    const qsizetype start = hint.indexOf(u"match \""_s);
    const qsizetype end = hint.lastIndexOf(u'"');
    return start < 0 || end <= start + 7 ? QString() : hint.mid(start + 7, end - start - 7);
}

// On the ingested data, opens the field's values from its progress row and, there, ignores
// the value `ignored` or, without one, confirms every suggested match; then goes back to the
// ingested data.
void handleValues(QWidget *view, const QString &field, const QString &ignored = {})
{
    QWidget *list = shownOnTopPage(view, "IngestedDataListView");
    ASSERT_NE(list, nullptr);
    const QString target = u"values to \""_s + field + u"\""_s;
    const auto rowOfField = [&] {
        return visibleChild<QWidget>(list, "IngestorProgressElement", [&target](QWidget *row) {
            const QStringList texts = labelTexts(row);
            return std::any_of(texts.cbegin(), texts.cend(),
                [&target](const QString &text) { return text.contains(target); });
        });
    };
    QWidget *progress = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = rowOfField()) != nullptr; }, waitLimitMs))
        << "no progress row for " << field.toStdString();
    tap(progress);
    QWidget *details = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (details = shownOnTopPage(view, "IngestedDataDetailsView")) != nullptr; },
        waitLimitMs))
        << "the row did not open the field's values";
    // A row's first button confirms a suggestion and does nothing for any other value; its
    // second ignores the value.
    const auto valueRows = [&] {
        QList<QList<QToolButton *>> rows;
        for (QWidget *row : details->findChildren<QWidget *>()) {
            if (!row->inherits("ValueMapperElement") || !row->isVisible())
                continue;
            // The buttons the row shows: its entry's cancel stands hidden among them until a
            // value is being entered.
            QList<QToolButton *> buttons
                = row->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
            buttons.removeIf(
                [row](const QToolButton *button) { return !button->isVisibleTo(row); });
            if (buttons.size() >= 2)
                rows.append(buttons);
        }
        return rows;
    };
    const auto suggestions = [&] {
        qsizetype count = 0;
        for (const QList<QToolButton *> &buttons : valueRows())
            count += buttons.at(0)->isEnabled() ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return suggestions() > 0; }, waitLimitMs))
        << "the field's values show no suggestion";
    if (ignored.isEmpty()) {
        for (const QList<QToolButton *> &buttons : valueRows()) {
            if (buttons.at(0)->isEnabled())
                click(buttons.at(0));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return suggestions() == 0; }, waitLimitMs))
            << "the suggestions were not confirmed";
    } else {
        QPointer<QToolButton> ignore;
        for (const QList<QToolButton *> &buttons : valueRows()) {
            if (rawValueOf(buttons.at(0)->parentWidget()) == ignored)
                ignore = buttons.at(1);
        }
        ASSERT_FALSE(ignore.isNull()) << "no row for " << ignored.toStdString();
        ASSERT_TRUE(ignore->isEnabled());
        click(ignore);
        // An ignored value cannot be ignored again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ignore && !ignore->isEnabled(); }, waitLimitMs))
            << ignored.toStdString() << " was not ignored";
    }
    QAbstractButton *back = barBackArrow(view);
    ASSERT_NE(back, nullptr);
    click(back);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownOnTopPage(view, "IngestedDataListView") != nullptr; }, waitLimitMs));
}

void AppValidationTest::seedAndSignIn(const std::array<Row, 2> &workbookRows)
{
    const QStringList seeded = seedNorthwayShipment();
    ASSERT_EQ(seeded.size(), 1);
    _shipmentId = seeded.constFirst();

    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    _workbook = _files.filePath(u"groups.xlsx"_s);
    ASSERT_TRUE(writeWorkbook(_workbook, workbookRows));
}

void AppValidationTest::seedAndMap(const std::array<Row, 2> &workbookRows)
{
    seedAndSignIn(workbookRows);
    ASSERT_FALSE(HasFatalFailure());
    openFile(_workbook, true);
}

void AppValidationTest::openFirstGroupOnItsShipment()
{
    QWidget *groups = openGroups();
    ASSERT_NE(groups, nullptr);
    tapGroup(groups, 0);
    ASSERT_FALSE(HasFatalFailure());
    // One candidate: the group opens beside it at once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownOnTopPage(view(), "TransactionDiffViewerPage") != nullptr; },
        waitLimitMs))
        << "the group did not open beside the server's shipment; the stand-in was asked:\n"
        << [&] {
               std::string asked;
               for (const auto &request : service().receivedRequests())
                   asked += request["target"].get<std::string>() + "\n";
               return asked;
           }();
}

void AppValidationTest::restartOnTheFile()
{
    stopApp();
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    unlockToHome();
    ASSERT_FALSE(HasFatalFailure());
    openFile(_workbook, false);
    ASSERT_FALSE(HasFatalFailure());
    openFirstGroupOnItsShipment();
}

TEST_F(AppValidationTest, AGroupIsValidatedAgainstTheServersShipmentAndStaysSoAfterARestart)
{
    seedAndMap();
    ASSERT_FALSE(HasFatalFailure());
    // The comparison starts from a start on the stored mapping (see the test below for the
    // run that maps it).
    restartOnTheFile();
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton *validate
        = awaitAction(shownOnTopPage(view(), "IngestedDataListView"), u"validateTransaction"_s);
    ASSERT_NE(validate, nullptr);
    click(validate);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return storedProgress(_shipmentId).state() == MappingProgressStates::uploaded; },
        waitLimitMs))
        << "the group was not stored as validated with the server's shipment";
    EXPECT_EQ(storedProgress(_shipmentId).externalId(), u"SH-1"_s);

    // A new start on the same files: the PIN, the file's card straight to its ingested data
    // (its column mapping kept), and the group opening on its stored shipment.
    restartOnTheFile();
    ASSERT_FALSE(HasFatalFailure());
    const MappingProgress kept = storedProgress(_shipmentId);
    EXPECT_EQ(kept.state(), MappingProgressStates::uploaded);
    EXPECT_EQ(kept.entityId(), _shipmentId);
}

TEST_F(AppValidationTest, TheUsersOwnLocationReceivesAndSendsAndItsShipmentsAreCompared)
{
    const QStringList inbound = service().seedShipments({{"count", 1}, {"dates", {"2024-03-05"}},
        {"types", {"inbound"}}, {"locations", {"loc-harbor-rotterdam"}},
        {"shipment",
            {{"number", "OWN-IN"},
                {"sender",
                    {{"company", "cmp-greenfield"}, {"location", "loc-greenfield-naaldwijk"}}}}}});
    const QStringList outbound = service().seedShipments({{"count", 1}, {"dates", {"2024-03-06"}},
        {"types", {"outbound"}}, {"locations", {"loc-harbor-rotterdam"}},
        {"shipment",
            {{"number", "OWN-OUT"},
                {"receiver",
                    {{"company", "cmp-greenfield"}, {"location", "loc-greenfield-delft"}}}}}});
    ASSERT_EQ(inbound.size(), 1);
    ASSERT_EQ(outbound.size(), 1);
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    _workbook = _files.filePath(u"own.xlsx"_s);
    ASSERT_TRUE(writeWorkbook(_workbook, ownLocationRows));
    // The requests are counted from before the file opens, so that a group's query sent while
    // it opens is counted too.
    ASSERT_TRUE(service().clearReceivedRequests());
    // Every value is known, the own location included, or the groups never show.
    openFile(_workbook, true);
    ASSERT_FALSE(HasFatalFailure());

    const std::array<QString, 2> shipments {inbound.constFirst(), outbound.constFirst()};
    QWidget *groups = openGroups();
    ASSERT_NE(groups, nullptr);
    for (int group = 0; group < 2; ++group) {
        // The groups have settled in view (validating goes back to them): their action shows.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return actionButton(shownOnTopPage(view(), "IngestedDataListView"), u"mapFields"_s)
                    != nullptr;
            },
            waitLimitMs));
        tapGroup(groups, group);
        ASSERT_FALSE(HasFatalFailure());
        // Its one shipment at the own location: the group opens beside it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return shownOnTopPage(view(), "TransactionDiffViewerPage") != nullptr; },
            waitLimitMs))
            << "group " << group << " did not open beside the server's shipment";
        QAbstractButton *validate
            = awaitAction(shownOnTopPage(view(), "IngestedDataListView"), u"validateTransaction"_s);
        ASSERT_NE(validate, nullptr);
        click(validate);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return storedProgress(shipments[group]).state() == MappingProgressStates::uploaded;
            },
            waitLimitMs))
            << "group " << group << " was not stored as validated with its shipment";
    }

    // One query per group: the shipments of its day, type and location, asked once.
    const std::map<std::string, int> queries = candidateQueries(service());
    ASSERT_EQ(queries.size(), 2u);
    for (const auto &[target, count] : queries) {
        EXPECT_NE(target.find("/locations/loc-harbor-rotterdam/shipments?"), std::string::npos)
            << target;
        EXPECT_EQ(count, 1) << target;
    }
}

// The run that maps the values reloads them while the group list shows; a group built from
// values still loading would keep the placeholder type, send no query and open on no candidate.
TEST_F(AppValidationTest, TheRunThatMapsTheValuesComparesItsGroups)
{
    seedAndMap();
    ASSERT_FALSE(HasFatalFailure());
    openFirstGroupOnItsShipment();
}

TEST_F(AppValidationTest, TheBarsBackArrowLeadsBackToWhereTheIngestedDataWasOpenedFrom)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    _workbook = _files.filePath(u"groups.xlsx"_s);
    ASSERT_TRUE(writeWorkbook(_workbook, knownGroups));
    const auto pressBackAndWaitFor = [&](const char *screen) {
        QAbstractButton *back = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (back = barBackArrow(view())) != nullptr; }, waitLimitMs))
            << "no back arrow in the bar of " << shownScreen(view());
        click(back);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return shownOnTopPage(view(), screen) != nullptr; }, waitLimitMs))
            << "back did not lead to " << screen << " but to " << shownScreen(view());
    };

    // Reached through the column mapping: back goes one page back, to the column mapping,
    // whose own back leads to the file list.
    openFile(_workbook, true);
    ASSERT_FALSE(HasFatalFailure());
    pressBackAndWaitFor("SettingsView");
    ASSERT_FALSE(HasFatalFailure());
    pressBackAndWaitFor("FilesListView");
    ASSERT_FALSE(HasFatalFailure());

    // On a new start the source is known as mapped, so its card opens straight on the
    // ingested data: back leads to the file list the user came from.
    stopApp();
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    unlockToHome();
    ASSERT_FALSE(HasFatalFailure());
    openFile(_workbook, false);
    ASSERT_FALSE(HasFatalFailure());
    pressBackAndWaitFor("FilesListView");
    ASSERT_FALSE(HasFatalFailure());

    // So it does after a look at the column mapping from the bar's settings button, left with
    // "map": the user is back on the ingested data they came from.
    openFile(_workbook, false);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton *settingsButton = visibleChild<QAbstractButton>(topPage(view()), "QToolButton",
        [](QAbstractButton *button) { return button->toolTip() == u"Column mapping"_s; });
    ASSERT_NE(settingsButton, nullptr);
    click(settingsButton);
    pressMapOnColumnMapping(view());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(awaitShown(view(), "IngestedDataListView"), nullptr);
    pressBackAndWaitFor("FilesListView");
    ASSERT_FALSE(HasFatalFailure());
}

// Confirming a suggestion keeps the value's match: every group is built from the same choices
// as before, so none asks the server for its candidates again.
TEST_F(AppValidationTest, ConfirmingASuggestedMatchAsksNoGroupAgain)
{
    seedAndMap();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *groups = openGroups();
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return candidateQueries(service()).size() == knownGroups.size(); }, waitLimitMs))
        << "the groups did not ask for their candidates";
    const std::map<std::string, int> asked = candidateQueries(service());
    for (const auto &[target, count] : asked)
        EXPECT_EQ(count, 1) << target;

    // Back on the fields, the pre-filled senders of both groups are confirmed.
    QAbstractButton *mapFields
        = awaitAction(shownOnTopPage(view(), "IngestedDataListView"), u"mapFields"_s);
    ASSERT_NE(mapFields, nullptr);
    click(mapFields);
    handleValues(view(), u"sender"_s);
    ASSERT_FALSE(HasFatalFailure());

    // The groups again, and the first opened beside its shipment once its candidates settled.
    openFirstGroupOnItsShipment();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(candidateQueries(service()), asked);
}
// A value that only the second group holds is ignored: the first group's transaction is built
// from the same choices as before and the second's still asks for its day, type and place, so
// neither asks the server again.
TEST_F(AppValidationTest, IgnoringAValueOfOneGroupAsksNoGroupAgain)
{
    seedAndMap(twoArticleRows);
    ASSERT_FALSE(HasFatalFailure());
    QWidget *groups = openGroups();
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return candidateQueries(service()).size() == knownGroups.size(); }, waitLimitMs))
        << "the groups did not ask for their candidates";
    const std::map<std::string, int> asked = candidateQueries(service());

    QAbstractButton *mapFields
        = awaitAction(shownOnTopPage(view(), "IngestedDataListView"), u"mapFields"_s);
    ASSERT_NE(mapFields, nullptr);
    click(mapFields);
    handleValues(view(), u"content"_s, u"Vegetable crate"_s);
    ASSERT_FALSE(HasFatalFailure());

    openFirstGroupOnItsShipment();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(candidateQueries(service()), asked);
}
// A value nothing matched keeps the screen on the mapping overview, without the groups' action:
// the rows make their fields' values controllers after the screen has looked at the ones there
// were, and the screen has to hear of each.
TEST_F(AppValidationTest, AValueLeftOpenKeepsTheScreenOnTheMappingOverview)
{
    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    _workbook = _files.filePath(u"open.xlsx"_s);
    ASSERT_TRUE(writeWorkbook(_workbook, unknownArticleRows));
    openFile(_workbook, true, false);
    ASSERT_FALSE(HasFatalFailure());
    QWidget *list = shownOnTopPage(view(), "IngestedDataListView");
    // Every field's values loaded: the article's row counts its suggestion.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QStringList texts = labelTexts(list);
            return std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) {
                return text.contains(u"values to \"content\""_s) && text.contains(u"suggested"_s);
            });
        },
        waitLimitMs))
        << labelTexts(list).join(u" | "_s).toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return labelTexts(list).contains(u"Mapping progress overview"_s); }, waitLimitMs))
        << "\"Gizmo box\" is not mapped, yet the screen reads "
        << labelTexts(list).value(0).toStdString();
    EXPECT_EQ(actionButton(list, u"generateTransactions"_s), nullptr);
}

// The cards of the group list, by group, as the bar over each card reads.
std::map<int, QString> cardTexts(QWidget *groups)
{
    std::map<int, QString> texts;
    for (QObject *header : groups->findChildren<QObject *>()) {
        if (header->inherits("ValidationHeader"))
            texts[header->property("group").toInt()] = header->property("text").toString();
    }
    return texts;
}

QObject *groupCardOf(QWidget *groups, int group)
{
    for (QObject *header : groups->findChildren<QObject *>()) {
        if (header->inherits("ValidationHeader") && header->property("group").toInt() == group)
            return header;
    }
    return nullptr;
}

// A server that fails the candidate queries: no card counts the failure as no match, the
// candidate page says so instead of an empty table, and the refresh, once the server answers
// again, asks each group's own query (its day, type and place) and shows what it finds.
TEST_F(AppValidationTest, ASlowCandidateQuerySaysItIsLookingUntilItsAnswerAndNeverShowsNoMatch)
{
    seedAndMap();
    ASSERT_FALSE(HasFatalFailure());
    // The groups' queries reach a server that takes its time.
    ASSERT_TRUE(service().setNextFailure(
        {{"delayMs", 2500}, {"path", "/locations/loc-northway-depot/shipments"}, {"count", 50}}));
    QWidget *groups = openGroups();
    ASSERT_NE(groups, nullptr);
    tapGroup(groups, 0);
    ASSERT_FALSE(HasFatalFailure());

    QWidget *candidates = nullptr;
    QWidget *looking = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            candidates = visibleChild<QWidget>(topPage(view()), "TransactionValidationPage");
            looking
                = candidates ? candidates->findChild<QWidget *>(u"candidatesLooking"_s) : nullptr;
            return looking && looking->isVisible();
        },
        waitLimitMs))
        << "the candidate page does not say it is looking while the query waits";
    QWidget *ring = visibleChild<QWidget>(looking, "ProgressRing");
    EXPECT_NE(ring, nullptr) << "no spinner while the query is out";
    EXPECT_EQ(visibleChild<QWidget>(candidates, "QorTableView"), nullptr)
        << "an empty candidate table while the query is out reads as no match";

    // The answer names the seeded shipment: the sign goes and the match is the server's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return looking->isHidden(); }, waitLimitMs))
        << "the candidate page still says it is looking after the answer";
}

// While the groups' queries wait for a slow server, no card shows a count of matches: a count
// that changes when the answer comes ("0 entries" first) reads as no match in the meantime.
TEST_F(AppValidationTest, WhileTheirQueriesWaitTheGroupsCardsSayTheyLookAndShowNoCountYet)
{
    seedAndMap();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(service().setNextFailure(
        {{"delayMs", 1500}, {"path", "/locations/loc-northway-depot/shipments"}, {"count", 50}}));
    QWidget *groups = openGroups();
    ASSERT_NE(groups, nullptr);

    // Each card's texts in the order they showed, until every card has a count.
    std::map<int, QStringList> shown;
    const auto counted
        = [](const QString &text) { return text.contains(u"entries in QOR Dashboard match"_s); };
    const auto everyCardCounted = [&] {
        for (const auto &[group, text] : cardTexts(groups)) {
            QStringList &texts = shown[group];
            if (texts.isEmpty() || texts.constLast() != text)
                texts.append(text);
        }
        return shown.size() >= knownGroups.size()
            && std::all_of(shown.cbegin(), shown.cend(),
                [&](const auto &card) { return counted(card.second.constLast()); });
    };
    ASSERT_TRUE(QTest::qWaitFor(everyCardCounted, waitLimitMs));
    for (const auto &[group, texts] : shown) {
        EXPECT_TRUE(texts.contains(u"Loading matches"_s))
            << "group " << group << " showed " << texts.join(u" | "_s).toStdString();
        EXPECT_EQ(std::count_if(texts.cbegin(), texts.cend(), counted), 1)
            << "group " << group
            << " showed a count before its answer: " << texts.join(u" | "_s).toStdString();
    }
}

TEST_F(AppValidationTest, AFailedCandidateQueryIsShownAsAFailureAndItsRefreshAsksItAgain)
{
    seedAndSignIn();
    ASSERT_FALSE(HasFatalFailure());
    // Failing before the file opens, whose groups' queries may go out before the list shows.
    ASSERT_TRUE(service().setNextFailure(
        {{"status", 500}, {"path", "/locations/loc-northway-depot/shipments"}, {"count", 50}}));
    ASSERT_TRUE(service().clearReceivedRequests());
    openFile(_workbook, true);
    ASSERT_FALSE(HasFatalFailure());
    QWidget *groups = openGroups();
    ASSERT_NE(groups, nullptr);
    const auto failedCards = [&] {
        const std::map<int, QString> texts = cardTexts(groups);
        return texts.size() >= knownGroups.size()
            && std::all_of(texts.cbegin(), texts.cend(), [](const auto &card) {
                   return card.second.startsWith(u"The query for matches failed"_s);
               });
    };
    ASSERT_TRUE(QTest::qWaitFor(failedCards, waitLimitMs)) << [&] {
        std::string shown;
        for (const auto &[group, text] : cardTexts(groups))
            shown += std::to_string(group) + ": " + text.toStdString() + "\n";
        return shown;
    }();
    for (const auto &[group, text] : cardTexts(groups)) {
        EXPECT_FALSE(text.contains(u"entries in QOR Dashboard match"_s)) << group;
        // The reason: the error key pair of a server failure, as the application shows a key
        // that has no translation yet.
        EXPECT_TRUE(text.contains(u"ErrorServerError: ErrorServerErrorDescr"_s))
            << text.toStdString();
    }
    const std::map<std::string, int> failedQueries = candidateQueries(service());
    ASSERT_EQ(failedQueries.size(), knownGroups.size());

    // The failed group opens on its candidate page, which says the query failed.
    tapGroup(groups, 0);
    ASSERT_FALSE(HasFatalFailure());
    QWidget *candidates = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            candidates = visibleChild<QWidget>(topPage(view()), "TransactionValidationPage");
            return candidates && visibleChild<QWidget>(candidates, "ErrorMessageView");
        },
        waitLimitMs))
        << "the candidate page shows no failure";
    QWidget *failure = visibleChild<QWidget>(candidates, "ErrorMessageView");
    EXPECT_TRUE(labelTexts(failure).contains(u"ErrorServerError"_s))
        << labelTexts(failure).join(u" | "_s).toStdString();
    EXPECT_TRUE(labelTexts(failure).contains(u"ErrorServerErrorDescr"_s));
    EXPECT_EQ(visibleChild<QWidget>(candidates, "QorTableView"), nullptr)
        << "an empty candidate table beside the failure";

    // The server answers again: the page's refresh asks the group's own query.
    ASSERT_TRUE(service().clearFailure());
    ASSERT_TRUE(service().clearReceivedRequests());
    QAbstractButton *refresh = visibleChild<QAbstractButton>(candidates, "QAbstractButton",
        [](QAbstractButton *button) { return button->text().contains(u"Refresh"_s); });
    ASSERT_NE(refresh, nullptr);
    click(refresh);
    QAbstractItemView *table = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            table = visibleChild<QAbstractItemView>(candidates, "QAbstractItemView");
            return table && table->model() && table->model()->rowCount() == 1;
        },
        waitLimitMs))
        << "the seeded shipment did not show after the refresh";
    EXPECT_EQ(visibleChild<QWidget>(candidates, "ErrorMessageView"), nullptr);
    std::map<std::string, int> asked = candidateQueries(service());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(failedQueries.contains(asked.begin()->first)) << asked.begin()->first;

    // So does the refresh of the other group's card, which then counts what the server holds.
    QObject *second = groupCardOf(groups, 1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(service().clearReceivedRequests());
    ASSERT_TRUE(QMetaObject::invokeMethod(second, "refreshMatches"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return second->property("text").toString()
                == u"0 entries in QOR Dashboard match this import"_s;
        },
        waitLimitMs))
        << second->property("text").toString().toStdString();
    asked = candidateQueries(service());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(failedQueries.contains(asked.begin()->first)) << asked.begin()->first;
}
// The server ends the session while the user compares groups: the next request refused for the
// session's token brings the sign-in page with the reason, and signing in again finds the file
// and its mapping as they were.
TEST_F(AppValidationTest, ASessionTheServerEndsWhileComparingBringsTheSignInWithItsReason)
{
    seedAndMap();
    ASSERT_FALSE(HasFatalFailure());
    QWidget *groups = openGroups();
    ASSERT_NE(groups, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::map<int, QString> texts = cardTexts(groups);
            return !texts.empty() && texts.begin()->second.contains(u"match this import"_s);
        },
        waitLimitMs))
        << "the first card never counted its matches";

    ASSERT_TRUE(service().setNextFailure({{"status", 401}, {"path", "/locations"}, {"count", 50}}));
    QObject *first = groupCardOf(groups, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(first, "refreshMatches"));
    ASSERT_NE(awaitShown(view(), "LoginForm"), nullptr)
        << "a refused session left the user on the groups";
    const QStringList shown = labelTexts(topPage(view()));
    EXPECT_TRUE(shown.contains(u"ErrorSessionEnded"_s)) << shown.join(u" | "_s).toStdString();

    ASSERT_TRUE(service().clearFailure());
    signInToHome();
    ASSERT_FALSE(HasFatalFailure());
    openFile(_workbook, false);
}

} // namespace
