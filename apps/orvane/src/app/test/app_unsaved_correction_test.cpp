// A correction not yet saved on the viewer's comparison, through the widgets, against the
// stand-in: every way out of it asks the question closing the window asks (save, discard,
// cancel). Cancel stays with the edits, discard drops them and goes on, save stores them on the
// server and goes on. And a comparison whose shipment could not be loaded offers no validation
// of it, only a retry.

#include "app_test_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using namespace app_test;

QWidget *shownPage(QWidget *screen, const char *className)
{
    return screen ? visibleChild<QWidget>(screen, className, &inViewport) : nullptr;
}

// The ways out of the comparison a user has, each as the user takes it.
struct WayOut
{
    const char *name;
    // Where the way leads once the comparison is left: the candidates, or the groups.
    const char *leadsTo;
};

class AppUnsavedCorrectionTest : public AppTest, public ::testing::WithParamInterface<WayOut>
{
protected:
    // Seeds the own location's shipment, signs in, maps the workbook and opens the first group
    // beside its shipment.
    void openComparison();
    [[nodiscard]] QWidget *comparison() const
    {
        return shownPage(screen(), "TransactionDiffViewerPage");
    }
    [[nodiscard]] QWidget *screen() const { return shownOnTopPage(view(), "IngestedDataListView"); }
    // Presses the action of that label in the column that offers `columnMark`, unfolding the
    // column when the action is not its main one.
    void pressAction(const QString &columnMark, const QString &label);
    void pressShipmentAction(const QString &label)
    {
        pressAction(u"ShipmentActionButton"_s, label);
    }
    // Corrects the shipment's number: "Correct", then the number typed anew.
    void correctNumber(const QString &number);
    // The number field as the comparison shows it while correcting.
    [[nodiscard]] QLineEdit *numberField() const;
    // The number the comparison shows, whatever its mode; empty while it shows none.
    [[nodiscard]] QString shownNumber() const;
    // Takes the way out of the comparison.
    void takeWayOut(const WayOut &way);
    // From where the way led, back to the group's comparison.
    void reopen();
    [[nodiscard]] std::string storedNumber() const { return storedNumberAt(_shipmentPath); }

    QTemporaryDir _files;
    std::string _shipmentPath;
    std::string _shipmentId;
};

void AppUnsavedCorrectionTest::openComparison()
{
    const QStringList seeded = seedOwnLocationShipments(
        nlohmann::ordered_json::array({lineOf("itm-pallet-rotterdam", 12)}));
    ASSERT_EQ(seeded.size(), 1);
    _shipmentId = seeded.constFirst().toStdString();
    _shipmentPath = "/locations/loc-harbor-rotterdam/shipments/" + _shipmentId;
    ASSERT_EQ(storedNumber(), seededNumber);

    startSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(_files.isValid());
    static_cast<void>(openMapped(_files.filePath(u"own.xlsx"_s), ownLocationRows));
    ASSERT_FALSE(HasFatalFailure());

    QAbstractButton *generate = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (generate = actionButton(screen(), u"generateTransactions"_s)) != nullptr; },
        waitLimitMs));
    click(generate);
    reopen();
}

void AppUnsavedCorrectionTest::pressAction(const QString &columnMark, const QString &label)
{
    app_test::pressAction(screen(), columnMark, label);
}

QLineEdit *AppUnsavedCorrectionTest::numberField() const
{
    QWidget *page = comparison();
    return page ? visibleChild<QLineEdit>(page, "QLineEdit",
               [](QLineEdit *field) { return field->text().startsWith(u"OWN-IN"_s); })
                : nullptr;
}

QString AppUnsavedCorrectionTest::shownNumber() const
{
    QWidget *page = comparison();
    // Fields and the kit's painted labels alike carry what they show as their "text".
    QWidget *shown = page ? visibleChild<QWidget>(page, "QWidget",
                         [](QWidget *widget) {
                             return widget->property("text").toString().startsWith(u"OWN-IN"_s);
                         })
                          : nullptr;
    return shown ? shown->property("text").toString() : QString();
}

void AppUnsavedCorrectionTest::correctNumber(const QString &number)
{
    pressShipmentAction(u"ShipmentActionButtonCorrect"_s);
    ASSERT_FALSE(HasFatalFailure());
    retypeNumber(
        view(), [this] { return numberField(); }, number);
}

void AppUnsavedCorrectionTest::takeWayOut(const WayOut &way)
{
    const std::string name = way.name;
    QWidget *page = comparison();
    ASSERT_NE(page, nullptr);
    if (name == "backKey") {
        // The window's shortcuts answer in the active window, as the user's is.
        view()->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view()->window()));
        QWidget *focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : page, QKeySequence(QKeySequence::Back));
    } else if (name == "mouseBackButton") {
        // Pressed over the comparison; the press goes to the screen, which outlives the page
        // that the press may take away.
        QWidget *list = screen();
        QTest::mouseClick(list, Qt::BackButton, {}, page->mapTo(list, page->rect().center()));
    } else if (name == "barBackArrow") {
        auto *back = visibleChild<QAbstractButton>(screen(), "QToolButton",
            [](QAbstractButton *button) { return button->toolTip() == u"Back"_s; });
        ASSERT_NE(back, nullptr) << "no back arrow in the bar";
        click(back);
    } else if (name == "validate") {
        pressAction(u"validateTransaction"_s, u"validateTransaction"_s);
    } else if (name == "anotherCandidate") {
        pressAction(u"validateTransaction"_s, u"matchTransactions"_s);
    } else {
        FAIL() << "no way out named " << name;
    }
}

void AppUnsavedCorrectionTest::reopen()
{
    // The candidates, whose one row is the shipment, or the groups, whose first is the group.
    QAbstractItemView *rows = nullptr;
    bool isCandidates = false;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *list = screen();
            if (!list)
                return false;
            if (QWidget *candidates = shownPage(list, "TransactionValidationPage")) {
                rows = visibleChild<QAbstractItemView>(candidates, "QAbstractItemView");
                isCandidates = true;
                // Its action shows once the slide to it has settled.
                return rows && rows->model() && rows->model()->rowCount() == 1
                    && actionButton(list, u"generateTransactions"_s) != nullptr;
            }
            QWidget *groups = shownPage(list, "MappedTransactionListPage");
            rows = groups ? visibleChild<QAbstractItemView>(groups, "QAbstractItemView") : nullptr;
            isCandidates = false;
            return rows && rows->model() && rows->model()->rowCount() >= 2
                && actionButton(list, u"mapFields"_s) != nullptr;
        },
        waitLimitMs))
        << "neither the candidates nor the groups show";
    const QRect row = rows->visualRect(rows->model()->index(0, 0));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNumber() == u"OWN-IN-0"_s; }, waitLimitMs))
        << "the " << (isCandidates ? "candidate" : "group")
        << " did not open the comparison of the server's shipment";
}

TEST_P(AppUnsavedCorrectionTest, EveryWayOutOfAnUnsavedCorrectionAsksFirst)
{
    const WayOut way = GetParam();
    openComparison();
    ASSERT_FALSE(HasFatalFailure());

    // Cancel: the correction stays as typed, and the server has nothing of it.
    correctNumber(u"OWN-IN-KEPT"_s);
    ASSERT_FALSE(HasFatalFailure());
    {
        QuestionAnswerer answerer(QMessageBox::Cancel);
        takeWayOut(way);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.wasAsked(); }, waitLimitMs))
            << way.name << " left the correction without asking; the comparison "
            << (comparison() ? "still shows" : "is gone") << ", focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        EXPECT_TRUE(answerer.question().contains(u"not saved"_s))
            << answerer.question().toStdString();
    }
    ASSERT_NE(numberField(), nullptr) << "the comparison went on a cancel";
    EXPECT_EQ(numberField()->text(), u"OWN-IN-KEPT"_s);
    EXPECT_FALSE(numberField()->isReadOnly());
    EXPECT_EQ(storedNumber(), seededNumber);

    // Discard: the way goes on, and the server still has its own number.
    {
        QuestionAnswerer answerer(QMessageBox::Discard);
        takeWayOut(way);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.wasAsked(); }, waitLimitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() == nullptr; }, waitLimitMs))
        << "the comparison stayed after a discard";
    EXPECT_EQ(storedNumber(), seededNumber);

    // Save: the server holds the correction, then the way goes on.
    reopen();
    ASSERT_FALSE(HasFatalFailure());
    correctNumber(u"OWN-IN-SAVED"_s);
    ASSERT_FALSE(HasFatalFailure());
    {
        QuestionAnswerer answerer(QMessageBox::Save);
        takeWayOut(way);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.wasAsked(); }, waitLimitMs));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() == nullptr; }, waitLimitMs))
        << "the comparison stayed after a save";
    EXPECT_EQ(storedNumber(), "OWN-IN-SAVED");
    // It went where the way leads.
    const char *expected = way.leadsTo;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shownPage(screen(), expected) != nullptr; }, waitLimitMs))
        << way.name << " did not lead to " << expected;
}

INSTANTIATE_TEST_SUITE_P(Ways, AppUnsavedCorrectionTest,
    ::testing::Values(WayOut {"backKey", "TransactionValidationPage"},
        WayOut {"mouseBackButton", "TransactionValidationPage"},
        WayOut {"barBackArrow", "TransactionValidationPage"},
        WayOut {"validate", "MappedTransactionListPage"},
        WayOut {"anotherCandidate", "TransactionValidationPage"}),
    [](const ::testing::TestParamInfo<WayOut> &info) { return std::string(info.param.name); });

class AppFailedComparisonTest : public AppUnsavedCorrectionTest
{
};

// An uploaded group's comparison loads the server's shipment by its id; when the server fails
// that load, the page says so and offers to load it again, and nothing offers to validate a
// shipment nobody could see. Once loaded again, the validation is back.
TEST_F(AppFailedComparisonTest, AShipmentThatCouldNotBeLoadedIsNotOfferedForValidation)
{
    openComparison();
    ASSERT_FALSE(HasFatalFailure());
    pressAction(u"validateTransaction"_s, u"validateTransaction"_s);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shownPage(screen(), "MappedTransactionListPage") != nullptr; }, waitLimitMs));

    ASSERT_TRUE(
        service().setNextFailure({{"status", 500}, {"path", _shipmentPath}, {"count", 100}}));
    QAbstractItemView *rows = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QWidget *groups = shownPage(screen(), "MappedTransactionListPage");
            rows = groups ? visibleChild<QAbstractItemView>(groups, "QAbstractItemView") : nullptr;
            return rows && rows->model() && rows->model()->rowCount() >= 2
                && actionButton(screen(), u"mapFields"_s) != nullptr;
        },
        waitLimitMs));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
        rows->visualRect(rows->model()->index(0, 0)).center());
    const auto failureShown = [&] {
        QWidget *page = comparison();
        return page && visibleChild<QWidget>(page, "QLabel", [](QWidget *label) {
            return label->property("text").toString() == u"oops something went wrong"_s;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(failureShown, waitLimitMs))
        << "the failed load of the shipment did not show";

    // What is left to do: choose another shipment; the page's retry.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return actionButton(screen(), u"matchTransactions"_s) != nullptr; }, waitLimitMs))
        << "the comparison offers no other choice";
    EXPECT_EQ(actionButton(screen(), u"validateTransaction"_s), nullptr)
        << "the shipment that could not be loaded is offered for validation";
    auto *unfold = visibleChild<QAbstractButton>(
        screen(), "RotatingIconButton", [](QAbstractButton *button) { return inViewport(button); });
    if (unfold) {
        click(unfold);
        EXPECT_FALSE(QTest::qWaitFor(
            [&] { return actionButton(screen(), u"validateTransaction"_s) != nullptr; }, 500));
    }
    QAbstractButton *retry = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            retry = visibleChild<QAbstractButton>(comparison(), "QPushButton",
                [](QAbstractButton *button) { return button->text() == u"Try again"_s; });
            return retry != nullptr;
        },
        waitLimitMs))
        << "the failure offers no retry";

    // The server answers again: the retry loads the shipment, which may be validated.
    ASSERT_TRUE(service().clearFailure());
    click(retry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNumber() == u"OWN-IN-0"_s; }, waitLimitMs))
        << "the retry did not load the shipment";
    EXPECT_FALSE(failureShown());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return actionButton(screen(), u"validateTransaction"_s) != nullptr; }, waitLimitMs))
        << "the loaded shipment is not offered for validation";
}

} // namespace
