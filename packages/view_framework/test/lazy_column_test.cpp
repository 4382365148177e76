/*
 * Scrolls, resets and tabs through a LazyColumn of many rows and checks which row widgets exist
 * and where they lie. The column calls a factory for rows near its view and drops those far away,
 * so rowWidget() gives null for a row not made. The fixture supplies 1,000 rows of equal height,
 * and expectRowsAroundTheView() checks the band after a scroll or reset. The focus test builds its
 * own window, because Tab must be able to leave the column for another widget.
 */
#include <view_framework/lazy_column.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An upper limit only: the waits end as soon as their condition holds.
constexpr int columnWaitMs = 5000;
constexpr int rowHeight = 20;

// A row with a layout whose one child sets its height, so a row can grow as an opened editor
// makes it.
class Row : public QWidget
{
public:
    Row(const QString &text, QWidget *parent)
        : QWidget(parent)
    {
        auto *box = new QVBoxLayout(this);
        // Without margins the row's height is exactly its label's, so a test grows a row by
        // changing the label alone.
        box->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(text, this);
        label->setFixedHeight(rowHeight);
        box->addWidget(label);
    }
    QLabel *label = nullptr;
};

class LazyColumnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 1'000; ++i)
            texts << u"row %1"_s.arg(i);
        column = std::make_unique<LazyColumn>();
        column->setFrameShape(QFrame::NoFrame);
        // The factory reads texts when it is called, so after a reset it builds rows from whatever
        // the list holds then.
        column->setRowFactory([this](int row, QWidget *parent) {
            ++made;
            return new Row(texts.at(row), parent);
        });
        column->setRowCount(int(texts.size()));
        column->resize(300, 200);
        column->show();
        // The geometry checks need the real viewport size, which is settled once the window is on
        // screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(column.get()));
    }

    // The cast holds because the fixture's factory makes nothing but Row, and a null for an unmade
    // row stays null.
    Row *row(int index) const { return static_cast<Row *>(column->rowWidget(index)); }
    int viewHeight() const { return column->viewport()->height(); }
    // Every made row inside the band the column keeps around the view, rows in order and
    // touching, and the rows in view all made.
    void expectRowsAroundTheView() const
    {
        const std::vector<int> rows = column->madeRows();
        ASSERT_FALSE(rows.empty());
        // A generous upper bound: for a view of 200 px it is 6 * 200 / 20 + 2 = 62 rows out of
        // 1,000.
        EXPECT_LE(int(rows.size()), 6 * viewHeight() / rowHeight + 2);
        for (size_t i = 1; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i], rows[i - 1] + 1);
            // QRect::bottom() is the last pixel inside the rectangle, hence the + 1 to reach the
            // next row's top.
            EXPECT_EQ(row(rows[i])->y(), row(rows[i - 1])->geometry().bottom() + 1);
        }
        // Dividing by rowHeight finds the right row only while all rows above have that height, so
        // do not call this helper after growing one.
        const int firstInView = column->verticalScrollBar()->value() / rowHeight;
        for (int i = firstInView; i < std::min(firstInView + viewHeight() / rowHeight, 1'000); ++i)
            EXPECT_NE(row(i), nullptr) << "row " << i << " is in view";
    }

    QStringList texts;
    int made = 0;
    std::unique_ptr<LazyColumn> column;
};

TEST_F(LazyColumnTest, MakesOnlyTheRowsNearTheViewAndScrollsOverAllOfThem)
{
    expectRowsAroundTheView();
    EXPECT_EQ(row(999), nullptr);
    EXPECT_EQ(row(0)->geometry(), QRect(0, 0, column->viewport()->width(), rowHeight));
    // Rows not made count with the first row's height.
    EXPECT_EQ(column->verticalScrollBar()->maximum(), 1'000 * rowHeight - viewHeight());
}

TEST_F(LazyColumnTest, ScrollingMakesTheRowsComingIntoViewAndDropsFarOnes)
{
    // A QPointer turns null when its widget is deleted, which shows that the row was really
    // dropped and not just hidden.
    const QPointer<Row> first = row(0);
    column->verticalScrollBar()->setValue(column->verticalScrollBar()->maximum());
    expectRowsAroundTheView();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(row(999), nullptr);
    // At the end of the scroll range the last row's lower edge meets the view's.
    EXPECT_EQ(row(999)->geometry().bottom() + 1, viewHeight());
    EXPECT_EQ(row(999)->label->text(), u"row 999"_s);

    // A scroll of a screen keeps the rows just passed; a row far off comes when asked for.
    const QPointer<Row> last = row(999);
    column->verticalScrollBar()->setValue(column->verticalScrollBar()->value() - viewHeight());
    EXPECT_FALSE(last.isNull());
    column->ensureVisible(500);
    ASSERT_NE(row(500), nullptr);
    EXPECT_GE(row(500)->y(), 0);
    EXPECT_LE(row(500)->geometry().bottom(), viewHeight() - 1);
    // Row 999 is now almost 500 rows away, far outside the band.
    EXPECT_TRUE(last.isNull());
    expectRowsAroundTheView();
}

TEST_F(LazyColumnTest, ARowThatGrowsPushesTheRowsBelow)
{
    const int maximum = column->verticalScrollBar()->maximum();
    row(1)->label->setFixedHeight(3 * rowHeight);
    // The new height reaches the column through posted layout events, so the test has to wait. Row
    // 2 then starts below 20 + 60 = 80 px, which is 4 * rowHeight.
    ASSERT_TRUE(QTest::qWaitFor([this] { return row(2)->y() == 4 * rowHeight; }, columnWaitMs));
    EXPECT_EQ(row(1)->height(), 3 * rowHeight);
    EXPECT_EQ(column->verticalScrollBar()->maximum(), maximum + 2 * rowHeight);

    // A row above the view that grows leaves the rows in view where they are.
    column->ensureVisible(40);
    int inView = 40;
    // Walks up to the topmost row that starts inside the view. The row before it may still show
    // its lower part, so the one two above is taken as fully out of view.
    while (row(inView - 1)->y() >= 0)
        --inView;
    const int yInView = row(inView)->y();
    const int above = inView - 2;
    ASSERT_LT(row(above)->geometry().bottom(), 0);
    row(above)->label->setFixedHeight(2 * rowHeight);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return row(above)->height() == 2 * rowHeight; }, columnWaitMs));
    // The growth adds 20 px above the view, and the row in view must not move by them.
    EXPECT_EQ(row(inView)->y(), yInView);
}

TEST_F(LazyColumnTest, ResetMakesTheRowsAgainFromNewData)
{
    // Scrolling away first gives the check for a scroll value of 0 something to prove.
    column->ensureVisible(600);
    const QPointer<Row> old = row(600);
    texts.clear();
    for (int i = 0; i < 1'000; ++i)
        texts << u"new %1"_s.arg(i);
    column->reset(int(texts.size()));
    // Checked straight after the call, so the old rows must be gone without a wait for the event
    // loop.
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(column->verticalScrollBar()->value(), 0);
    ASSERT_NE(row(0), nullptr);
    EXPECT_EQ(row(0)->label->text(), u"new 0"_s);
    expectRowsAroundTheView();

    // Fewer rows: those past the end go, the content shrinks to them.
    column->setRowCount(3);
    // Three rows take 60 px, less than the view, so all are made and nothing is left to scroll.
    EXPECT_EQ(column->madeRows(), (std::vector<int> {0, 1, 2}));
    EXPECT_EQ(column->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(column->rowWidget(3), nullptr);
}

TEST(LazyColumnFocus, TabWalksEveryRowIncludingThoseNotYetMadeAndThenLeaves)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *column = new LazyColumn;
    column->setFrameShape(QFrame::NoFrame);
    column->setRowFactory([](int row, QWidget *parent) -> QWidget * {
        auto *edit = new QLineEdit(u"row %1"_s.arg(row), parent);
        edit->setFixedHeight(rowHeight);
        return edit;
    });
    constexpr int rows = 60;
    column->setRowCount(rows);
    // 200 px show 10 of the 60 rows, so Tab has to reach rows that do not exist at the start.
    column->setFixedHeight(200);
    auto *after = new QLineEdit(u"after"_s);
    // Adding them to the layout makes both widgets children of the window, which deletes them.
    layout->addWidget(column);
    layout->addWidget(after);
    window.show();
    // QApplication::focusWidget() is null unless one of the application's windows is active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(column->rowWidget(rows - 1), nullptr) << "the last rows are not made yet";

    column->rowWidget(0)->setFocus(Qt::TabFocusReason);
    for (int i = 1; i < rows; ++i) {
        // The key goes to whichever widget has the focus now, so each step starts from the row the
        // last one reached.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), column->rowWidget(i)) << "Tab to row " << i;
        const QRect shown = column->viewport()->rect();
        EXPECT_TRUE(shown.contains(column->rowWidget(i)->geometry())) << "row " << i << " in view";
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "past the last row the focus leaves";

    // Coming back from outside enters at the last row, not at the first.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), column->rowWidget(rows - 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), column->rowWidget(rows - 2)) << "and back again";
}

} // namespace
