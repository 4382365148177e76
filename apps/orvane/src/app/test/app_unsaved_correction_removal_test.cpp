// A correction not yet saved on the viewer's comparison, while the navigator would take the
// whole ingested-data screen away: the bar's settings button, then "map" on the column mapping,
// brings a new screen in place of the one that holds the correction. That removal asks the
// question every other way out asks (save, discard, cancel), through the widgets, against the
// stand-in.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

// Drives one shipment through three removals of its screen. The helpers look the widgets up anew
// through screen() rather than keep them, because each removal that goes through leaves a
// different screen. A failed ASSERT in a helper ends only that helper, so the test checks
// HasFatalFailure() after the calls.
class AppUnsavedCorrectionRemovalTest : public AppTest
{
protected:
    void openComparison();
    // On a screen just opened: the groups built, the first one opened beside its shipment.
    void openGroup();
    void correctNumber(const QString &number);
    // The bar's settings button, then "map" on the column mapping it opens.
    void mapAgain();
    [[nodiscard]] QWidget *screen() const { return shownOnTopPage(view(), "IngestedDataListView"); }
    // Null while the comparison is out of the viewport or another page, such as the column
    // mapping, covers the screen.
    [[nodiscard]] QWidget *comparison(QWidget *list) const
    {
        return list ? visibleChild<QWidget>(list, "TransactionDiffViewerPage", &inViewport)
                    : nullptr;
    }
    // The field is recognised by its text, so a number typed in this test has to begin with
    // "OWN-IN"; with another beginning the field would no longer be found.
    [[nodiscard]] QLineEdit *numberField(QWidget *list) const
    {
        QWidget *page = comparison(list);
        return page ? visibleChild<QLineEdit>(page, "QLineEdit",
                   [](QLineEdit *field) { return field->text().startsWith(u"OWN-IN"_s); })
                    : nullptr;
    }
    [[nodiscard]] std::string storedNumber() const { return storedNumberAt(_shipmentPath); }

    QTemporaryDir _files;
    // Set by openComparison(); storedNumber() has no shipment to read before that.
    std::string _shipmentPath;
};

void AppUnsavedCorrectionRemovalTest::openComparison()
{
    // Seeded before the sign-in, so the shipment is on the service when the application first
    // loads its data. Its line counts 12, where the workbook's first row counts 10.
    const QStringList seeded = seedOwnLocationShipments(
        nlohmann::ordered_json::array({lineOf("itm-pallet-rotterdam", 12)}));
    ASSERT_EQ(seeded.size(), 1);
    _shipmentPath
        = "/locations/loc-harbor-rotterdam/shipments/" + seeded.constFirst().toStdString();
    ASSERT_EQ(storedNumber(), seededNumber);

    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    // The returned screen is dropped because screen() finds it again; a failure on the way shows
    // in HasFatalFailure().
    static_cast<void>(openIngested(_files.filePath(u"own.xlsx"_s), ownLocationRows));
    ASSERT_FALSE(HasFatalFailure());
    openGroup();
}

void AppUnsavedCorrectionRemovalTest::openGroup()
{
    // openIngested() does not wait for the values to be mapped, and neither does the "map" that
    // brings a later screen, so the wait is here for both.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return screen() && labelTexts(screen()).contains(u"Mapped transactions"_s); },
        waitLimitMs))
        << "the file did not open on its mapped ingested data";
    QAbstractButton *generate = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (generate = actionButton(screen(), u"generateTransactions"_s)) != nullptr; },
        waitLimitMs));
    click(generate);
    QAbstractItemView *rows = nullptr;
    // Both rows of ownLocationRows make a group, hence at least 2. The view is looked up again on
    // every poll, so the pointer left in rows comes from the poll that succeeded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *list = screen();
            QWidget *groups = list
                ? visibleChild<QWidget>(list, "MappedTransactionListPage", &inViewport)
                : nullptr;
            rows = groups ? visibleChild<QAbstractItemView>(groups, "QAbstractItemView") : nullptr;
            return rows && rows->model() && rows->model()->rowCount() >= 2
                && actionButton(list, u"mapFields"_s) != nullptr;
        },
        waitLimitMs))
        << "the groups do not show";
    // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view itself.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
        rows->visualRect(rows->model()->index(0, 0)).center());
    // Waits for the exact seeded number, so this helper works only while the server still holds
    // it: after the cancel and the discard, but no longer after the save.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *page = comparison(screen());
            return page && visibleChild<QWidget>(page, "QWidget", [](QWidget *widget) {
                return widget->property("text").toString() == u"OWN-IN-0"_s;
            });
        },
        waitLimitMs))
        << "the group did not open beside the server's shipment";
}

void AppUnsavedCorrectionRemovalTest::correctNumber(const QString &number)
{
    // The shipment's column, unfolded when "Correct" is not its main action.
    const auto column = [&]() -> QWidget * {
        QWidget *list = screen();
        for (QWidget *candidate : list ? list->findChildren<QWidget *>() : QList<QWidget *>()) {
            if (candidate->inherits("QorActionButtonsColumn") && candidate->isVisible()
                && visibleChild<QAbstractButton>(
                    candidate, "QorActionButton", [](QAbstractButton *button) {
                        return button->text().startsWith(u"ShipmentActionButton"_s);
                    }))
                return candidate;
        }
        return nullptr;
    };
    QWidget *found = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (found = column()) != nullptr; }, waitLimitMs))
        << "no column offers the shipment's actions";
    QAbstractButton *correct = nullptr;
    const auto offered = [&] {
        return (correct = actionButton(found, u"ShipmentActionButtonCorrect"_s)) != nullptr;
    };
    // A short wait first, since the action may be the column's main one and need no unfolding.
    // Only when it has not come within a second is the column unfolded, and the full wait follows.
    if (!QTest::qWaitFor(offered, 1000)) {
        auto *unfold = visibleChild<QAbstractButton>(found, "RotatingIconButton");
        ASSERT_NE(unfold, nullptr) << "no way to unfold the actions";
        click(unfold);
    }
    ASSERT_TRUE(QTest::qWaitFor(offered, waitLimitMs)) << "no \"Correct\"";
    // The button can show before it is enabled, and a click on a disabled button does nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return correct->isEnabled(); }, waitLimitMs));
    click(correct);
    // The field is passed as a lookup, not as a pointer, so it can be found again while the
    // comparison changes to its editing state.
    retypeNumber(
        view(), [this] { return numberField(screen()); }, number);
}

void AppUnsavedCorrectionRemovalTest::mapAgain()
{
    // The tool buttons of the bar share one class, so the tooltip picks the right one.
    auto *settingsButton = visibleChild<QAbstractButton>(screen(), "QToolButton",
        [](QAbstractButton *button) { return button->toolTip() == u"Column mapping"_s; });
    ASSERT_NE(settingsButton, nullptr) << "no settings button in the bar";
    click(settingsButton);
    pressMapOnColumnMapping(view());
}

TEST_F(AppUnsavedCorrectionRemovalTest, MapFromTheSettingsButtonAsksBeforeItReplacesTheScreen)
{
    openComparison();
    ASSERT_FALSE(HasFatalFailure());

    // Cancel: the screen stays under the column mapping with the correction as typed.
    correctNumber(u"OWN-IN-KEPT"_s);
    ASSERT_FALSE(HasFatalFailure());
    // A QPointer turns null when its widget is destroyed, which is how the test later tells a kept
    // screen from a removed one.
    QPointer<QWidget> first = screen();
    {
        // Made before mapAgain(), because the question may come while the press on "map" is still
        // being handled. The block ends its life, so the next question meets only its own
        // answerer.
        QuestionAnswerer answerer(QMessageBox::Cancel);
        mapAgain();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.wasAsked(); }, waitLimitMs))
            << "\"map\" took the screen away from its unsaved correction without asking; "
            << (first ? "the screen is still there" : "the screen is gone");
        EXPECT_TRUE(answerer.question().contains(u"not saved"_s))
            << answerer.question().toStdString();
    }
    ASSERT_TRUE(first) << "the screen went on a cancel";
    ASSERT_NE(shownOnTopPage(view(), "SettingsView"), nullptr) << "the column mapping went";
    // The back from the column mapping finds the correction where it was left.
    QTest::mouseClick(topPage(view()), Qt::BackButton);
    // Compares the objects, not just the class: a rebuilt screen with the same contents would not
    // pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() == first.data(); }, waitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return numberField(first) != nullptr; }, waitLimitMs));
    EXPECT_EQ(numberField(first)->text(), u"OWN-IN-KEPT"_s);
    // Still open to typing, so the cancel kept the correction going and not merely its text.
    EXPECT_FALSE(numberField(first)->isReadOnly());
    EXPECT_EQ(storedNumber(), seededNumber);

    // Discard: a new screen comes, and the server keeps its number.
    {
        QuestionAnswerer answerer(QMessageBox::Discard);
        // Nothing is typed again before this: the correction kept by the cancel, "OWN-IN-KEPT", is
        // the one now discarded.
        mapAgain();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.wasAsked(); }, waitLimitMs));
    }
    // Once the old screen is destroyed first.data() is null, so the check that screen() is not
    // null has to come first; otherwise two nulls or a missing screen could confuse the result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() && screen() != first.data(); }, waitLimitMs))
        << "no new screen after a discard";
    EXPECT_EQ(storedNumber(), seededNumber);

    // Save: the server holds the correction, then the new screen comes.
    openGroup();
    ASSERT_FALSE(HasFatalFailure());
    // Typed on the new screen, whose comparison opened with "OWN-IN-0" again, so nothing of the
    // discarded number is carried over.
    correctNumber(u"OWN-IN-SAVED"_s);
    ASSERT_FALSE(HasFatalFailure());
    QPointer<QWidget> second = screen();
    {
        QuestionAnswerer answerer(QMessageBox::Save);
        mapAgain();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.wasAsked(); }, waitLimitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen() && screen() != second.data(); }, waitLimitMs))
        << "no new screen after a save";
    // Read once, without waiting: the save has to be complete on the server by the time the new
    // screen shows.
    EXPECT_EQ(storedNumber(), "OWN-IN-SAVED");
}

} // namespace
