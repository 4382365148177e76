// The validation viewer's pages over a real fields controller and store, with the server faked
// per group, and the ingested-data screen that hosts them.
#include "viewer_window_fixture.h"

#include <qor_entities/json.h>
#include <reader/viewer/mapped_transaction_list_page.h>
#include <reader/viewer/transaction_diff_viewer_page.h>
#include <reader/viewer/transaction_validation_page.h>
#include <reader/viewer/transactions_viewer.h>
#include <reader/viewer/transactions_viewer_controller.h>
#include <reader/viewer/validation_header.h>
#include <reader/views/ingested_data_list_view.h>
#include <reader/views/mapping_progress_page.h>

#include <a_qor_package/package_page.h>
#include <a_qor_package/page_scroller.h>
#include <import/column_mappings_controller.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_custom_http_client/custom_http_client.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_elements/page_content_row_view.h>
#include <qor_elements/qor_list_view.h>
#include <qor_elements/qor_table_view.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_shipments/shipment_detail_model.h>
#include <qor_transactions/transactions_model.h>
#include <view_framework/navigator.h>
#include <view_framework/page_view.h>
#include <view_framework/refresh_shortcut.h>
#include <view_framework/scope.h>

#include <qor_test_support/param_names.h>

#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace viewer_test;
using qor_shipments::ShipmentDetailModel;
using testing_support::await;
using Progress = ValidationHeader::Progress;

namespace {

// One row of the header table. The two fields with defaults come last, so a row whose query did
// not fail and whose group has no gaps can leave them out.
struct HeaderCase
{
    const char *name;
    Progress progress;
    // True while a fetch runs. It outranks the progress and an earlier failure in the text, and
    // also keeps the failure's icon away.
    bool loadingMatches;
    qsizetype candidates;
    const char *text;
    const char *icon;
    // The failed query's reason; empty: the query did not fail.
    const char *failure = "";
    // Why an unreadable group was not compared.
    QStringList gaps = {};
};

class HeaderTexts : public ::testing::TestWithParam<HeaderCase>
{
};

// Calls the header's static functions directly, so each row is plain input and output, with no
// widget, import or client involved.
TEST_P(HeaderTexts, FollowTheProgressAndTheFetch)
{
    const HeaderCase &c = GetParam();
    const QString failure = QString::fromUtf8(c.failure);
    EXPECT_EQ(
        ValidationHeader::textFor(c.progress, c.loadingMatches, c.candidates, failure, c.gaps),
        QString::fromUtf8(c.text));
    // The icon function takes only a flag for the failure, and the flag is down while a new fetch
    // runs. In "mapped_loading_after_failure" the reason is set but loadingMatches is true, so the
    // flag is false and the icon stays "cloud_upload" instead of "sync_problem".
    EXPECT_EQ(ValidationHeader::iconNameFor(c.progress, !failure.isEmpty() && !c.loadingMatches),
        QString::fromUtf8(c.icon));
}

// The count goes into a fixed sentence, so one candidate reads "1 entries". The undated state is
// not in this table; the test with the impossible dates checks it on a live header.
INSTANTIATE_TEST_SUITE_P(States, HeaderTexts,
    ::testing::Values(HeaderCase {"unknown", Progress::unknown, false, 0, "Loading...", ""},
        HeaderCase {"failed", Progress::failed, false, 0, "Something went wrong", "warning_amber"},
        HeaderCase {"ignored",
            Progress::ignored, false, 3, "this import is ignored for QOR dashboard", "cloud_off"},
        HeaderCase {"uploaded",
            Progress::uploaded, false, 3, "this import is available QOR Dashboard", "cloud_done"},
        HeaderCase {"mapped_none",
            Progress::mapped, false, 0, "0 entries in QOR Dashboard match this import",
            "cloud_upload"},
        HeaderCase {"mapped_seven",
            Progress::mapped, false, 7, "7 entries in QOR Dashboard match this import",
            "cloud_upload"},
        // A fetch in progress says so whatever the progress.
        HeaderCase {"uploaded_loading",
            Progress::uploaded, true, 3, "Loading matches", "cloud_done"},
        HeaderCase {"unknown_loading", Progress::unknown, true, 0, "Loading matches", ""},
        // A failed query is no count of matches, whatever the group holds.
        HeaderCase {"mapped_query_failed", Progress::mapped, false, 0,
            "The query for matches failed: No connection: Try again", "sync_problem",
            "No connection: Try again"},
        HeaderCase {"uploaded_query_failed", Progress::uploaded, false, 1,
            "The query for matches failed: No connection: Try again", "sync_problem",
            "No connection: Try again"},
        HeaderCase {"mapped_loading_after_failure",
            Progress::mapped, true, 0, "Loading matches", "cloud_upload",
            "No connection: Try again"},
        // A group whose type, date or place could not be read says which and why; one that
        // builds another shipment than it was validated with asks to be compared again.
        HeaderCase {"unreadable", Progress::unreadable, false, 0,
            "No match was looked for: the type cell is empty; the date cell is empty",
            "warning_amber", "", {u"the type cell is empty"_s, u"the date cell is empty"_s}},
        HeaderCase {"changed", Progress::changed, false, 1,
            "Changed since it was validated, compare it again: 1 entries in QOR Dashboard match "
            "this import",
            "cloud_sync"}),
    qor_test::CaseName());

/// A window over the viewer, as the ingested-data screen hosts it, with the comparison's server
/// answering from memory.
class ViewerPages : public ViewerWindowFixture
{
protected:
    void TearDown() override
    {
        // The viewer goes before the base tears down, because its controller and options hold
        // callbacks that read this fixture's members. If a parent has already destroyed the
        // viewer, the QPointer is null and the delete does nothing.
        delete _viewer.data();
        ViewerWindowFixture::TearDown();
    }

    // Builds the columns, the controller and the viewer, and shows the window. Call it after
    // readSource(), whose source the columns are read from. The reference returned belongs to the
    // viewer and ends with it.
    TransactionsViewerController &showViewer()
    {
        // The columns of the source that readSource() read.
        _columns = std::make_unique<ColumnMappingsController>(*_mapper);
        _columns->setSource(MappingSource::createNew(
            u".xlsx"_s, u"Orders"_s, u"7"_s, _folder.filePath(u"source.xlsx"_s)));
        // The mappings are not there yet when setSource() returns. Waiting here means the
        // controller's getter hands out columns that are already filled.
        EXPECT_TRUE(waitUntil([this] { return !_columns->columnMappings().isEmpty(); }));
        // Columns and fields are passed as getters, so the controller gets whatever the fixture
        // holds at the time it asks.
        auto controller = std::make_unique<TransactionsViewerController>(
            [this] { return _columns.get(); }, [this] { return _fields.get(); }, u"token"_s);
        // Set before the viewer takes the controller, so no group can be built with a client other
        // than the fixture's fake for its index.
        controller->setClientFactory([this](qsizetype index) { return clientFor(index); });
        TransactionsViewer::Options options;
        // The comparison loads and saves through this client, so what a test puts into
        // _detailClient is what the detail model reads.
        options.detailClient = [this] { return _detailClient; };
        // The controller moves into the viewer here and is reached through _viewer->controller()
        // from now on. The viewer is created without a parent; adding it to the layout makes it a
        // child of the window.
        _viewer = new TransactionsViewer(std::move(controller), std::move(options));
        _window.layout()->addWidget(_viewer);
        _window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&_window));
        return *_viewer->controller();
    }

    TransactionsViewerController &controller() const { return *_viewer->controller(); }

    // Gives null when the page at the index is of another type, so callers check the result before
    // they use it.
    template<typename Page>
    Page *page(int index) const
    {
        return qobject_cast<Page *>(_viewer->packagePage()->pageView()->page(index));
    }

    // Moves to the page and waits until it has settled in view.
    void settleOn(int index)
    {
        // All three conditions are needed: the controller's active page can already be the target
        // while the scroller is still sliding towards it. A failed ASSERT leaves only this helper;
        // the calling test runs on unless it wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return controller().activePage() == index
                    && controller().pageScroller()->page() == index
                    && !controller().animationIsRunning();
            },
            3000))
            << "on page " << controller().activePage() << " of "
            << _viewer->packagePage()->pageView()->count() << ", active group "
            << controller().activeIndex() << ", match "
            << controller().remoteMatch().id().toStdString();
        QApplication::processEvents();
    }

    // Runs the named action to its end, then delivers the events it left queued, so the next check
    // sees their effect.
    void run(const QString &action)
    {
        await(controller().executeAction(action));
        QApplication::processEvents();
    }

    // Reads the group's stored progress and writes it back with the new state and entity id. This
    // goes straight to the store without passing through the controller, so a viewer already on
    // screen shows it only after notifyListeners().
    void storeState(qsizetype index, MappingProgressStates state, const QString &entityId = {})
    {
        const MappingProgress progress = await(storedProgress(index));
        await(_fields->persistMappingProgress(
            MappingProgress::withChanges(progress, state, entityId)));
    }

    // Needs showViewer() first. It goes through the same action as the button on the screen and
    // returns once the slide to the group list has ended.
    MappedTransactionListPage *showGroups()
    {
        run(u"generateTransactions"_s);
        settleOn(TransactionsViewerController::groupsPage);
        return page<MappedTransactionListPage>(TransactionsViewerController::groupsPage);
    }

    // The comparison once its detail model has settled on a shipment of that id.
    TransactionDiffViewerPage *comparisonOf(const QString &id)
    {
        auto *comparison
            = page<TransactionDiffViewerPage>(TransactionsViewerController::comparisonPage);
        EXPECT_NE(comparison, nullptr);
        if (!comparison)
            return nullptr;
        // The page and its model outlive a change of match, so the id is compared to rule out the
        // shipment shown before, and a running call is waited out. A timeout is recorded as a
        // failure, but the page is still returned.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                ShipmentDetailModel *model = comparison->detailModel();
                return model && !model->callInProgress() && model->transaction().id() == id;
            },
            3000))
            << "the comparison shows "
            << comparison->detailModel()->transaction().id().toStdString();
        return comparison;
    }

    /// The candidates' page of the one group, settled in view with its two candidates listed.
    void openTwoCandidates(ImportedTransaction *&import, TransactionValidationPage *&candidates);

    // Does not own the viewer: its parent widget or TearDown() deletes it, and the pointer then
    // turns null by itself.
    QPointer<TransactionsViewer> _viewer;
};

// A shipment as the server holds it in full: parties and one line of core item "c1".
Transaction fullShipment(const QString &id, const QString &name = {})
{
    // The two-argument arg() fills %1 and %2 in one pass. Without a name, "shp-1" is called
    // "Server shp-1"; passing one lets a test tell a newer copy of the same shipment from the
    // older.
    return Transaction::fromJson(Json::parse(uR"({
        "_id": "%1", "updatedAt": "2024-03-05T10:00:00Z", "type": "INBOUND", "status": "NEW",
        "name": "%2", "date": "05-03-2024",
        "sender": {"company": {"_id": "cmp-1", "name": "Acme"}, "location": {"_id": "loc-1"}},
        "receiver": {"company": {"_id": "cmp-1", "name": "Acme"}, "location": {"_id": "loc-2"}},
        "content": [{"_id": "line1", "coreItem": "c1", "quantity": 2}]
    })"_s.arg(id, name.isEmpty() ? u"Server "_s + id : name)
                                                 .toStdString()),
        ApiResources::shipment);
}

// Hands its results back through references because gtest's fatal assertions need a function that
// returns void. Callers wrap it in ASSERT_NO_FATAL_FAILURE, or they would go on with null
// pointers.
void ViewerPages::openTwoCandidates(
    ImportedTransaction *&import, TransactionValidationPage *&candidates)
{
    readSource({inbound(u"A-1"_s)});
    // Two candidates on purpose: with exactly one, showDetailPage() goes on to the comparison and
    // the candidates' page is not where the view settles.
    _pages.insert(0, {fullShipment(u"shp-1"_s), fullShipment(u"shp-2"_s)});
    showViewer();
    showGroups();
    import = controller().getImported(0);
    // The page that opens depends on how many candidates the group has, so the lookup must have
    // finished before the group is opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return import->candidatesSettled(); }, 3000));
    await(controller().showDetailPage(0));
    settleOn(TransactionsViewerController::candidatesPage);
    candidates = page<TransactionValidationPage>(TransactionsViewerController::candidatesPage);
    ASSERT_NE(candidates, nullptr);
    ASSERT_EQ(candidates->table()->listView()->model()->rowCount(), 2);
}

// The lines as the detail model holds them. A field value of any other type gives an empty list,
// so callers check the size before they index into it.
QList<ItemContents> modelLines(const ShipmentDetailModel &model)
{
    const qor_editors::EditorValue value
        = model.getFieldValue(EditorElements::content, EditFields::itemContents);
    const auto *lines = std::get_if<QList<ItemContents>>(&value);
    return lines ? *lines : QList<ItemContents> {};
}

TEST_F(ViewerPages, BuildsAPagePerIndexAndSaysWhenOneDoesNotExist)
{
    readSource({inbound(u"A-1"_s)});
    showViewer();
    EXPECT_NE(page<MappingProgressPage>(0), nullptr);
    EXPECT_NE(page<MappedTransactionListPage>(1), nullptr);
    // Only the mapping page and the group list exist at first. Opening a group adds its
    // candidates' page, and a match adds the comparison, which makes three and then four.
    EXPECT_EQ(_viewer->packagePage()->pageView()->count(), 2);
    // Four pages is the most the viewer reaches, with indexes 0 to 3, so 4 is one past the end and
    // -1 is one before the start. Both give a label instead of a null widget.
    for (const int index : {4, -1}) {
        const std::unique_ptr<QWidget> built = _viewer->buildPage(index);
        const auto *label = qobject_cast<QLabel *>(built.get());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::number(index) + u" does not exist"_s);
    }
}

TEST_F(ViewerPages, HeaderShowsTheLookupTheFetchAndTheStoredProgress)
{
    readSource({inbound(u"A-1"_s), inbound(u"A-2"_s)});
    _pages.insert(0, {shipment(u"shp-1"_s), shipment(u"shp-2"_s)});
    // Slows the fake server's answer, so the "Loading matches" text can be seen after the click on
    // refresh before the new answer replaces it.
    _fetchDelayMs = 300;
    showViewer();
    MappedTransactionListPage *groups = showGroups();
    ASSERT_NE(groups, nullptr);
    // repaint() draws at once instead of queuing a paint, so the rows have been drawn by the time
    // their headers are asked for.
    groups->listView()->listView()->viewport()->repaint();
    ValidationHeader *first = groups->header(0);
    ASSERT_NE(first, nullptr);

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return first->text() == u"2 entries in QOR Dashboard match this import"_s; }, 3000))
        << first->text().toStdString();
    EXPECT_EQ(first->iconName(), u"cloud_upload"_s);

    // A stored outcome shows once the controller notifies, as its actions do.
    storeState(1, MappingProgressStates::ignored);
    controller().notifyListeners();
    ValidationHeader *second = groups->header(1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->progress() == Progress::ignored; }, 2000));
    EXPECT_EQ(second->text(), u"this import is ignored for QOR dashboard"_s);

    // The refresh button asks again; elsewhere the header opens the group.
    const int fetches = fetchesOf(0);
    QWidget *viewport = groups->listView()->listView()->viewport();
    const QRectF bar = groups->listView()->headerRect(0);
    // Half a button's width in from the bar's right edge is the middle of the refresh button.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
        QPoint(int(bar.right()) - int(ValidationHeader::buttonWidth / 2), int(bar.center().y())));
    // Checked without waiting: the header has to switch to loading within the click itself.
    EXPECT_EQ(first->text(), u"Loading matches"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetchesOf(0) == fetches + 1; }, 2000));
    // Candidates checked against the store after the fetch show as they come.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return first->text() == u"2 entries in QOR Dashboard match this import"_s; }, 3000));
    // Still -1, so the click was taken by the button and did not also open the group.
    EXPECT_EQ(controller().activeIndex(), -1);
}

TEST_F(ViewerPages, AFailedLookupShowsInItsHeaderOnly)
{
    auto client = std::make_shared<FakeTransactionClient>();
    ImportedTransaction::Options options;
    options.client = client;
    // Builds the import by hand, without a viewer or store, because the failure has to come from
    // the progress lookup itself.
    const std::unique_ptr<ImportedTransaction> import = ImportedTransaction::fromImportedShipment(
        0, u"token"_s, shipment(u"A-1"_s),
        []() -> QCoro::Task<MappingProgress> {
            // The co_return below is never reached, but it makes the lambda a coroutine. The
            // exception therefore travels in the task and surfaces where the import awaits it, not
            // at the call.
            throw std::runtime_error("the store is gone");
            co_return MappingProgress::placeholder();
        },
        [](const QString &) -> QCoro::Task<MappingProgress> {
            co_return MappingProgress::placeholder();
        },
        options);
    // Declared after the import it points to, so it is destroyed first when the test ends.
    ValidationHeader header(import.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return header.progress() == Progress::failed; }, 2000));
    EXPECT_EQ(header.text(), u"Something went wrong"_s);
    EXPECT_EQ(header.iconName(), u"warning_amber"_s);
    import->dispose();
}

TEST_F(ViewerPages, AGroupWhoseDateNamesNoDaySaysSoInsteadOfCountingNoMatches)
{
    // A day the calendar lacks, and a day with a word after it; the last row's date stands.
    readSource({inbound(u"A-1"_s), inbound(u"A-1"_s, u"2024-02-30"_s),
        inbound(u"B-2"_s, u"08-05-2024 noon"_s), inbound(u"C-3"_s)});
    // The four rows make three groups: both A-1 rows are group 0, which takes 2024-02-30 from its
    // last row, B-2 is group 1 and C-3 is group 2. Only group 2 has a usable date, so only it gets
    // a candidate.
    _pages.insert(2, {shipment(u"shp-3"_s)});
    showViewer();
    MappedTransactionListPage *groups = showGroups();
    ASSERT_NE(groups, nullptr);
    groups->listView()->listView()->viewport()->repaint();

    for (const int row : {0, 1}) {
        ValidationHeader *header = groups->header(row);
        ASSERT_NE(header, nullptr) << row;
        ASSERT_TRUE(QTest::qWaitFor([&] { return header->progress() == Progress::undated; }, 3000))
            << row << ": " << header->text().toStdString();
        EXPECT_EQ(header->text(), u"The date names no day: no match was looked for"_s);
        EXPECT_EQ(header->iconName(), u"warning_amber"_s);
        // No fetch at all, which sets this case apart from a query that was sent and found
        // nothing.
        EXPECT_EQ(fetchesOf(row), 0) << row;
    }
    ValidationHeader *dated = groups->header(2);
    ASSERT_NE(dated, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dated->text() == u"1 entries in QOR Dashboard match this import"_s; }, 3000))
        << dated->text().toStdString();

    // The card flags the date itself in the error colour.
    const interfaces_test::StubSettings settings;
    // The dated group gives the ordinary colour to compare with, so the test does not depend on a
    // particular error colour.
    const QColor plain = controller().getElementFieldColor(settings, 2, u"date"_s);
    const QColor flagged = controller().getElementFieldColor(settings, 0, u"date"_s);
    EXPECT_NE(flagged, plain);
    EXPECT_EQ(flagged, controller().getElementFieldColor(settings, 1, u"date"_s));
    // The card shows the date as the source spelled it, though it names no day, so the user can
    // find the cell to correct.
    EXPECT_EQ(
        controller().getElementFieldValue(0, u"date"_s, [](const QString &key) { return key; }),
        u"2024-02-30"_s);
}

// Blank rows between the groups and a "Total" row under them: the total's card says why it is
// no shipment, never that nothing matches, and a tap on it opens nothing.
TEST_F(ViewerPages, ATotalRowSaysWhyItIsNotComparedAndHoldsNothingUp)
{
    // Only the first and the last of the seven cells are filled. The type and date cells are among
    // the empty ones, which gives the two reasons in the header's text.
    std::vector<QString> total(7);
    total[0] = u"Total"_s;
    total[6] = u"17"_s;
    readSource({inbound(u"A-1"_s), {}, inbound(u"B-2"_s), {}, total});
    _pages.insert(0, {shipment(u"shp-1"_s)});
    showViewer();
    MappedTransactionListPage *groups = showGroups();
    ASSERT_NE(groups, nullptr);
    // Five rows give three groups: A-1, B-2 and the total. The blank rows make none, so the total
    // is group 2.
    ASSERT_EQ(controller().elementsCount(), 3);
    groups->listView()->listView()->viewport()->repaint();

    ValidationHeader *header = groups->header(2);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->progress() == Progress::unreadable; }, 3000))
        << header->text().toStdString();
    EXPECT_EQ(header->text(),
        u"No match was looked for: the type cell is empty; the date cell is empty"_s);
    EXPECT_EQ(header->iconName(), u"warning_amber"_s);
    EXPECT_EQ(fetchesOf(2), 0);

    // Thirty pixels from the left edge is on the bar but away from the refresh button at its right
    // end. On a group that can be compared, the same tap opens it.
    const QRectF bar = groups->listView()->headerRect(2);
    QTest::mouseClick(groups->listView()->listView()->viewport(), Qt::LeftButton, {},
        QPoint(int(bar.left()) + 30, int(bar.center().y())));
    QApplication::processEvents();
    EXPECT_EQ(controller().activePage(), TransactionsViewerController::groupsPage);
    EXPECT_EQ(controller().activeIndex(), -1);

    // The groups above it are compared as if it were not there.
    ValidationHeader *first = groups->header(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return first->text() == u"1 entries in QOR Dashboard match this import"_s; }, 3000))
        << first->text().toStdString();
}

TEST_F(ViewerPages, ARowTapShowsTheCandidatesAndACandidateTapTheComparison)
{
    readSource({inbound(u"A-1"_s)});
    // Whole shipments: the detail model keeps them with the import as their previous version.
    _pages.insert(0, {fullShipment(u"shp-1"_s), fullShipment(u"shp-2"_s)});
    showViewer();
    MappedTransactionListPage *groups = showGroups();
    ASSERT_NE(groups, nullptr);
    ImportedTransaction *import = controller().getImported(0);
    // Waits for the lookup first, since a tap opens the candidates' page only once the group is
    // known to have more than one match.
    ASSERT_TRUE(QTest::qWaitFor([&] { return import->candidatesSettled(); }, 3000));
    ASSERT_EQ(import->remoteTransactions().size(), 2);

    const QRectF bar = groups->listView()->headerRect(0);
    QTest::mouseClick(groups->listView()->listView()->viewport(), Qt::LeftButton, {},
        QPoint(int(bar.left()) + 30, int(bar.center().y())));
    settleOn(TransactionsViewerController::candidatesPage);
    auto *candidates
        = page<TransactionValidationPage>(TransactionsViewerController::candidatesPage);
    ASSERT_NE(candidates, nullptr);
    // The page shows the very import the controller keeps for the group, not a second one built
    // for the page.
    EXPECT_EQ(candidates->import(), import);
    PageContentRowView *table = candidates->table()->listView();
    ASSERT_EQ(table->model()->rowCount(), 2);
    // The card's columns head the table too.
    const QList<DisplayContent> columns = controller().buildContentData();
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_EQ(candidates->table()->headerLabels().size(), columns.size());
    // The empty table's text is the translation as it stands; only cell texts are capitalised.
    EXPECT_EQ(candidates->table()->emptyText(), u"shipments.no_data"_s);

    // The id is read from the list the table shows, so the test holds whichever of the two
    // shipments comes first.
    const QString firstId = import->transactionsModel().transactionList().at(0).id();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
        table->visualRect(table->model()->index(0, 0)).center());
    settleOn(TransactionsViewerController::comparisonPage);
    EXPECT_EQ(controller().remoteMatch().id(), firstId);
    TransactionDiffViewerPage *comparison = comparisonOf(firstId);
    ASSERT_NE(comparison, nullptr);
    // The server's shipment is compared with the import as its previous version.
    const std::optional<Transaction> &previous
        = comparison->detailModel()->transaction().previousState();
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(previous->id(), import->transaction().id());
}

TEST_F(ViewerPages, TheComparisonFollowsTheActiveGroupAndItsMatch)
{
    readSource({inbound(u"A-1"_s), inbound(u"A-2"_s)});
    _pages.insert(0, {fullShipment(u"shp-1"_s), fullShipment(u"shp-2"_s)});
    _pages.insert(1, {fullShipment(u"shp-3"_s)});
    showViewer();
    showGroups();
    ImportedTransaction *first = controller().getImported(0);
    ImportedTransaction *second = controller().getImported(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return first->candidatesSettled() && second->candidatesSettled(); }, 3000));

    await(controller().showDetailPage(0));
    // Group 0 has two candidates, so no match is chosen for it. Setting one here does what a tap
    // on a candidate row does and moves the view on to the comparison.
    controller().setRemoteMatch(fullShipment(u"shp-2"_s));
    settleOn(TransactionsViewerController::comparisonPage);
    TransactionDiffViewerPage *comparison = comparisonOf(u"shp-2"_s);
    ASSERT_NE(comparison, nullptr);
    // Kept to show later that changing the group and its match costs exactly one more build.
    const int builds = comparison->buildCount();

    // Validating keeps the match and its four pages; the next group brings its own match.
    run(u"validateTransaction"_s);
    settleOn(TransactionsViewerController::groupsPage);
    ASSERT_EQ(controller().getPageCount(), 4);
    // Group 1 has a single candidate, so opening it goes straight to the comparison with shp-3.
    await(controller().showDetailPage(1));
    settleOn(TransactionsViewerController::comparisonPage);
    ASSERT_EQ(controller().remoteMatch().id(), u"shp-3"_s);

    // The same widget is reused for the next group; only its content is built again.
    EXPECT_EQ(
        page<TransactionDiffViewerPage>(TransactionsViewerController::comparisonPage), comparison);
    ASSERT_EQ(comparisonOf(u"shp-3"_s), comparison);
    EXPECT_EQ(comparison->buildCount(), builds + 1);
    EXPECT_EQ(
        comparison->detailModel()->transaction().previousState()->id(), second->transaction().id());
    EXPECT_EQ(
        page<TransactionValidationPage>(TransactionsViewerController::candidatesPage)->import(),
        second);
}

TEST_F(ViewerPages, AGroupOpenedAfterAValidationShowsItsCandidates)
{
    readSource({inbound(u"A-1"_s), inbound(u"A-2"_s)});
    _pages.insert(0, {fullShipment(u"shp-1"_s)});
    _pages.insert(1, {fullShipment(u"shp-2"_s), fullShipment(u"shp-3"_s)});
    showViewer();
    showGroups();
    ImportedTransaction *second = controller().getImported(1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return controller().getImported(0)->candidatesSettled() && second->candidatesSettled();
        },
        3000));
    // A single candidate takes group 0 straight to the comparison. That leaves four pages in place
    // after the validation, which is the state the next step has to start from.
    await(controller().showDetailPage(0));
    settleOn(TransactionsViewerController::comparisonPage);
    run(u"validateTransaction"_s);
    settleOn(TransactionsViewerController::groupsPage);
    ASSERT_EQ(controller().getPageCount(), 4);

    // The next group has no single match: its pages are three, built again while the view
    // moves to its candidates, and the move goes on across the rebuild.
    await(controller().showDetailPage(1));
    settleOn(TransactionsViewerController::candidatesPage);
    EXPECT_EQ(
        page<TransactionValidationPage>(TransactionsViewerController::candidatesPage)->import(),
        second);
}

// The controller's notices while and after the pages move (a held-back one falls as the slide
// ends) change nothing the candidate page shows: it builds no widget for them, else its table
// jumps at the slide's end. The group's own candidates arriving still fill it.
TEST_F(ViewerPages, TheCandidatePageBuildsNothingAgainForNoticesThatChangeNothing)
{
    ImportedTransaction *import = nullptr;
    TransactionValidationPage *candidates = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTwoCandidates(import, candidates));
    // Lets events still queued from opening the page run first, so they are not counted below.
    QTest::qWait(0);

    // Installed on the application, so it sees the events of all widgets and counts each widget
    // added to the page or to anything inside it. It returns false, so every event still reaches
    // its receiver.
    struct Builds final : QObject
    {
        QWidget *under = nullptr;
        int count = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // Both objects are asked for isWidgetType() before either is treated as a widget. The
            // child may still be under construction when this event arrives, so nothing more is
            // asked of it.
            if (event->type() == QEvent::ChildAdded && watched->isWidgetType()
                && static_cast<QChildEvent *>(event)->child()->isWidgetType()
                && (watched == under || under->isAncestorOf(static_cast<QWidget *>(watched))))
                ++count;
            return false;
        }
    } builds;
    builds.under = candidates;
    qApp->installEventFilter(&builds);
    controller().notifyListeners();
    controller().setActiveElementId(u"0"_s);
    // Gives a rebuild that was queued or delayed the time to happen while the filter is still
    // counting.
    QTest::qWait(50);
    // Taken out before the refresh below, which is meant to change the table.
    qApp->removeEventFilter(&builds);
    EXPECT_EQ(builds.count, 0);
    EXPECT_EQ(candidates->table()->listView()->model()->rowCount(), 2);

    // The group's own notice (its candidates asked again) refreshes the table.
    _clients.value(0)->setPage({fullShipment(u"shp-3"_s)});
    import->refreshCandidates();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return candidates->table()->listView()->model()->rowCount() == 1; }, 3000));
}

TEST_F(ViewerPages, TheComparisonsLinesAreTheDetailModelsBothWays)
{
    readSource({inbound(u"A-1"_s)});
    // Uploaded before: the match is made from the stored id and loaded whole from the server.
    storeState(0, MappingProgressStates::uploaded, u"shp-9"_s);
    // The group is given no candidates in _pages, so the match can only come from the stored id,
    // and its lines only from this client.
    _detailClient->store(fullShipment(u"shp-9"_s));
    showViewer();
    showGroups();
    await(controller().showDetailPage(0));
    settleOn(TransactionsViewerController::comparisonPage);
    TransactionDiffViewerPage *comparison = comparisonOf(u"shp-9"_s);
    ASSERT_NE(comparison, nullptr);
    qor_item_contents::QorItemContentsController *contents = comparison->itemContents();
    const QList<ItemContents> current = contents->itemContentsList();
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current[0].id(), u"line1"_s);

    // An edit of a line reaches the shipment being edited.
    ShipmentDetailModel *model = comparison->detailModel();
    // The shipment and its lines each have their own switch for editing, and a change of quantity
    // needs both on.
    model->setIsEditing(true);
    contents->setCanEdit(true);
    // Entering edit mode is not a change by itself, so the one found after the next step comes
    // from the quantity.
    ASSERT_FALSE(model->hasChanges());
    contents->getDetailModel(u"c1"_s)->increaseQuantity(u"line1"_s);
    const QList<ItemContents> edited = modelLines(*model);
    ASSERT_EQ(edited.size(), 1);
    // Compares identity, not content: the edit puts a new line object into the model instead of
    // altering the one read before.
    EXPECT_FALSE(edited[0].isSameObject(current[0]));
    EXPECT_TRUE(model->hasChanges());
    // The next read of the lines is the edited list.
    EXPECT_TRUE(contents->itemContentsList().at(0).isSameObject(edited[0]));
}

TEST_F(ViewerPages, RefreshAsksTheGroupsOwnQueryAgainAndTheTableShowsTheAnswer)
{
    ImportedTransaction *import = nullptr;
    TransactionValidationPage *candidates = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTwoCandidates(import, candidates));
    ASSERT_EQ(fetchesOf(0), 1);

    // The server holds one shipment of the day now.
    _clients.value(0)->setPage({fullShipment(u"shp-3"_s)});
    candidates->table()->refreshTrigger()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetchesOf(0) == 2; }, 3000));
    const QList<FakeTransactionClient::Call> &calls = _clients.value(0)->calls();
    // Joins the location and the whole filter, written as a request address, into one string. Two
    // calls then compare equal only if every parameter is the same.
    const auto query = [](const FakeTransactionClient::Call &call) -> QString {
        return call.locationId + u' '
            + CustomHttpClient::constructUri(u"/shipments"_s, call.filter.toQueryData()).toString();
    };
    // The refresh repeats the group's first query unchanged. The location is the receiver's in
    // fullShipment(), "loc-2".
    EXPECT_EQ(query(calls.last()), query(calls.first()));
    EXPECT_THAT(query(calls.last()).toStdString(), ::testing::StartsWith("loc-2 "));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return candidates->table()->listView()->model()->rowCount() == 1; }, 3000));
    EXPECT_EQ(import->remoteTransactions().first().id(), u"shp-3"_s);

    // A correction saved from the comparison: the group asks again, and its row shows the
    // shipment as the server now holds it.
    controller().setRemoteMatch(import->remoteTransactions().first());
    settleOn(TransactionsViewerController::comparisonPage);
    TransactionDiffViewerPage *comparison = comparisonOf(u"shp-3"_s);
    ASSERT_NE(comparison, nullptr);
    ShipmentDetailModel *model = comparison->detailModel();
    model->setIsEditing(true);
    comparison->itemContents()->setCanEdit(true);
    comparison->itemContents()->getDetailModel(u"c1"_s)->increaseQuantity(u"line1"_s);
    ASSERT_TRUE(model->hasChanges());
    // Replaced before the save, because the save makes the group ask again and that fetch has to
    // find the corrected shipment.
    _clients.value(0)->setPage({fullShipment(u"shp-3"_s, u"Corrected"_s)});
    await(model->save());
    // At least three, not exactly: the first fetch, the refresh and the one after the save, with
    // room for the save to cause more than one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetchesOf(0) >= 3; }, 3000))
        << "the saved correction did not refresh the group's candidates";
    // A fetch is counted when it is asked, not when it is answered, so the new name needs a wait
    // of its own.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return import->candidatesSettled() && import->remoteTransactions().size() == 1
                && import->remoteTransactions().first().name() == u"Corrected"_s;
        },
        3000));
}

// The viewer on a page of its own above another, as the application's navigator holds it.
TEST_F(ViewerPages, BackGoesOneViewerPageBackAndOnlyTheFirstLeavesTheScreen)
{
    readSource({inbound(u"A-1"_s)});
    _pages.insert(0, {fullShipment(u"shp-1"_s), fullShipment(u"shp-2"_s)});
    showViewer();
    RouteTable routes;
    // A plain page below the viewer's, so that leaving the viewer has somewhere to go and shows as
    // a drop from two pages to one.
    routes.routes[u"/"_s] = [](const QVariant &) { return std::make_unique<QLabel>(u"files"_s); };
    auto *navigator = new Navigator(std::move(routes));
    // The viewer leaves the window's layout before it joins the pushed screen's, so only one
    // layout manages it.
    _window.layout()->removeWidget(_viewer);
    _window.layout()->addWidget(navigator);
    navigator->pushNamed(u"/"_s);
    auto screen = std::make_unique<QWidget>();
    new QVBoxLayout(screen.get());
    screen->layout()->addWidget(_viewer);
    navigator->push(std::move(screen));
    QApplication::processEvents();
    ASSERT_EQ(navigator->pageCount(), 2);

    showGroups();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller().getImported(0)->candidatesSettled(); }, 3000));
    await(controller().showDetailPage(0));
    settleOn(TransactionsViewerController::candidatesPage);
    controller().setRemoteMatch(controller().getImported(0)->remoteTransactions().first());
    settleOn(TransactionsViewerController::comparisonPage);

    // The desktop's back key, as the window receives it.
    _window.activateWindow();
    // Key shortcuts fire only in the active window, so the key is sent after activation has been
    // confirmed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));
    // Four steps back follow: comparison to candidates, candidates to groups, groups to mapping,
    // and only then off the screen. The viewer takes the first three, so the navigator keeps both
    // its pages until the last.
    QTest::keySequence(&_window, QKeySequence(QKeySequence::Back));
    settleOn(TransactionsViewerController::candidatesPage);
    EXPECT_EQ(navigator->pageCount(), 2);
    // Going back also clears what the page left behind stood for: first the match, then, on the
    // next step, the active group.
    EXPECT_TRUE(controller().remoteMatch().isEmpty());
    EXPECT_TRUE(navigator->back());
    settleOn(TransactionsViewerController::groupsPage);
    EXPECT_EQ(controller().activeIndex(), -1);
    EXPECT_TRUE(navigator->back());
    settleOn(TransactionsViewerController::mappingPage);
    EXPECT_EQ(navigator->pageCount(), 2);
    EXPECT_TRUE(navigator->back());
    EXPECT_EQ(navigator->pageCount(), 1);
    QApplication::processEvents();
    delete navigator;
}

TEST_F(ViewerPages, TheGroupListBuildsImportsOnlyForTheRowsOnScreen)
{
    Rows rows;
    for (int i = 0; i < 400; ++i)
        rows.push_back(inbound(u"G-"_s + QString::number(i)));
    readSource(rows);
    showViewer();
    MappedTransactionListPage *groups = showGroups();
    ASSERT_NE(groups, nullptr);
    PageContentRowView *list = groups->listView()->listView();
    // The last row minus the first plus one is the number of fully visible rows; two more allow
    // for rows cut off at the top and bottom. With rows 0 to 5 that is 8, plus the kept margin
    // above and below.
    const auto bounded = [&] {
        const int onScreen = list->lastFullyVisibleRow() - list->firstFullyVisibleRow() + 3;
        return qsizetype(onScreen + 2 * MappedTransactionListPage::keptHeaderMargin);
    };
    // Makes sure the list has been laid out, since the limit means nothing before rows are
    // visible.
    ASSERT_GT(list->lastFullyVisibleRow(), 0);
    EXPECT_LE(qsizetype(controller().importedTransactions().size()), bounded());

    // Jumps to the end in one step, so the rows in between are never drawn and group 200 gets no
    // import.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    list->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(list->lastFullyVisibleRow(), 399);
    EXPECT_NE(controller().findImported(399), nullptr);
    // findImported() only looks, so asking for a group that was never shown gives null and does
    // not build its import.
    EXPECT_EQ(controller().findImported(200), nullptr);
    // Headers of rows far from view are dropped, while the import of a row once shown is kept:
    // group 0's is still found below.
    EXPECT_LE(groups->keptHeaderCount(), bounded());
    // Scrolled past, a group's import is told so and waits instead of asking.
    ImportedTransaction *top = controller().findImported(0);
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->isVisible());
}

TEST_F(ViewerPages, TheIngestedDataScreenShowsTheViewerAndItsActions)
{
    readSource({inbound(u"A-1"_s)});
    ColumnMappingsController columns(*_mapper);
    // The screen gets its column mappings through the window's scope, so they are published before
    // it is built.
    Scope::of(&_window)->publish<ColumnMappingsController>(&columns);
    IngestedDataListView *screen = showScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->transactionsViewer() != nullptr; }, 2000));
    EXPECT_NE(screen->progressPage(), nullptr);
    auto *column = qobject_cast<QorActionButtonsColumn *>(screen->actionColumn());
    ASSERT_NE(column, nullptr);
    // Every value of the fixture is known: the mapping is complete and the actions show.
    ASSERT_TRUE(_fields->mappingComplete());
    ASSERT_TRUE(QTest::qWaitFor([&] { return column->isVisible(); }, 2000));
    TransactionsViewerController *viewer = screen->viewerController();
    ASSERT_TRUE(QTest::qWaitFor([&] { return column->buttonCount() == 1; }, 2000));
    EXPECT_EQ(column->button(0)->label(), u"generateTransactions"_s);
    column->button(0)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->activePage() == 1; }, 3000));
    // The column follows the page: on the group list the one button offers "mapFields" in place of
    // the action just run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return column->buttonCount() == 1 && column->button(0)->label() == u"mapFields"_s; },
        2000));

    // Deleted by hand before the test ends, because the published columns are a local that the
    // screen must not outlive.
    delete screen;
}

} // namespace
