// The ingested-data screen's action column while the viewer's pages move: whatever order the
// page's frames and the column's notices come in, the column ends with the actions of the page
// the viewer settled on.
#include "viewer_window_fixture.h"

#include <reader/viewer/transactions_viewer.h>
#include <reader/viewer/transactions_viewer_controller.h>
#include <reader/views/ingested_data_list_view.h>

#include <a_qor_package/package_page.h>
#include <import/column_mappings_controller.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/action_buttons_column.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <view_framework/page_view.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace viewer_test;
using testing_support::await;

namespace {

class CandidatePages : public ViewerWindowFixture
{
protected:
    void TearDown() override
    {
        delete _screen.data();
        ViewerWindowFixture::TearDown();
    }

    // The ingested-data screen over the source, its viewer on the group list.
    void showGroups()
    {
        _columns = std::make_unique<ColumnMappingsController>(*_mapper);
        Scope::of(&_window)->publish<ColumnMappingsController>(_columns.get());
        _columns->setSource(MappingSource::createNew(
            u".xlsx"_s, u"Orders"_s, u"7"_s, _folder.filePath(u"source.xlsx"_s)));
        ASSERT_TRUE(waitUntil([this] { return !_columns->columnMappings().isEmpty(); }));
        _screen = showScreen();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
        ASSERT_TRUE(waitUntil([&] { return _screen->transactionsViewer() != nullptr; }));
        ASSERT_TRUE(waitUntil([&] { return shownAction() == u"generateTransactions"_s; }));
        column()->button(0)->click();
        ASSERT_TRUE(waitUntil([&] { return shownAction() == u"mapFields"_s; }))
            << "the group list did not settle: " << shownAction().toStdString();
    }

    [[nodiscard]] QorActionButtonsColumn *column() const
    {
        return qobject_cast<QorActionButtonsColumn *>(_screen->actionColumn());
    }
    // The action the collapsed column offers; empty while it offers none.
    [[nodiscard]] QString shownAction() const
    {
        QorActionButtonsColumn *actions = column();
        return actions && actions->buttonCount() > 0 ? actions->button(0)->label() : QString();
    }
    [[nodiscard]] TransactionsViewerController &viewer() const
    {
        return *_screen->viewerController();
    }
    [[nodiscard]] PageView *pages() const
    {
        return _screen->transactionsViewer()->packagePage()->pageView();
    }

    QPointer<IngestedDataListView> _screen;
};

// A group with one candidate opens on the comparison, two pages on from the groups. On a busy
// machine the slide there may come in few frames: the column's held-back notice falls while
// the candidates' page is nearest, and the frame that reaches the comparison is the last.
// The frames are given here in that order.
TEST_F(CandidatePages, AGroupOpenedOnItsOneCandidateOffersTheComparisonsActionsWhateverTheFrames)
{
    readSource({inbound(u"A-1"_s)});
    _pages.insert(0, {shipment(u"shp-1"_s)});
    // The comparison loads the match whole by its id.
    _detailClient->store(shipment(u"shp-1"_s));
    showGroups();
    ASSERT_FALSE(HasFatalFailure());
    ImportedTransaction *import = viewer().getImported(0);
    ASSERT_TRUE(waitUntil([&] { return import->candidatesSettled(); }));
    ASSERT_EQ(import->remoteTransactions().size(), 1);

    await(viewer().showDetailPage(0));
    ASSERT_EQ(viewer().remoteMatch().id(), u"shp-1"_s);
    ASSERT_TRUE(waitUntil([&] { return pages()->count() == 4; }));
    // The frames: past half way to the candidates' page, on with the column held back, the
    // held notice while the candidates' page is still nearest, then the comparison.
    pages()->jumpToPosition(1.6);
    ASSERT_TRUE(waitUntil([&] { return !viewer().animationIsRunning(); }));
    pages()->jumpToPosition(1.7);
    ASSERT_TRUE(waitUntil([&] { return !viewer().animationIsRunning(); }));
    EXPECT_EQ(shownAction(), u"generateTransactions"_s) << "the candidates' page is nearest";
    pages()->jumpToPosition(3.0);

    EXPECT_TRUE(waitUntil(
        [&] { return !viewer().animationIsRunning() && shownAction() == u"validateTransaction"_s; },
        2s))
        << "on the comparison the column offers " << shownAction().toStdString();
    EXPECT_EQ(viewer().activePage(), TransactionsViewerController::comparisonPage);
    EXPECT_EQ(viewer().getActions(true),
        (QStringList {u"validateTransaction"_s, u"ignoreTransaction"_s, u"matchTransactions"_s}));
}

// Right after a candidate is tapped, before the pages have moved, the column offers nothing:
// the action it had was the candidates' page's, which the pages are leaving.
TEST_F(CandidatePages, TheColumnOffersNothingOfThePageItLeaves)
{
    readSource({inbound(u"A-1"_s)});
    _pages.insert(0, {shipment(u"shp-1"_s), shipment(u"shp-2"_s)});
    _detailClient->store(shipment(u"shp-1"_s));
    showGroups();
    ASSERT_FALSE(HasFatalFailure());
    await(viewer().showDetailPage(0));
    ASSERT_TRUE(waitUntil([&] {
        return viewer().activePage() == TransactionsViewerController::candidatesPage
            && !pages()->isAnimating() && !viewer().animationIsRunning();
    }));
    ASSERT_TRUE(waitUntil([&] { return shownAction() == u"generateTransactions"_s; }));

    viewer().setRemoteMatch(viewer().activeImport()->remoteTransactions().at(0));
    EXPECT_EQ(shownAction(), QString()) << "the candidates' action is still offered";
    EXPECT_TRUE(viewer().getActions(true).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return shownAction() == u"validateTransaction"_s; }, 3s))
        << shownAction().toStdString();
}

} // namespace
