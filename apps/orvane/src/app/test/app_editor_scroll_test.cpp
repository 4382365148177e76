// The shipment editor on the comparison page, correcting, through the widgets: its column keeps
// still while the user clicks and tabs from field to field in view, so that the next click
// lands where the user aims.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

class AppEditorScrollTest : public AppTest
{
protected:
    // From the start to the first group's comparison, its shipment being corrected.
    void correctTheFirstGroup();
    [[nodiscard]] QWidget *comparison() const
    {
        return shownOnTopPage(view(), "TransactionDiffViewerPage");
    }

    QTemporaryDir _files;
};

void AppEditorScrollTest::correctTheFirstGroup()
{
    static_cast<void>(tapFirstOwnGroup(
        nlohmann::ordered_json::array(
            {lineOf("itm-pallet-rotterdam", 12), lineOf("itm-crate-rotterdam", 30)}),
        _files, u"scroll.xlsx"_s));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() != nullptr; }, waitLimitMs))
        << "the group did not open beside the server's shipment";

    // "correct", in the column of the shipment's own actions (unfolded when it is not the
    // column's main one).
    app_test::pressShipmentAction(comparison(), u"ShipmentActionButtonCorrect"_s);
}

// The editor column that scrolls: the main column, whose elements are more than its height.
QScrollArea *scrollingColumn(const QWidget *page)
{
    for (QWidget *editor : page->findChildren<QWidget *>()) {
        if (!editor->inherits("qor_editors::QorEditorElement") || !editor->isVisible())
            continue;
        auto *area = editor->findChild<QScrollArea *>();
        if (area && area->verticalScrollBar()->maximum() > 100)
            return area;
    }
    return nullptr;
}

// The part of the column's content in view.
QRect shownPart(const QScrollArea *area)
{
    return QRect(QPoint(0, area->verticalScrollBar()->value()), area->viewport()->size());
}

QRect inContent(const QScrollArea *area, const QWidget *field)
{
    return QRect(field->mapTo(area->widget(), QPoint(0, 0)), field->size());
}

// The fields that take typing and lie wholly in view, top to bottom.
QList<QLineEdit *> fieldsInView(const QScrollArea *area)
{
    QList<QLineEdit *> fields;
    for (QLineEdit *field : area->widget()->findChildren<QLineEdit *>()) {
        if (field->isVisible() && !field->isReadOnly() && field->isEnabled()
            && (field->focusPolicy() & Qt::ClickFocus)
            && shownPart(area).contains(inContent(area, field)))
            fields.append(field);
    }
    std::sort(fields.begin(), fields.end(), [area](QLineEdit *a, QLineEdit *b) {
        return inContent(area, a).top() < inContent(area, b).top();
    });
    return fields;
}

// A click into each field in view, whichever element holds it, and Tab from there: the column
// stays where it is (it scrolled the clicked field's element to its top, 120 to 310 px). Tab to
// a field out of view brings that field just into view, no further.
TEST_F(AppEditorScrollTest, TheColumnStaysStillWhileFieldsInViewTakeTheFocus)
{
    correctTheFirstGroup();
    ASSERT_FALSE(HasFatalFailure());
    QScrollArea *column = nullptr;
    QList<QLineEdit *> fields;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            column = comparison() ? scrollingColumn(comparison()) : nullptr;
            fields = column ? fieldsInView(column) : QList<QLineEdit *>();
            return fields.size() >= 2;
        },
        waitLimitMs))
        << "no editor column with fields to type in that scrolls";
    view()->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view()->window()));
    QScrollBar *bar = column->verticalScrollBar();
    const int still = bar->value();
    const auto moved = [&] { return QTest::qWaitFor([&] { return bar->value() != still; }, 500); };

    // From the lowest field up, so that each click is into another element than the last.
    for (auto field = fields.crbegin(); field != fields.crend(); ++field) {
        tap(*field);
        ASSERT_TRUE((*field)->hasFocus())
            << (*field)->text().toStdString() << " / focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        if (moved()) {
            // How far, once the column's scroll has come to rest.
            int last = bar->value();
            QElapsedTimer unchanged;
            unchanged.start();
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    if (std::exchange(last, bar->value()) != bar->value())
                        unchanged.restart();
                    return unchanged.elapsed() > 100;
                },
                2000));
            ADD_FAILURE() << "a click into a field " << inContent(column, *field).top() - still
                          << " px down the view moved the column by " << bar->value() - still
                          << " px";
        }
        bar->setValue(still);
    }

    // Tab on from the top field through the fields in view; then on until a field out of view.
    tap(fields.constFirst());
    bool leftTheView = false;
    for (int step = 0; step < 40 && !leftTheView; ++step) {
        const int before = bar->value();
        QWidget *from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, Qt::Key_Tab);
        QWidget *to = QApplication::focusWidget();
        if (!to || to == from || !column->widget()->isAncestorOf(to))
            break;
        const QRect place = inContent(column, to);
        const QRect shownBefore(QPoint(0, before), column->viewport()->size());
        if (shownBefore.contains(place)) {
            EXPECT_EQ(bar->value(), before) << "Tab to a field in view moved the column";
            continue;
        }
        // Out of view below (Tab goes down): its bottom at the bottom edge.
        leftTheView = true;
        EXPECT_EQ(
            bar->value(), std::min(place.top(), place.bottom() + 1 - column->viewport()->height()))
            << "Tab to a field out of view moved the column by " << bar->value() - before;
    }
    EXPECT_TRUE(leftTheView) << "Tab never reached a field out of view";
}

} // namespace
