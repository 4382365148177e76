/*
 * Exercises SearchableDropdown over small item models: opening, filtering, choosing a row and
 * placing the popup. Popup and filter model are null until the first opening, so the tests open
 * the dropdown before they use its search box or list. From then on a filter proxy stands between
 * the caller's model and the list: the rows read from the list are filtered ones, while activated
 * carries a row of the caller's model.
 */
#include <qor_inputs/searchable_dropdown.h>
#include <qor_test_support/printers.h>

#include <QAbstractItemModelTester>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/// Rows "Alpha", "beta", "Gamma" and one whose search text differs from what it shows.
std::unique_ptr<QStandardItemModel> sampleModel()
{
    auto model = std::make_unique<QStandardItemModel>();
    for (const QString &text : {u"Alpha"_s, u"beta"_s, u"Gamma"_s})
        model->appendRow(new QStandardItem(text));
    auto *aliased = new QStandardItem(u"Source 4"_s);
    aliased->setData(u"warehouse"_s, SearchableDropdown::searchTextRole);
    model->appendRow(aliased);
    return model;
}

// Reads through the list's own model, so the result holds the display texts left after filtering,
// in list order.
QStringList shownRows(const SearchableDropdown &dropdown)
{
    QStringList rows;
    const QAbstractItemModel *shown = dropdown.listView()->model();
    for (int row = 0; row < shown->rowCount(); ++row)
        rows << shown->index(row, 0).data().toString();
    return rows;
}

} // namespace

TEST(SearchableDropdown, MakesNoPopupUntilOpenedAndSharesTheCallersModel)
{
    // Declared before the dropdown, which uses this very model and not a copy, so that it is
    // destroyed after it.
    auto model = sampleModel();
    SearchableDropdown dropdown;
    dropdown.setModel(model.get());
    dropdown.setSearchHint(u"Start typing"_s);
    dropdown.show();
    EXPECT_EQ(dropdown.popup(), nullptr);
    EXPECT_EQ(dropdown.filterModel(), nullptr);

    QTest::mouseClick(&dropdown, Qt::LeftButton);
    ASSERT_NE(dropdown.popup(), nullptr);
    EXPECT_TRUE(dropdown.isPopupVisible());
    EXPECT_EQ(dropdown.filterModel()->sourceModel(), model.get());
    // Checks the proxy at once and again whenever it signals a change; in Fatal mode a breach of
    // the model rules aborts the run.
    QAbstractItemModelTester tester(
        dropdown.filterModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(dropdown.listView()->uniformItemSizes());
    EXPECT_EQ(dropdown.searchEdit()->placeholderText(), u"Start typing"_s);
}

TEST(SearchableDropdown, FiltersCaseInsensitivelyOnTheSearchTextWhereARowHasOne)
{
    auto model = sampleModel();
    SearchableDropdown dropdown;
    dropdown.setModel(model.get());
    dropdown.show();
    dropdown.showPopup();

    struct Case
    {
        QString search;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {u""_s, {u"Alpha"_s, u"beta"_s, u"Gamma"_s, u"Source 4"_s}},
        {u"A"_s, {u"Alpha"_s, u"beta"_s, u"Gamma"_s, u"Source 4"_s}}, // "warehouse" has an a
        {u"BET"_s, {u"beta"_s}},
        {u"mm"_s, {u"Gamma"_s}},
        {u"source"_s, {}}, // the search text hides the display text
        {u"HOUSE"_s, {u"Source 4"_s}},
    };
    // One open popup serves all the cases, so each search replaces the last; "HOUSE" after
    // "source" also shows that rows return once a search had matched nothing.
    for (const Case &c : cases) {
        dropdown.searchEdit()->setText(c.search);
        EXPECT_EQ(shownRows(dropdown), c.rows) << c.search.toStdString();
    }
}

TEST(SearchableDropdown, ChoosingAFilteredRowEmitsItsSourceRowAndCloses)
{
    auto model = sampleModel();
    SearchableDropdown dropdown;
    dropdown.setModel(model.get());
    dropdown.show();
    QSignalSpy spy(&dropdown, &SearchableDropdown::activated);

    dropdown.showPopup();
    dropdown.searchEdit()->setText(u"gam"_s);
    QTest::keyClick(dropdown.searchEdit(), Qt::Key_Return);
    ASSERT_EQ(spy.count(), 1);
    // Gamma is row 0 of the filtered list but row 2 of the caller's model, and the signal must
    // carry the latter.
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 2);
    EXPECT_FALSE(dropdown.isPopupVisible());

    // Opening again starts from an empty search; a click chooses too.
    dropdown.showPopup();
    EXPECT_EQ(dropdown.searchEdit()->text(), QString());
    dropdown.searchEdit()->setText(u"e"_s); // beta, warehouse
    QListView *list = dropdown.listView();
    // Row 1 of the filtered list is "Source 4", found through "warehouse"; in the caller's model
    // it is row 3. visualRect() uses viewport coordinates, hence the click on the viewport.
    const QRect second = list->visualRect(list->model()->index(1, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 3);
}

TEST(SearchableDropdown, DoesNotOpenWhenNotEditable)
{
    auto model = sampleModel();
    SearchableDropdown dropdown;
    dropdown.setModel(model.get());
    dropdown.setCurrentText(u"beta"_s);
    dropdown.setEditable(false);
    dropdown.show();

    // Tries both ways of opening, the click and the direct call; neither may even create the
    // popup.
    QTest::mouseClick(&dropdown, Qt::LeftButton);
    dropdown.showPopup();
    EXPECT_FALSE(dropdown.isPopupVisible());
    EXPECT_EQ(dropdown.popup(), nullptr);
    EXPECT_EQ(dropdown.currentText(), u"beta"_s);

    // Made read-only while open, it closes.
    dropdown.setEditable(true);
    dropdown.showPopup();
    EXPECT_TRUE(dropdown.isPopupVisible());
    dropdown.setEditable(false);
    EXPECT_FALSE(dropdown.isPopupVisible());
}

TEST(SearchableDropdown, ThePopupShrinksToTheRowsItShowsButNeverBelowOneRow)
{
    QStandardItemModel model;
    for (int row = 0; row < 40; ++row)
        model.appendRow(new QStandardItem(u"Row %1"_s.arg(row)));
    SearchableDropdown dropdown;
    dropdown.setModel(&model);
    dropdown.show();
    dropdown.showPopup();
    QFrame *popup = dropdown.popup();
    const int full = popup->height();
    const int rowHeight = dropdown.listView()->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    auto heightFor = [&](const QString &search) {
        dropdown.searchEdit()->setText(search);
        // Lets pending layout and resize events run before the height is read.
        QCoreApplication::processEvents();
        return popup->height();
    };
    const int four = heightFor(u"9"_s); // 9, 19, 29, 39
    const int one = heightFor(u"Row 12"_s);
    const int none = heightFor(u"nothing"_s);
    // Search box and frame add the same height to both popups and cancel out, leaving the
    // difference between four rows and one.
    EXPECT_EQ(four - one, 3 * rowHeight);
    EXPECT_GE(dropdown.listView()->height(), rowHeight);
    EXPECT_EQ(none, one) << "one blank row when nothing matches";
    EXPECT_LT(four, full);
    // Clearing the search must bring back the full height, so shrinking is not one-way.
    EXPECT_EQ(heightFor(QString()), full);
}

TEST(SearchableDropdown, ThePopupStaysInsideItsWindowNearTheWindowsFoot)
{
    QStandardItemModel model;
    for (int row = 0; row < 40; ++row)
        model.appendRow(new QStandardItem(u"Row %1"_s.arg(row)));
    QWidget window;
    window.setGeometry(20, 20, 500, 400);
    auto *dropdown = new SearchableDropdown(&window);
    dropdown->setModel(&model);
    // With its top at 230 in a window 400 high, the field has less than 170 pixels below it,
    // little room for 40 rows.
    dropdown->setGeometry(10, 230, 300, dropdown->sizeHint().height());
    window.show();
    // The checks compare global positions, and the window system may still move the window until
    // it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect inside = window.geometry();

    dropdown->showPopup();
    QFrame *popup = dropdown->popup();
    EXPECT_TRUE(inside.contains(popup->geometry()))
        << "popup " << popup->geometry().y() << "+" << popup->height() << " in a window ending at "
        << inside.bottom();
    // However tight the space, the list must keep room for one whole row.
    EXPECT_GE(dropdown->listView()->height(), dropdown->listView()->sizeHintForRow(0));

    // A few rows fit below the field, where the popup belongs.
    dropdown->searchEdit()->setText(u"Row 12"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inside.contains(popup->geometry()));
    // Maps the field's lower edge to global coordinates, as the popup's own position is global; a
    // smaller y would mean that it covers the field or opens above it.
    EXPECT_GE(popup->y(), dropdown->mapToGlobal(QPoint(0, dropdown->height())).y());
    dropdown->hidePopup();
}
