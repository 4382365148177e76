/*
 * Drives a table view through a fixture that stands in for its owner: the view asks callbacks for
 * its columns, row count and cell texts, and reports taps, visible rows and refreshes back through
 * others. The fixture answers from plain members and records what it is told, so a test changes a
 * member, calls refresh() and looks at the result. The tests cover the model's row content, the
 * two places where the empty text can appear, mouse and keyboard input, painted hover colours, and
 * how the table shares a window's height with a text.
 */
#include <qor_elements/page_content_models.h>
#include <qor_elements/page_content_row_view.h>
#include <qor_elements/qor_table_view.h>

#include <qor_test_support/printers.h>
#include <qor_themes/app_theme.h>
#include <view_framework/refresh_shortcut.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The header label is the key in upper case, so a test can tell a label (NAME) from the key that
// is passed to valueText (name).
DisplayContent column(DisplayContentTypes type, const QString &key)
{
    return DisplayContent(type, key.toUpper(), key, true, false, true, 1);
}

// The callbacks capture this, so the fixture has to stay where it was built; its unique_ptr
// members already rule out copying. The view and the tester are declared last and are thus
// destroyed first, the tester before the view whose model it watches, and both before the members
// that the callbacks read.
struct TableFixture
{
    explicit TableFixture(QList<DisplayContent> tableColumns, int rows = 20)
        : columns(std::move(tableColumns))
        , count(rows)
    {
        QorTableViewInputs inputs;
        inputs.visibleItemCallback = [this](int row) { visible.append(row); };
        inputs.refreshCallback = [this]() -> QCoro::Task<> {
            ++refreshes;
            co_return;
        };
        inputs.columnsCallback = [this] { return columns; };
        inputs.emptyText = u"Nothing to show"_s;
        inputs.itemCount = [this] { return count; };
        // Each text names its own cell: key "name" in row 2 gives "name 2", and an empty key in
        // row 3 gives " 3" with the leading space. The key "blank" is the one that yields no text
        // at all.
        inputs.valueText = [this](int row, const QString &key) -> QString {
            keysAsked.append(key);
            if (key == u"blank"_s)
                return QString();
            return key + u' ' + QString::number(row);
        };
        inputs.tap = [this](int row) -> QCoro::Task<> {
            taps.append(row);
            co_return;
        };
        view = std::make_unique<QorTableView>(inputs);
        // Attached before the view is shown, so that model changes from then on are checked as
        // well. In Fatal mode a breach of the item model contract ends the whole test program
        // instead of failing one expectation.
        tester = std::make_unique<QAbstractItemModelTester>(
            view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        view->resize(500, 400);
        view->show();
        // A constructor cannot hold a fatal gtest assertion, so a window that is never exposed is
        // recorded as a failure and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QList<DisplayContent> columns;
    int count;
    QList<int> visible;
    QList<int> taps;
    QStringList keysAsked;
    int refreshes = 0;
    std::unique_ptr<QorTableView> view;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST(TableView, WithoutColumnsShowsTheEmptyTextAndEachRowsEmptyKeyValue)
{
    TableFixture fixture({});
    EXPECT_TRUE(fixture.view->headerShowsEmptyText());
    const TableRowContent &row = fixture.view->model()->content(3);
    EXPECT_TRUE(row.noColumns);
    EXPECT_EQ(row.emptyKeyText, u" 3"_s);
    // The row's text came from a request with an empty key, not from one of the columns.
    EXPECT_TRUE(fixture.keysAsked.contains(QString()));
    EXPECT_EQ(fixture.view->model()->data(fixture.view->model()->index(3, 0), Qt::DisplayRole),
        QVariant(u" 3"_s));
}

TEST(TableView, GivesEveryColumnACellWithItsBareElement)
{
    TableFixture fixture({column(DisplayContentTypes::value, u"name"_s),
        column(DisplayContentTypes::value, u"blank"_s),
        column(DisplayContentTypes::multiLine, u"lines"_s),
        column(DisplayContentTypes::hidden, u"secret"_s),
        column(DisplayContentTypes::status, u"state"_s)});
    EXPECT_FALSE(fixture.view->headerShowsEmptyText());
    EXPECT_EQ(fixture.view->headerLabels(),
        (QStringList {u"NAME"_s, u"BLANK"_s, u"LINES"_s, u"SECRET"_s, u"STATE"_s}));

    const TableRowContent &row = fixture.view->model()->content(2);
    // Fatal, because the lines below index the cells and would read past the end of a shorter
    // list.
    ASSERT_EQ(row.cells.size(), 5);
    EXPECT_EQ(row.cells[0].kind, ElementKind::itemText);
    EXPECT_EQ(row.cells[0].text, u"name 2"_s);
    // An empty value is still an element in a cell.
    EXPECT_EQ(row.cells[1].kind, ElementKind::itemText);
    EXPECT_EQ(row.cells[1].text, QString());
    // A multi-line value shows its lines: a table row has no other place for them.
    EXPECT_EQ(row.cells[2].kind, ElementKind::multiLineText);
    ASSERT_EQ(row.cells[2].lines.size(), 1);
    EXPECT_EQ(row.cells[2].lines[0].at(0).text, u"lines 2"_s);
    // A hidden column keeps its label and its place with an empty cell, so the status cell after
    // it is still at index 4.
    EXPECT_TRUE(row.cells[3].isEmpty());
    EXPECT_EQ(row.cells[4].kind, ElementKind::itemStatus);
}

TEST(TableView, WithColumnsButNoRowsShowsTheEmptyTextInPlaceOfTheRows)
{
    TableFixture fixture({column(DisplayContentTypes::value, u"name"_s)}, 0);
    EXPECT_FALSE(fixture.view->headerShowsEmptyText());
    QLabel *note = fixture.view->emptyNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), u"Nothing to show"_s);

    // The fixture's members are only read through the callbacks, so a new count shows once
    // refresh() has made the view ask again.
    fixture.count = 2;
    fixture.view->refresh();
    EXPECT_FALSE(note->isVisible());

    // Without columns the header says it; the note does not say it twice.
    fixture.columns.clear();
    fixture.count = 0;
    fixture.view->refresh();
    EXPECT_TRUE(fixture.view->headerShowsEmptyText());
    EXPECT_FALSE(note->isVisible());
}

TEST(TableView, AMultiLineCellWithoutLinesIsEmpty)
{
    // "blank" gives a null text, which leaves no line to show, in contrast to the value column
    // above, where the same key still makes an itemText cell.
    TableFixture fixture({column(DisplayContentTypes::multiLine, u"blank"_s)});
    const TableRowContent &row = fixture.view->model()->content(0);
    ASSERT_EQ(row.cells.size(), 1);
    EXPECT_TRUE(row.cells[0].isEmpty());
}

TEST(TableView, TapsARowByClickOrEnterAndHighlightsTheHoveredRow)
{
    TableFixture fixture({column(DisplayContentTypes::value, u"name"_s)});
    PageContentRowView *list = fixture.view->listView();
    // visualRect() is in viewport coordinates, which is why the clicks and moves below go to the
    // viewport and not to the list itself.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(fixture.taps, QList<int> {1});

    list->setFocus();
    // Enter acts on the current row, so row 3 is made current first; the tap list then grows from
    // {1} to {1, 3}.
    list->setCurrentIndex(list->model()->index(3, 0));
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(fixture.taps, (QList<int> {1, 3}));

    QTest::mouseMove(list->viewport(), second.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->hoveredRow() == 1; }));
    const AppTheme &theme = currentTheme(list);
    // With equal colours the comparison of hovered and plain below could not tell the two rows
    // apart.
    ASSERT_NE(theme.highlightColor, theme.cardColor);
    const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor hovered = image.pixelColor(second.left() + 10, second.center().y());
    // One row height further down is row 2, which is neither hovered nor current, the current one
    // being row 3.
    const QColor plain
        = image.pixelColor(second.left() + 10, second.center().y() + second.height());
    EXPECT_NE(hovered, plain);
    EXPECT_EQ(plain, theme.cardColor);
    // A translucent highlight blends with what lies under it, so the exact colour can be expected
    // only when it is opaque.
    if (theme.highlightColor.alpha() == 255) {
        EXPECT_EQ(hovered, theme.highlightColor);
    }

    fixture.view->refreshTrigger()->trigger();
    EXPECT_EQ(fixture.refreshes, 1);
    EXPECT_FALSE(fixture.visible.isEmpty());
}

// The rows scroll, so the table takes the height that is left to it. It passed on the
// height-for-width of its header, and a column layout takes an item's height-for-width as its
// least height too: the table held out for all its rows and the text above it was cut.
TEST(TableView, GivesWayToATextAboveItAndScrollsItsRows)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *text = new QLabel(QStringList(24, u"A field of the card above the table."_s).join(u' '));
    text->setWordWrap(true);
    layout->addWidget(text);
    // Declared after the window on purpose. Adding the table to the layout makes it a child of the
    // window while the fixture still owns it; the fixture is destroyed first and takes the table
    // out of the window. The other way round, the window would delete the table and the fixture
    // would delete it again.
    TableFixture fixture({column(DisplayContentTypes::value, u"name"_s)});
    QorTableView *table = fixture.view.get();
    layout->addWidget(table, 1);
    window.resize(300, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Room for the whole text and the table's least height, not for all of the table's rows.
    const int needed = text->heightForWidth(text->width());
    // These two bounds make the test meaningful: the window can hold the text with the table at
    // its least height, with 30 pixels to spare, but not the text with the table at its preferred
    // height. One of the two has to give way.
    ASSERT_LT(needed + table->minimumSizeHint().height() + 30, window.height());
    ASSERT_GT(needed + table->sizeHint().height(), window.height());

    // Layouts may need several passes of the event loop to settle, so the height is polled for up
    // to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->height() >= needed; }, 2000))
        << "the text is " << text->height() << " high of " << needed;
    // A scroll range above zero shows that the table gave up height and did not merely drop rows.
    EXPECT_GT(table->listView()->verticalScrollBar()->maximum(), 0);
}

} // namespace
