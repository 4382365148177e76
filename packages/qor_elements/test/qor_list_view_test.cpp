/*
 * Tests a scrolling list of record cards, from the callbacks that feed it to the pixels it paints.
 * Many of the tests share a fixture whose callbacks keep a log of the captions asked for, the rows
 * reported visible, the taps and the refreshes, so a test acts on the list and then reads the log.
 * The list pulls its data through callbacks, so a test that changes the data calls refresh()
 * before it looks again. Tests of clicks and pixels first wait for the window to be exposed,
 * because the places of the rows depend on the final size.
 */
#include <qor_elements/page_content_models.h>
#include <qor_elements/page_content_row_view.h>
#include <qor_elements/qor_list_view.h>

#include <qor_core_support/completion.h>
#include <qor_test_support/printers.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <view_framework/list_scroller.h>
#include <view_framework/refresh_shortcut.h>
#include <view_framework/scope.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace {

QList<DisplayContent> listColumns()
{
    return {DisplayContent(DisplayContentTypes::value, u"Name"_s, u"name"_s, true, false, true, 1),
        DisplayContent(DisplayContentTypes::value, u"Amount"_s, u"amount"_s, true, false, true, 1)};
}

// A list over `captions`, one row per caption, with a tester on its model.
struct ListFixture
{
    // The callbacks capture this, so a fixture must stay where it was built.
    explicit ListFixture(QStringList rowCaptions, QSize size = {400, 300})
        : captions(std::move(rowCaptions))
    {
        QorListViewInputs inputs;
        inputs.visibleItemCallback = [this](int row) { visible.append(row); };
        // Counts the start and the end of a load separately; between the two it waits for the test
        // to complete `pending`. A coroutine lambda reads its captures from the closure, so the
        // closure must live until the load has ended.
        inputs.refreshCallback = [this]() -> QCoro::Task<> {
            ++refreshes;
            co_await pending.wait();
            ++refreshesDone;
        };
        inputs.columnsCallback = [] { return listColumns(); };
        inputs.itemCount = [this] { return static_cast<int>(captions.size()); };
        // Row 3 gives "name 3" for the key "name", so no value is empty and both columns have
        // text.
        inputs.valueText = [](int row, const QString &key) -> QString {
            return key + u' ' + QString::number(row);
        };
        inputs.headerBuilder
            = [](int row) { return HeaderShape::ofText(u"Row "_s + QString::number(row)); };
        // value() gives an empty string for a row past the end, where operator[] would assert.
        inputs.groupCaption = [this](int row) {
            captionsAsked.append(row);
            return captions.value(row);
        };
        // co_return is what makes this lambda a coroutine; without it the body would have to
        // return a task itself.
        inputs.tap = [this](int row) -> QCoro::Task<> {
            taps.append(row);
            co_return;
        };
        inputs.scroller = &scroller;
        view = std::make_unique<QorListView>(inputs);
        // In Fatal mode the first breach of the model rules, such as a wrong row count during a
        // reset, ends the test program.
        tester = std::make_unique<QAbstractItemModelTester>(
            view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    [[nodiscard]] PageContentRowView *list() const { return view->listView(); }

    // The last row whose top and bottom are both in the viewport, found from the rows' places.
    [[nodiscard]] int lastFullyVisible() const
    {
        // Stays -1 when no row fits whole. The search starts at the row under the top edge and
        // stops at the first one that begins below the viewport, so it stays short in a long list.
        int last = -1;
        const int height = list()->viewport()->height();
        const QModelIndex top = list()->indexAt(QPoint(0, 0));
        for (int row = top.isValid() ? top.row() : 0; row < list()->model()->rowCount(); ++row) {
            const QRect rect = list()->visualRect(list()->model()->index(row, 0));
            if (rect.top() >= height)
                break;
            // Uses top plus height because QRect::bottom() is one less. In a viewport 300 high, a
            // row at 260 with height 40 ends at 300 and still fits; with height 41 it doesn't.
            if (rect.top() >= 0 && rect.top() + rect.height() <= height)
                last = row;
        }
        return last;
    }

    // Members are destroyed from the last to the first, so the tester goes before the view, and
    // the view before the scroller and the logs that its callbacks use.
    QStringList captions;
    QList<int> visible;
    QList<int> taps;
    QList<int> captionsAsked;
    int refreshes = 0;
    int refreshesDone = 0;
    Completion pending;
    ListScroller scroller;
    std::unique_ptr<QorListView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// Integer division makes the groups: with 3 per group, rows 0 to 2 are "Group 0" and row 3 starts
// "Group 1". The last group may be shorter, and perGroup must not be 0.
QStringList manyRows(int count, int perGroup)
{
    QStringList captions;
    for (int i = 0; i < count; ++i)
        captions << u"Group "_s + QString::number(i / perGroup);
    return captions;
}

TEST(ListCaptions, ComeFromTheRowBeforeWhateverTheBuildOrder)
{
    // A row shows its caption when it differs from that of the row just before. Row 1 repeats "A"
    // and stays blank, while row 3 shows "A" again because row 2 is "B".
    const QStringList captions = {u"A"_s, u"A"_s, u"B"_s, u"A"_s, u""_s, u""_s, u"C"_s};
    const QStringList shown = {u"A"_s, u""_s, u"B"_s, u"A"_s, u""_s, u""_s, u"C"_s};
    const int count = static_cast<int>(captions.size());
    PageContentListModel model({[] { return listColumns(); }, [&] { return count; },
        [](int, const QString &) { return u"x"_s; }, {}, {},
        [&](int row) { return captions[row]; }});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Built from the end, row 1 comes before row 0. A model that compared with the caption it
    // built last, not with the row above, would fail here.
    for (int row = count - 1; row >= 0; --row)
        EXPECT_EQ(model.content(row).caption, shown[row]) << "row " << row;
    // The refresh makes the model start afresh, so the mixed order below isn't answered from what
    // the first loop built.
    model.refresh();
    for (int row : {3, 0, 6, 1, 2, 5, 4})
        EXPECT_EQ(model.content(row).caption, shown[row]) << "row " << row;
    EXPECT_EQ(model.data(model.index(2, 0), Qt::DisplayRole).toString(), u"B"_s);

    // The first row shows its caption unless it is empty.
    const QStringList blankFirst = {u""_s, u"D"_s};
    PageContentListModel second({[] { return listColumns(); }, [] { return 2; },
        [](int, const QString &) { return u"x"_s; }, {}, {},
        [&](int row) { return blankFirst[row]; }});
    // The second row is again asked for first. Its neighbour's caption is empty, which differs
    // from "D", so it is shown.
    EXPECT_EQ(second.content(1).caption, u"D"_s);
    EXPECT_EQ(second.content(0).caption, u""_s);
}

TEST(ListView, ShowsNoDataOnlyWithoutItems)
{
    ListFixture empty({});
    EXPECT_TRUE(empty.view->headerTile()->isVisible());
    EXPECT_GT(empty.view->headerTile()->height(), 0);
    EXPECT_EQ(empty.list()->model()->rowCount(), 0);
    EXPECT_TRUE(empty.visible.isEmpty());

    // One item would be enough to hide the card. In the geometry check, QRect::bottom() is the
    // last pixel inside, so a widget directly below starts at bottom() + 1.
    ListFixture some({u"A"_s, u"A"_s});
    EXPECT_FALSE(some.view->headerTile()->isVisible());
    // Nothing stands between the refresh bar and the rows.
    EXPECT_EQ(some.list()->geometry().top(), some.view->refreshTrigger()->geometry().bottom() + 1);

    // Rows that go away bring the card back, and the other way round.
    some.captions.clear();
    // Clearing the captions only changes what itemCount will answer; the list learns of it through
    // this call.
    some.view->refresh();
    EXPECT_TRUE(some.view->headerTile()->isVisible());
}

TEST(ListView, AsksOnlyForTheRowsOnScreen)
{
    ListFixture fixture(manyRows(100'000, 7));
    // repaint() paints at once, where update() would wait for the event loop, so the captions are
    // asked for before the counts below.
    fixture.list()->viewport()->repaint();
    // The limit is loose because a caption also needs that of the row before, so a row on screen
    // can cost more than one question. It still lies far below 100,000.
    EXPECT_LT(fixture.captionsAsked.size(), 200);
    for (int row : fixture.captionsAsked)
        EXPECT_LT(row, 100);
}

TEST(ListView, ReportsTheLastFullyVisibleRowAfterAScroll)
{
    ListFixture fixture(manyRows(200, 3));
    // The list reports once it is shown, before any scrolling. The expected row is worked out from
    // the rows' rectangles, independently of the list's own answer.
    ASSERT_FALSE(fixture.visible.isEmpty());
    EXPECT_EQ(fixture.visible.last(), fixture.lastFullyVisible());
    const int before = fixture.visible.last();

    // Emptied so that whatever is found afterwards was reported because of the scroll.
    fixture.visible.clear();
    fixture.list()->verticalScrollBar()->setValue(
        fixture.list()->verticalScrollBar()->value() + 1000);
    ASSERT_FALSE(fixture.visible.isEmpty());
    EXPECT_GT(fixture.visible.last(), before);
    EXPECT_EQ(fixture.visible.last(), fixture.lastFullyVisible());

    // The caller's scroller brings a row to the top, also when the rows it passes on the way
    // turn out taller or shorter than counted.
    fixture.scroller.scrollToIndex(150, 0);
    EXPECT_EQ(fixture.list()->visualRect(fixture.list()->model()->index(150, 0)).top(), 0);
    EXPECT_EQ(fixture.list()->firstFullyVisibleRow(), 150);
    EXPECT_EQ(fixture.visible.last(), fixture.lastFullyVisible());
    // Goes back up, then down with an animation. A duration of 0 jumps, so the result is checked
    // straight away; with 300 the test has to wait until the scroller stops.
    fixture.scroller.scrollToIndex(20, 0);
    EXPECT_EQ(fixture.list()->firstFullyVisibleRow(), 20);
    fixture.scroller.scrollToIndex(120, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.scroller.isAnimating(); }));
    EXPECT_EQ(fixture.list()->visualRect(fixture.list()->model()->index(120, 0)).top(), 0);
}

TEST(ListView, RefreshCompletesAtOnceAndKeepsTheTopRow)
{
    ListFixture fixture(manyRows(300, 4));
    fixture.list()->scrollTo(
        fixture.list()->model()->index(120, 0), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(fixture.list()->firstFullyVisibleRow(), 120);

    // The refresh callback's load never ends here, yet the action returns and can run again.
    fixture.view->refreshTrigger()->trigger();
    EXPECT_EQ(fixture.refreshes, 1);
    fixture.view->refreshTrigger()->trigger();
    EXPECT_EQ(fixture.refreshes, 2);
    EXPECT_EQ(fixture.refreshesDone, 0);

    // Ten more rows make 310. The row at the top is kept by its index, so 120 is still first after
    // the reset.
    fixture.captions.append(manyRows(10, 4));
    fixture.view->refresh();
    EXPECT_EQ(fixture.list()->model()->rowCount(), 310);
    EXPECT_EQ(fixture.list()->firstFullyVisibleRow(), 120);

    // Fewer rows than the one at the top: the list ends at its last row.
    fixture.captions = manyRows(50, 4);
    fixture.view->refresh();
    EXPECT_EQ(fixture.lastFullyVisible(), 49);
    // Told after the reset, not from inside it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.visible.last() == 49; }));

    // Both loads wait on the same completion, so completing it once lets the two of them finish.
    fixture.pending.complete();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.refreshesDone == 2; }));
}

TEST(ListView, TapsTheCardNotItsCaption)
{
    ListFixture fixture({u"A"_s, u"A"_s, u"B"_s});
    QWidget *viewport = fixture.list()->viewport();
    // The rectangle is in the viewport's coordinates, so its centre can be clicked without
    // conversion.
    const QRect card = fixture.view->cardRect(2);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, card.center());
    EXPECT_EQ(fixture.taps, QList<int> {2});

    const QRect row = fixture.list()->visualRect(fixture.list()->model()->index(0, 0));
    // Makes sure the caption strip is over 8 pixels high, so that the click 3 pixels below the
    // row's top lands in it and not on the card.
    ASSERT_GT(fixture.view->cardRect(0).top() - row.top(), 8);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, row.top() + 3));
    EXPECT_EQ(fixture.taps, QList<int> {2});

    // Return acts on the current row, so the list needs both the focus and a current index. Row 1
    // is added after row 2, in the order of use.
    fixture.list()->setFocus();
    fixture.list()->setCurrentIndex(fixture.list()->model()->index(1, 0));
    QTest::keyClick(fixture.list(), Qt::Key_Return);
    EXPECT_EQ(fixture.taps, (QList<int> {2, 1}));
}

TEST(ListView, AHeaderTakesTheTapsItClaims)
{
    // The header claims its right-most 40 pixels, as a button painted there would.
    QList<QPair<int, QPointF>> headerTaps;
    QList<int> taps;
    QorListViewInputs inputs;
    inputs.columnsCallback = [] { return listColumns(); };
    inputs.itemCount = [] { return 3; };
    inputs.valueText = [](int, const QString &) { return u"x"_s; };
    inputs.headerBuilder = [&headerTaps](int row) {
        HeaderShape shape;
        shape.height = [](qreal) { return 30.0; };
        shape.paint = [](QPainter &, const QRectF &, const AppTheme &) {};
        // Returning false hands the tap on to the card. With a header 340 wide, x from 300 up is
        // claimed and x = 299 is not.
        shape.tap = [&headerTaps, row](const QPointF &at, const QSizeF &size) {
            if (at.x() < size.width() - 40)
                return false;
            headerTaps.append({row, at});
            return true;
        };
        return shape;
    };
    inputs.tap = [&taps](int row) -> QCoro::Task<> {
        taps.append(row);
        co_return;
    };
    QorListView view(inputs);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget *viewport = view.listView()->viewport();

    const QRectF header = view.headerRect(1);
    // Fixes the header's height and that it lies inside the card, as the click positions and the
    // expected y of 15 rest on both.
    ASSERT_EQ(header.height(), 30);
    ASSERT_TRUE(QRectF(view.cardRect(1)).contains(header));
    // Ten pixels from the right edge lies within the claimed 40. The y that arrives is about 15,
    // half the header's height, so the position is relative to the header and not to the viewport.
    QTest::mouseClick(
        viewport, Qt::LeftButton, {}, QPoint(int(header.right()) - 10, int(header.center().y())));
    ASSERT_EQ(headerTaps.size(), 1);
    EXPECT_EQ(headerTaps[0].first, 1);
    EXPECT_NEAR(headerTaps[0].second.y(), 15, 1);
    EXPECT_TRUE(taps.isEmpty());

    // Elsewhere in the header, and below it, the card's tap runs.
    QTest::mouseClick(
        viewport, Qt::LeftButton, {}, QPoint(int(header.left()) + 10, int(header.center().y())));
    // Six pixels above the bottom edge of the card, well below its header, where the card alone
    // can answer.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, view.cardRect(2).bottomLeft() + QPoint(20, -6));
    EXPECT_EQ(taps, (QList<int> {1, 2}));
    EXPECT_EQ(headerTaps.size(), 1);
}

TEST(ListView, PaintsAPainterHeaderOnlyForTheRowsOnScreen)
{
    // The set is sorted, so *rbegin() below is the highest row that was painted.
    std::set<int> painted;
    QorListViewInputs inputs;
    inputs.columnsCallback = [] { return listColumns(); };
    inputs.itemCount = [] { return 10'000; };
    inputs.valueText = [](int, const QString &) { return u"x"_s; };
    // One group for the whole list leaves a caption on row 0 alone, so rows 2 and 3 differ in
    // nothing but their header: 60 - 20 = 40.
    inputs.groupCaption = [](int) { return u"One group"_s; };
    inputs.headerBuilder = [&painted](int row) {
        HeaderShape shape;
        shape.height = [row](qreal) { return row % 2 ? 60.0 : 20.0; };
        shape.paint
            = [&painted, row](QPainter &painter, const QRectF &rect, const AppTheme &theme) {
                  painted.insert(row);
                  painter.fillRect(rect, theme.colorScheme.primary);
              };
        return shape;
    };
    QorListView view(inputs);
    view.resize(400, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PageContentRowView *list = view.listView();
    list->viewport()->repaint();

    ASSERT_FALSE(painted.empty());
    // One row past the last whole one is allowed, because a row cut off by the lower edge is
    // painted too.
    EXPECT_LE(*painted.rbegin(), list->lastFullyVisibleRow() + 1);
    // The header's own height is laid out: odd rows are 40 pixels taller than even ones.
    EXPECT_EQ(list->rowHeight(3) - list->rowHeight(2), 40);
}

TEST(ListView, MeasuresItsRowsAgainWhenTheThemeChanges)
{
    QWidget host;
    // The theme is attached to the host and not to the list, so the change further down has to
    // reach the list from an ancestor.
    auto *active = Scope::of(&host)->own(std::make_unique<ActiveTheme>(defaultTheme()));
    auto *layout = new QVBoxLayout(&host);
    QorListViewInputs inputs;
    inputs.columnsCallback = [] { return listColumns(); };
    inputs.itemCount = [] { return 50; };
    inputs.valueText = [](int, const QString &) { return u"x"_s; };
    // Groups of five: row 1 repeats the caption of row 0, so its height contains no caption.
    inputs.groupCaption = [](int row) { return QString::number(row / 5); };
    auto *view = new QorListView(inputs);
    layout->addWidget(view);
    host.resize(400, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    PageContentRowView *list = view->listView();
    const int before = list->rowHeight(1);

    // Works on a copy, so the default theme stays as it was. The loop takes addresses in order to
    // write the doubled sizes back into that copy.
    AppTheme larger = *defaultTheme();
    for (TextStyle *style : {&larger.textTheme.bodyMedium, &larger.textTheme.displayMedium,
             &larger.textTheme.titleMedium})
        *style = style->withPixelSize(style->font.pixelSize() * 2);
    // No events are processed between this and the check, so the old height must already be out of
    // use when rowHeight() is asked.
    active->setTheme(std::make_shared<const AppTheme>(larger));
    EXPECT_GT(list->rowHeight(1), before);
}

// Stops at the first pixel that isn't exactly the background, so even a faint text edge counts.
// The bounds are inclusive, and a band of height 0 has its bottom above its top, so it gives
// false.
bool hasInk(const QImage &image, const QRect &band, const QColor &background)
{
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (image.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

TEST(ListView, PaintsTheCaptionAboveTheFirstCardOfItsGroup)
{
    ListFixture fixture({u"First group"_s, u"First group"_s, u"Second group"_s}, {420, 600});
    PageContentRowView *list = fixture.list();
    const AppTheme &theme = currentTheme(list);
    // A theme may leave the scaffold colour unset, which makes it an invalid QColor; the canvas
    // colour then takes its place.
    const QColor background = theme.scaffoldBackgroundColor.isValid()
        ? theme.scaffoldBackgroundColor
        : theme.canvasColor;
    // If the two colours were equal, the pixel checks could not tell a card from the space around
    // it.
    ASSERT_NE(background, theme.cardColor);

    const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    // At ratio 1 a widget coordinate is also an image pixel. At ratio 2 the point (8, 50) would
    // lie at pixel (16, 100), and the lookups below would miss.
    ASSERT_EQ(ratio, 1.0);
    for (int row = 0; row < 3; ++row) {
        const QRect rowRect = list->visualRect(list->model()->index(row, 0));
        const QRect card = fixture.view->cardRect(row);
        ASSERT_TRUE(rowRect.contains(card)) << row;
        // Inside the card's padding, clear of any text: the theme's card colour.
        EXPECT_EQ(image.pixelColor(card.left() + 8, card.center().y()), theme.cardColor) << row;
        // Between the top of the row and its card: the caption's ink, or nothing at all.
        const QRect band(
            rowRect.left(), rowRect.top(), rowRect.width(), card.top() - rowRect.top() - 1);
        // Rows 0 and 2 start a group and must show ink; row 1 repeats its caption and must not.
        // The band ends one pixel short of the card, so the card's own edge isn't taken for ink.
        EXPECT_EQ(band.height() > 0 && hasInk(image, band, background), row != 1) << row;
    }
}

} // namespace
