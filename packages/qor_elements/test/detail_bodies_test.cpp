/*
 * Exercises the date, select and text bodies, the options model and the header field as real
 * widgets, driving them mostly with simulated clicks and keys and reading back what they show.
 * Date ranges and list heights are checked from tables of cases. The select tests share a fixture
 * that builds inputs, opens the list and taps a row; its options carry their index in the
 * identifier, so an expected row can be named directly. Opening is animated, so those tests wait
 * in the event loop before they touch a row.
 */
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_elements/detail_body_date.h>
#include <qor_elements/detail_body_select.h>
#include <qor_elements/detail_body_text.h>
#include <qor_elements/detail_options_model.h>
#include <qor_elements/header_field.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_test_support/printers.h>
#include <qor_themes/app_theme.h>
#include <view_framework/animated_height_box.h>

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sixty-four bits are needed: 400 days already come to 34,560,000,000,000 microseconds.
constexpr qint64 dayMicros = 86'400'000'000LL;

// Keeps the event loop running so that animations and deferred work advance, and returns as soon
// as the condition holds. False means that five seconds went by.
bool waitUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 5000);
}

// Builds new objects on each call, even for equal texts. The model test depends on that to tell an
// unchanged list from a replaced one.
std::vector<DataValue> makeOptions(int count)
{
    std::vector<DataValue> options;
    options.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        options.emplace_back(u"id-%1"_s.arg(i), u"Option %1"_s.arg(i), u"option %1"_s.arg(i), false);
    return options;
}

QDate dayOf(const DateTime &value)
{
    // The conversion comes before the time is dropped, because the same instant can fall on
    // different days in UTC and locally.
    const DateTime local = value.toLocal();
    return {local.year(), local.month(), local.day()};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Date body

struct DatesCase
{
    // Becomes the last part of the test name, so it is limited to letters, digits and underscores
    // and has to be unique in the table.
    const char *name;
    // Counted from the test's fixed present, negative for the past.
    qint64 selectedOffsetDays;
    qint64 firstOffsetDays; // from now
    qint64 lastOffsetDays;
};

class SelectableDatesCases : public ::testing::TestWithParam<DatesCase>
{
};

TEST_P(SelectableDatesCases, AYearEitherSideWidenedToTheSelection)
{
    const DatesCase &c = GetParam();
    // A fixed present keeps the expected limits independent of the day the test runs.
    const DateTime now = DateTime::local(2024, 6, 15, 12, 30);
    const DateTime selected = now.addMicroseconds(c.selectedOffsetDays * dayMicros);
    const SelectableDates dates = selectableDates(selected, now);
    // Both sides are compared as instants, and the offsets are multiples of 24 hours rather than
    // calendar steps.
    EXPECT_EQ(dates.first.microsecondsSinceEpoch(),
        now.addMicroseconds(c.firstOffsetDays * dayMicros).microsecondsSinceEpoch());
    EXPECT_EQ(dates.last.microsecondsSinceEpoch(),
        now.addMicroseconds(c.lastOffsetDays * dayMicros).microsecondsSinceEpoch());
    // Equal instants could still be held as UTC, which the comparisons above would not notice.
    EXPECT_FALSE(dates.first.isUtc());
    EXPECT_FALSE(dates.last.isUtc());
}

// A selection exactly on a limit leaves the range alone. Beyond it, one end moves to a day past
// the selection: -400 gives a first day of -401 while the last stays at 365, and 500 gives 501
// while the first stays at -365.
INSTANTIATE_TEST_SUITE_P(Dates, SelectableDatesCases,
    ::testing::Values(DatesCase {"today", 0, -365, 365}, DatesCase {"onTheFirstDay", -365, -365, 365},
        DatesCase {"onTheLastDay", 365, -365, 365},
        DatesCase {"moreThanAYearAgo", -400, -401, 365},
        DatesCase {"moreThanAYearAhead", 500, -365, 501}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DetailBodyDate, ThePickerSpansTheRangeAndReportsThePickedDay)
{
    CustomExpansionController controller;
    // More than a year back, so the minimum has to follow the selection instead of today.
    const DateTime longAgo = DateTime::now().addMicroseconds(-400 * dayMicros);
    std::vector<DateTime> picked;
    DetailBodyDate body(&controller, std::make_unique<QLabel>(u"Date"_s),
        std::make_unique<QLabel>(u"formatted"_s), longAgo, true,
        [&picked](const DateTime &day) { picked.push_back(day); });

    QCalendarWidget *picker = body.picker();
    EXPECT_EQ(picker->minimumDate(), dayOf(longAgo).addDays(-1));
    EXPECT_EQ(picker->maximumDate(), dayOf(DateTime::now()).addDays(365));
    EXPECT_EQ(picker->selectedDate(), dayOf(longAgo));
    EXPECT_EQ(picker->palette().color(QPalette::Highlight), currentTheme(&body).primaryColor);
    EXPECT_EQ(body.field()->bodyHeight(), 300);
    EXPECT_FALSE(body.field()->showDivider());

    const QDate day = dayOf(longAgo).addDays(3);
    // Emits the calendar's signal directly, which avoids having to find the cell of that day on
    // screen.
    Q_EMIT picker->clicked(day);
    ASSERT_EQ(picked.size(), 1u);
    // The reported value is local midnight of the picked day, without the time of day of the
    // earlier selection.
    EXPECT_EQ(picked.front(), DateTime::local(day.year(), day.month(), day.day()));

    // A new selection a year and a half ahead moves the last day instead.
    const DateTime ahead = DateTime::now().addMicroseconds(540 * dayMicros);
    body.setSelectedDate(ahead);
    EXPECT_EQ(picker->maximumDate(), dayOf(ahead).addDays(1));
    // The minimum returns to a year before today, so the widening for the old selection is not
    // carried over.
    EXPECT_EQ(picker->minimumDate(), dayOf(DateTime::now()).addDays(-365));
}

TEST(DetailBodyDate, NotEditableCannotBeOpenedByATap)
{
    CustomExpansionController controller;
    DetailBodyDate body(&controller, std::make_unique<QLabel>(u"Date"_s),
        std::make_unique<QLabel>(u"formatted"_s), DateTime::now(), false, {});
    body.show();
    EXPECT_FALSE(body.field()->isFieldEnabled());
    EXPECT_FALSE(body.field()->showArrow());
    // The click goes to the header itself, so the test covers the path a user takes and not just
    // the flags above.
    QTest::mouseClick(body.field()->header(), Qt::LeftButton);
    EXPECT_FALSE(controller.isExpanded());

    // The same click on the same widget now opens it, which shows that the first one failed for
    // want of editability and not because it missed.
    body.setEditable(true);
    QTest::mouseClick(body.field()->header(), Qt::LeftButton);
    EXPECT_TRUE(controller.isExpanded());
}

// ---------------------------------------------------------------------------------------------
// Select body

struct HeightCase
{
    int options;
    // Expected pixels for that number of options.
    int height;
};

class SelectBodyHeights : public ::testing::TestWithParam<HeightCase>
{
};

TEST_P(SelectBodyHeights, FiftyPixelsAnOptionUpToFourHundred)
{
    DetailBodySelectInputs inputs;
    inputs.options = makeOptions(GetParam().options);
    DetailBodySelect body(inputs);
    // The static calculation and the height the field really receives are checked separately, so
    // they cannot drift apart unnoticed.
    EXPECT_EQ(DetailBodySelect::bodyHeightFor(GetParam().options), GetParam().height);
    EXPECT_EQ(body.field()->bodyHeight(), GetParam().height);
}

// Eight options reach the limit exactly, 8 x 50 = 400; twelve would need 600 and are held at 400.
// No options means no height.
INSTANTIATE_TEST_SUITE_P(Counts, SelectBodyHeights,
    ::testing::Values(HeightCase {0, 0}, HeightCase {3, 150}, HeightCase {8, 400},
        HeightCase {12, 400}, HeightCase {10'000, 400}),
    [](const auto &info) { return std::to_string(info.param.options) + "_options"; });

class DetailBodySelectTest : public ::testing::Test
{
protected:
    // The second option is the selected one, so count must be at least 2, as at() throws
    // otherwise. With the default of 3 there is an unselected row on either side.
    DetailBodySelectInputs inputs(int count = 3)
    {
        DetailBodySelectInputs in;
        in.caption = u"Colour"_s;
        in.options = makeOptions(count);
        in.selected = in.options.at(1);
        return in;
    }

    /// Opens the list and waits until it has its full height.
    static void open(DetailBodySelect &body)
    {
        // This toggles, so the body has to be closed beforehand; it also has to be shown, or the
        // list does not become visible and the wait fails. A failed assertion leaves just this
        // helper, not the calling test.
        body.controller()->toggleExpansion();
        ASSERT_TRUE(waitUntil([&body] {
            return body.optionsView()->isVisible()
                && body.field()->bodyBox()->height() == int(body.field()->bodyHeight());
        }));
    }

    static void tapRow(DetailBodySelect &body, int row)
    {
        QListView *list = body.optionsView();
        // visualRect() is in viewport coordinates, so the click is sent to the viewport and not to
        // the list. The row has to be within the visible part.
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(DetailBodySelectTest, ShowsTheSelectedValueAndMarksItsOption)
{
    DetailBodySelect body(inputs());
    ASSERT_NE(body.captionView(), nullptr);
    EXPECT_EQ(body.captionView()->text(), u"Colour"_s);
    EXPECT_EQ(body.valueView()->text(), u"Option 1"_s);
    EXPECT_EQ(body.valueView()->maxLines(), 5);
    EXPECT_EQ(body.optionsModel()->rowCount(), 3);
    EXPECT_TRUE(body.optionsModel()->index(1).data(DetailOptionsModel::IsSelectedRole).toBool());
    EXPECT_FALSE(body.optionsModel()->index(0).data(DetailOptionsModel::IsSelectedRole).toBool());
    EXPECT_TRUE(body.field()->showDivider());
    EXPECT_TRUE(body.field()->showArrow());

    // Bold makes the value heavier than the plain style; no caption drops the caption view;
    // no selection shows an empty value.
    const int plainWeight = body.valueView()->font().weight();
    DetailBodySelectInputs next = inputs();
    next.bold = true;
    next.caption.clear();
    next.selected = DataValue::empty();
    body.setInputs(next);
    EXPECT_GT(body.valueView()->font().weight(), plainWeight);
    EXPECT_EQ(body.captionView(), nullptr);
    EXPECT_EQ(body.valueView()->text(), QString());
    EXPECT_FALSE(body.optionsModel()->index(1).data(DetailOptionsModel::IsSelectedRole).toBool());
}

TEST_F(DetailBodySelectTest, NotEditableShowsTheValueButNeitherOpensNorShowsAnArrow)
{
    DetailBodySelectInputs in = inputs();
    in.editable = false;
    DetailBodySelect body(in);
    body.show();
    EXPECT_EQ(body.valueView()->text(), u"Option 1"_s);
    EXPECT_FALSE(body.field()->showArrow());
    QWidget *arrow = body.field()->arrow();
    // Either way of not showing an arrow is accepted: none created, or one that is hidden.
    EXPECT_TRUE(arrow == nullptr || !arrow->isVisible());
    QTest::mouseClick(body.field()->header(), Qt::LeftButton);
    EXPECT_FALSE(body.controller()->isExpanded());
}

TEST_F(DetailBodySelectTest, WithoutACallbackATapChangesNothing)
{
    // inputs() sets no callback, so there is nobody to take the choice. The tap must then leave
    // the list open and both the mark and the shown text on option 1.
    DetailBodySelect body(inputs());
    body.resize(300, 600);
    body.show();
    open(body);
    tapRow(body, 2);
    EXPECT_TRUE(body.controller()->isExpanded());
    EXPECT_EQ(body.optionsModel()->selectedIdentifier(), u"id-1"_s);
    EXPECT_EQ(body.valueView()->text(), u"Option 1"_s);
}

TEST_F(DetailBodySelectTest, ATapClosesTheListFirstAndThenHandsOverTheOption)
{
    QStringList events;
    DetailBodySelectInputs in = inputs();
    // The callback is stored in the inputs before the body exists, so it reaches the body through
    // a pointer filled in right after construction.
    DetailBodySelect *bodyPointer = nullptr;
    in.onOptionChosen = [&](const DataValue &option) {
        events << u"chosen %1 open=%2"_s.arg(option.identifier())
                      .arg(bodyPointer->controller()->isExpanded());
    };
    DetailBodySelect body(in);
    bodyPointer = &body;
    body.resize(300, 600);
    body.show();
    open(body);
    // Connected after open(), so the change caused by opening is not recorded.
    QObject::connect(body.controller(), &ChangeNotifier::changed, &body,
        [&] { events << u"changed open=%1"_s.arg(body.controller()->isExpanded()); });

    tapRow(body, 2);
    // The list compares order as well as content: one change to closed, then the option, with the
    // controller already closed when the callback runs.
    EXPECT_EQ(events, (QStringList {u"changed open=0"_s, u"chosen id-2 open=0"_s}));
}

TEST_F(DetailBodySelectTest, ManyOptionsScrollInsideTheOpenList)
{
    DetailBodySelect body(inputs(12));
    body.resize(300, 800);
    body.show();
    open(body);
    // Twelve rows of 50 need 600 pixels, so the box stops at 400 and the rest has to be reachable
    // by scrolling. The rows must keep their height and not shrink to fit.
    EXPECT_EQ(body.field()->bodyBox()->height(), 400);
    EXPECT_GT(body.optionsView()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(body.optionsView()->visualRect(body.optionsModel()->index(0)).height(), 50);
}

TEST_F(DetailBodySelectTest, TheBodyEndsTheControllerItMade)
{
    // A QPointer becomes null when its object is destroyed, so it can be read after the block has
    // ended the body.
    QPointer<CustomExpansionController> controller;
    {
        DetailBodySelect body(inputs());
        controller = body.controller();
    }
    EXPECT_TRUE(controller.isNull());
}

TEST(DetailOptionsModel, KeepsToTheItemModelRules)
{
    DetailOptionsModel model;
    // Attached before the first change, the tester watches each signal the model sends and aborts
    // the run at the first broken rule.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<DataValue> options = makeOptions(5);
    model.setOptions(options);
    model.setSelectedIdentifier(u"id-3"_s);
    EXPECT_EQ(model.index(3).data().toString(), u"Option 3"_s);
    EXPECT_TRUE(model.index(3).data(DetailOptionsModel::IsSelectedRole).toBool());
    EXPECT_EQ(model.option(4).identifier(), u"id-4"_s);
    // One past the last row yields an empty value instead of reading outside the list.
    EXPECT_TRUE(model.option(5).isEmpty());

    QStringList changedRows;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
        [&](const QModelIndex &from, const QModelIndex &to) {
            changedRows << u"%1-%2"_s.arg(from.row()).arg(to.row());
        });
    model.setSelectedIdentifier(u"id-0"_s);
    // Moving the mark from row 3 to row 0 reports two single rows, the lower one first, and not
    // the whole span from 0 to 3.
    EXPECT_EQ(changedRows, (QStringList {u"0-0"_s, u"3-3"_s}));

    // The same objects again keep the model; new ones reset it.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setOptions(options);
    EXPECT_EQ(resets.count(), 0);
    model.setOptions(makeOptions(2));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    model.setOptions({});
    EXPECT_EQ(model.rowCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Text body and headers

TEST(DetailBodyText, DigitsOnlyOffersNumbersAndRefusesTheRest)
{
    // Declared before the body, so it is destroyed after it.
    TextEditingController controller;
    DetailBodyTextInputs inputs;
    inputs.label = u"Quantity"_s;
    inputs.valueText = u"0"_s;
    inputs.controller = &controller;
    inputs.editable = true;
    inputs.digitsOnly = true;
    DetailBodyText body(inputs);

    QLineEdit *box = body.textField()->lineEdit();
    EXPECT_TRUE(box->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    // The letter and the point are dropped one by one while the digits around them are kept,
    // giving 425.
    QTest::keyClicks(box, u"4x2.5"_s);
    EXPECT_EQ(controller.text(), u"425"_s);
    EXPECT_EQ(body.textField()->hintText(), u"0"_s);
    EXPECT_TRUE(body.textField()->inputs().dense);

    // Lifting the restriction must reuse the line edit: the typed text stays and the next letter
    // lands behind it, giving 425a.
    inputs.digitsOnly = false;
    body.setInputs(inputs);
    QTest::keyClicks(box, u"a"_s);
    EXPECT_EQ(controller.text(), u"425a"_s);
    EXPECT_EQ(body.textField()->lineEdit(), box);
}

TEST(DetailBodyText, ReadOnlyShowsTheValueAndTheViewBelow)
{
    DetailBodyTextInputs inputs;
    inputs.valueText = u"Pallet 7"_s;
    DetailBodyText body(inputs);
    body.setViewBelow(std::make_unique<QLabel>(u"checked"_s));
    body.show();
    EXPECT_EQ(body.textField()->valueView()->text(), u"Pallet 7"_s);
    // The line edit exists in read-only mode as well, but hidden. Visibility has a meaning here
    // just because the body was shown.
    EXPECT_FALSE(body.textField()->lineEdit()->isVisible());
    ASSERT_NE(body.viewBelow(), nullptr);
    EXPECT_TRUE(body.viewBelow()->isVisible());
    EXPECT_GT(body.viewBelow()->y(), body.textField()->y());
}

TEST(HeaderField, TextAtTheStartAndAReplaceableTrailingView)
{
    HeaderField header(u"Items"_s, std::make_unique<QLabel>(u"+"_s));
    header.resize(400, 40);
    header.show();
    // Follows the view after ownership has gone to the header.
    QPointer<QWidget> first = header.trailing();
    ASSERT_FALSE(first.isNull());
    EXPECT_GT(first->x(), header.label()->x());
    EXPECT_EQ(header.label()->font(), currentTheme(&header).textTheme.titleMedium.font);
    EXPECT_EQ(header.label()->x(), 15);
    EXPECT_EQ(header.label()->y(), 15);

    header.setTrailing(nullptr);
    // Null straight after the call, without the event loop running, so the old view is deleted at
    // once and not later.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(header.trailing(), nullptr);
}
