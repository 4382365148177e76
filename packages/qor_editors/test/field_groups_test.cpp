// Checks the grouped editor views: how they pack fields into rows, which fields and cards they
// show, what a choice or picked day writes, and whether a refresh keeps the widgets. The usual
// path is to fill the fake host and the model, place the view in a window that publishes model and
// language, then change the host and call notifyListeners. Views that write notify the model
// themselves, so those tests read the refreshed view straight after the choice. Pointer
// comparisons before and after a refresh prove that widgets were updated in place. The macro has
// to precede the ZXing header, whose text functions depend on it.
#define ZX_USE_UTF8 1

#include <qor_editors/additional_field_selector.h>
#include <qor_editors/core_item_detail.h>
#include <qor_editors/detail_date.h>
#include <qor_editors/detail_qr_code.h>
#include <qor_editors/detail_reference.h>
#include <qor_editors/display_list.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/editor_text_element.h>
#include <qor_editors/field_rows.h>
#include <qor_editors/fixed_fields.h>
#include <qor_editors/fixed_values.h>
#include <qor_editors/notifier.h>
#include <qor_editors/optional_fields.h>
#include <qor_editors/qr_code_view.h>
#include <qor_editors/select_list.h>
#include <qor_editors/select_values.h>
#include <qor_editors_test/fake_editor_host.h>
#include <qor_editors_test/marking_language_model.h>

#include "../src/groups/choice_list_p.h"
#include "../src/groups/group_parts_p.h"
#include "marked_language_test.h"

#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_elements/detail_body_date.h>
#include <qor_elements/detail_body_select.h>
#include <qor_elements/detail_body_text.h>
#include <qor_elements/detail_image.h>
#include <qor_elements/header_field.h>
#include <qor_entities/json.h>
#include <qor_language/qor_language.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/time_zone.h>
#include <qor_themes/app_theme.h>
#include <view_framework/eliding_label.h>
#include <view_framework/scope.h>

#include <ZXing/ReadBarcode.h>

#include <QAbstractItemModelTester>
#include <QCalendarWidget>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

using namespace qor_editors;
using namespace qor_editors::groups_detail;
using namespace Qt::StringLiterals;

namespace {

// --- packing fields into rows ---

struct RowsCase
{
    // The inputs of packFieldRows. With withSpacers off, a short last row reports no gap.
    qsizetype items;
    int columns;
    bool withSpacers;
    // Each row holds the index of its first item, its item count and the number of columns left
    // over. Three items in two columns give {0, 2, 0} and {2, 1, 1}.
    QList<FieldRow> rows;
};

class FieldRowPacking : public ::testing::TestWithParam<RowsCase>
{
};

// Compares whole rows, so a wrong start index fails even when the counts are right.
TEST_P(FieldRowPacking, ClosesRowsAtTheColumnCountOrTheLastItem)
{
    const RowsCase &c = GetParam();
    EXPECT_EQ(packFieldRows(c.items, c.columns, c.withSpacers), c.rows);
}

// Four items in three columns without spacers end in {3, 1, 0}: two columns stay free, yet the gap
// is zero. With spacers, five items in three columns end in {3, 2, 1}.
INSTANTIATE_TEST_SUITE_P(Cases, FieldRowPacking,
    ::testing::Values(RowsCase {3, 2, true, {{0, 2, 0}, {2, 1, 1}}},
        RowsCase {3, 1, true, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}}},
        RowsCase {4, 3, false, {{0, 3, 0}, {3, 1, 0}}},
        RowsCase {5, 3, true, {{0, 3, 0}, {3, 2, 1}}}, RowsCase {0, 2, true, {}},
        // A column count below one still gives one field a row.
        RowsCase {2, 0, true, {{0, 1, 0}, {1, 1, 0}}}),
    [](const auto &info) {
        // The spacer flag is not part of the name, so two cases that differ in that flag alone
        // would clash.
        return std::to_string(info.param.items) + "_items_" + std::to_string(info.param.columns)
            + "_columns";
    });

// --- the views in a window with a model and a language ---

class GroupView : public MarkedLanguageTest
{
protected:
    // The window goes first because its scope holds plain pointers to the model and the language
    // and its views listen to the model. The base fixture, which supplies the language, is torn
    // down last.
    void TearDown() override
    {
        window.reset();
        model.reset();
        MarkedLanguageTest::TearDown();
    }

    /// Puts the view into a window that publishes the model and the language, and shows it.
    template<typename View>
    View *place(std::unique_ptr<View> view)
    {
        // A test that needs element fields set before the view is built makes the model itself;
        // otherwise it is made here.
        if (!model)
            model = host.makeModel();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        // Both are published before the view joins the window, so the view can find them as soon
        // as it has a parent.
        Scope::of(window.get())->publish<QorEditorModel>(model.get());
        Scope::of(window.get())->publish<LanguageModel>(language.get());
        auto *column = new QVBoxLayout(window.get());
        // Adding the widget to the layout makes the window its owner. The returned pointer is
        // therefore valid until the window is reset or replaced by another call to place.
        View *raw = view.release();
        column->addWidget(raw);
        // Without showing the window, isVisible would be false for each child, whatever the view
        // decided.
        window->show();
        return raw;
    }

    // Declared before the model and the window, so it outlives both.
    FakeEditorHost host;
    std::unique_ptr<QorEditorModel> model;
    std::unique_ptr<QWidget> window;
};

// Items per row, without the gap. Three fields in two columns give {2, 1}, and rowSpacers gives
// {0, 1} for the same layout.
QList<qsizetype> rowSizes(QLayout *rows)
{
    QList<qsizetype> sizes;
    for (const RowShape &row : rowShapes(rows))
        sizes.append(row.items.size());
    return sizes;
}

// The gap of each row in columns, where 0 means that none was added.
QList<int> rowSpacers(QLayout *rows)
{
    QList<int> spacers;
    for (const RowShape &row : rowShapes(rows))
        spacers.append(row.spacer);
    return spacers;
}

// Gives null when the widget is not an EditorCard.
EditorCard *cardOf(QWidget *card)
{
    return qobject_cast<EditorCard *>(card);
}

// --- fixed fields ---

TEST_F(GroupView, FixedFieldsPackTheElementsFieldsAndKeepThemAcrossRefreshes)
{
    // The field list must be in the model before the view is built, or the first layout would have
    // no fields to pack.
    model = host.makeModel();
    model->setElementFields(EditorElements::addressInfo,
        {EditFields::name, EditFields::city, EditFields::phone}, false);
    host.setText(EditFields::name, u"Acme"_s);
    auto *view
        = place(std::make_unique<FixedFields>(EditorElements::addressInfo, 2, u"x_"_s, false));

    ASSERT_NE(cardOf(view->card()), nullptr);
    EXPECT_TRUE(cardOf(view->card())->isHeaderHidden());
    // The prefix passed to the view stands between "editor_element." and the element's name, in
    // the title as well as in the field labels.
    EXPECT_EQ(cardOf(view->card())->title(), u"^editor_element.x_addressInfo_details"_s);
    EXPECT_EQ(rowSizes(view->rowsLayout()), (QList<qsizetype> {2, 1}));
    EXPECT_EQ(rowSpacers(view->rowsLayout()), (QList<int> {0, 1}));
    auto *name = qobject_cast<EditorTextElement *>(view->fieldElement(EditFields::name));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->body()->inputs().label, u"^editor_element.x_addressInfo_name"_s);
    EXPECT_EQ(name->shownText(), u"Acme"_s);

    model->notifyListeners();
    // A refresh must update the element and not rebuild it.
    EXPECT_EQ(view->fieldElement(EditFields::name), name);

    // A field that stays keeps its element when the list changes around it.
    model->setElementFields(EditorElements::addressInfo, {EditFields::name});
    model->notifyListeners();
    EXPECT_EQ(view->fieldElement(EditFields::name), name);
    // A field that left the list has no element any more.
    EXPECT_EQ(view->fieldElement(EditFields::city), nullptr);
    EXPECT_EQ(rowSizes(view->rowsLayout()), (QList<qsizetype> {1}));
    // The remaining field still takes one of two columns, so the gap is one.
    EXPECT_EQ(rowSpacers(view->rowsLayout()), (QList<int> {1}));
}

TEST_F(GroupView, FixedFieldsWithoutFieldsSayThereIsNoContent)
{
    // No fields are set for this element, so the label takes the single row that is left.
    auto *view = place(std::make_unique<FixedFields>(EditorElements::details, 1, QString(), true));
    EXPECT_FALSE(cardOf(view->card())->isHeaderHidden());
    EXPECT_EQ(rowSizes(view->rowsLayout()), (QList<qsizetype> {1}));
    EXPECT_TRUE(view->noContentLabel()->isVisible());
    EXPECT_EQ(view->noContentLabel()->text(), u"^editor_element.fixed_fields_no_content"_s);
}

// --- fixed values ---

TEST_F(GroupView, FixedValuesShowTheQuantitiesThreeToARow)
{
    // Four values, one more than a row holds, so that the last row is a short one.
    host.choices[EditFields::quantities]
        = {DataValue(u"a"_s, u"1"_s, u"1"_s, false), DataValue(u"b"_s, u"2"_s, u"2"_s, false),
            DataValue(u"c"_s, u"3"_s, u"3"_s, false), DataValue(u"d"_s, u"4"_s, u"4"_s, false)};
    auto *view = place(std::make_unique<FixedValues>(EditorElements::customValues, u"p_"_s));

    EXPECT_EQ(rowSizes(view->rowsLayout()), (QList<qsizetype> {3, 1}));
    // Unlike fixed fields, the short last row gets no gap.
    EXPECT_EQ(rowSpacers(view->rowsLayout()), (QList<int> {0, 0}));
    ASSERT_EQ(view->bodies().size(), 4);
    // The label key ends in the value's identifier, while the text comes from its display value.
    EXPECT_EQ(view->bodies()[3]->inputs().label, u"^editor_element.p_customValues_d"_s);
    EXPECT_EQ(view->bodies()[3]->inputs().valueText, u"4"_s);
    // These bodies show values and offer no editing.
    EXPECT_FALSE(view->bodies()[3]->inputs().editable);
    // Values of a row stand apart, so their labels and underlines do not run into one.
    QCoreApplication::processEvents();
    const QRect left = view->bodies()[0]->geometry();
    // QRect::right() is the last pixel inside the rectangle, so the extra 1 is taken off to count
    // just the pixels between the two bodies.
    EXPECT_GE(view->bodies()[1]->geometry().left() - left.right() - 1, 20);

    DetailBodyText *first = view->bodies()[0];
    // The new value has the same identifier as the old one, so the body in that place must be kept
    // and given the new text.
    host.choices[EditFields::quantities][0] = DataValue(u"a"_s, u"10"_s, u"10"_s, false);
    model->notifyListeners();
    EXPECT_EQ(view->bodies()[0], first);
    EXPECT_EQ(first->inputs().valueText, u"10"_s);

    // Without quantities the bodies go and one row with the notice takes their place.
    host.choices.clear();
    model->notifyListeners();
    EXPECT_TRUE(view->bodies().isEmpty());
    EXPECT_EQ(view->noContentLabel()->text(), u"^editor_element.p_values_no_content"_s);
    EXPECT_EQ(rowSizes(view->rowsLayout()), (QList<qsizetype> {1}));
}

// --- optional fields ---

struct OptionalCase
{
    // One state of the host and what the view must make of it. A field is shown when it holds
    // text, has history or is being edited; editing as such adds the footer and keeps the card
    // visible even without fields.
    const char *name;
    // Stands for the host editing itemContents, which is not one of the optional fields.
    bool editing;
    std::map<EditFields, QString> texts;
    std::set<EditFields> history;
    std::set<EditFields> editingFields;
    // False means that the card is hidden and the view asks for no height.
    bool cardShown;
    QList<EditFields> shown;
    QList<int> spacers;
};

class OptionalFieldsShown : public GroupView, public ::testing::WithParamInterface<OptionalCase>
{
};

TEST_P(OptionalFieldsShown, ShowsTheFieldsThatAreEditedHaveHistoryOrHoldText)
{
    const OptionalCase &c = GetParam();
    model = host.makeModel();
    // The shown fields keep this order, whichever reason makes them appear.
    const QList<EditFields> optional {
        EditFields::cmrBol, EditFields::note, EditFields::orderNumber};
    model->setTextFields(optional);
    // Each field gets a text, empty where the case names none, so that a missing field and an
    // empty one are not confused.
    for (EditFields field : optional)
        host.setText(field, c.texts.contains(field) ? c.texts.at(field) : QString());
    host.historyFields = c.history;
    // Set before itemContents is inserted, because the assignment replaces the whole set.
    host.editingFields = c.editingFields;
    if (c.editing)
        host.editingFields.insert(EditFields::itemContents);
    auto *view = place(std::make_unique<OptionalFields>(EditorElements::additionalFields, 2));

    EXPECT_EQ(view->card()->isVisible(), c.cardShown);
    EXPECT_EQ(view->shownFields(), c.shown);
    EXPECT_EQ(rowSpacers(view->rowsLayout()), c.spacers);
    // The notice belongs to a visible card without fields; a hidden card must not show it either.
    EXPECT_EQ(view->emptyNotice()->isVisible(), c.cardShown && c.shown.isEmpty());
    EXPECT_EQ(view->footer() != nullptr, c.editing);
    if (c.editing) {
        EXPECT_NE(qobject_cast<AdditionalFieldSelector *>(view->footer()), nullptr);
    }
    // A hidden card must not leave an empty strip in the layout around it.
    EXPECT_EQ(view->sizeHint().height() > 0, c.cardShown);
    for (EditFields field : c.shown) {
        auto *element = qobject_cast<EditorTextElement *>(view->fieldElement(field));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->element(), EditorElements::additionalFields);
        EXPECT_EQ(element->body()->inputs().label,
            u"^editor_element.additionalFields_"_s + enumName(field));
    }
}

// In the third case note is empty but has history and orderNumber holds text, so cmrBol is skipped
// and the other two fill the row without a gap. A single field in two columns leaves a gap of one.
// The last case has a card and a selector but no rows.
INSTANTIATE_TEST_SUITE_P(Cases, OptionalFieldsShown,
    ::testing::Values(OptionalCase {"NothingWhenIdleAndEmpty", false, {}, {}, {}, false, {}, {}},
        OptionalCase {"OneFilledFieldAloneInItsRow", false, {{EditFields::note, u"n"_s}}, {}, {},
            true, {EditFields::note}, {1}},
        OptionalCase {"ShownFieldsAfterHiddenOnes", false, {{EditFields::orderNumber, u"o"_s}},
            {EditFields::note}, {}, true, {EditFields::note, EditFields::orderNumber}, {0}},
        OptionalCase {"EditingShowsTheSelectorAndTheEditedFields", true, {}, {},
            {EditFields::cmrBol}, true, {EditFields::cmrBol}, {1}},
        OptionalCase {"EditingWithoutFieldsSaysSo", true, {}, {}, {}, true, {}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GroupView, OptionalFieldsFollowTheModelInPlace)
{
    model = host.makeModel();
    model->setTextFields({EditFields::note, EditFields::number, EditFields::qord});
    // The handle is kept so that the text can change later without giving the field another
    // controller.
    const TextControllerHandle note = host.setText(EditFields::note, QString());
    host.setText(EditFields::number, u"7"_s);
    // A value of another kind does not count as an optional text.
    host.values[EditFields::qord] = QDate(2024, 1, 1);
    auto *view = place(std::make_unique<OptionalFields>(EditorElements::additionalFields, 2));
    ASSERT_EQ(view->shownFields(), (QList<EditFields> {EditFields::number}));
    QWidget *number = view->fieldElement(EditFields::number);

    note->setText(u"typed"_s);
    model->notifyListeners();
    // The new field appears before the one already shown, as the model orders them, and the
    // existing element moves without being rebuilt.
    EXPECT_EQ(view->shownFields(), (QList<EditFields> {EditFields::note, EditFields::number}));
    EXPECT_EQ(view->fieldElement(EditFields::number), number);
    EXPECT_EQ(rowSizes(view->rowsLayout()), (QList<qsizetype> {2}));

    // Editing begins here; the footer is created by the first refresh and must survive the second.
    host.editingFields.insert(EditFields::itemContents);
    model->notifyListeners();
    QWidget *footer = view->footer();
    ASSERT_NE(footer, nullptr);
    model->notifyListeners();
    EXPECT_EQ(view->footer(), footer);
    EXPECT_EQ(view->fieldElement(EditFields::number), number);

    host.editingFields.clear();
    model->notifyListeners();
    // When editing ends the footer is removed, not merely hidden.
    EXPECT_EQ(view->footer(), nullptr);
}

// --- select values ---

TEST_F(GroupView, SelectValuesShowTheChoiceAndStoreOnlyAnotherOne)
{
    model = host.makeModel();
    model->setElementFields(EditorElements::selectValues,
        {EditFields::itemBalances, EditFields::visibility, EditFields::status});
    // The current value has identifier 0 and an untranslated text; the view turns that text into a
    // language key for display.
    host.values[EditFields::itemBalances] = DataValue(u"0"_s, u"balance"_s, u"balance"_s, false);
    // Makes one field editable, which the checks below compare with visibility, a field that is
    // not.
    host.editingFields = {EditFields::itemBalances};
    auto *view = place(std::make_unique<SelectValues>(EditorElements::selectValues, u"s_"_s));

    EXPECT_EQ(rowSizes(view->rowsLayout()), (QList<qsizetype> {2, 1}));
    // Three fields in two columns, so the last row has a gap of one.
    EXPECT_EQ(rowSpacers(view->rowsLayout()), (QList<int> {0, 1}));
    DetailBodySelect *balances = view->fieldBody(EditFields::itemBalances);
    ASSERT_NE(balances, nullptr);
    const DetailBodySelectInputs &inputs = balances->inputs();
    EXPECT_EQ(inputs.caption, u"^editor_element.s_selectValues_itemBalances"_s);
    EXPECT_EQ(inputs.selected.identifier(), u"0"_s);
    // The key joins prefix, element name, "value" and the raw display value "balance".
    EXPECT_EQ(inputs.selected.displayValue(), u"^editor_element.s_selectValues_value_balance"_s);
    EXPECT_TRUE(inputs.selected.isSelected());
    EXPECT_EQ(inputs.options.size(), 3u);
    EXPECT_TRUE(inputs.editable);
    EXPECT_FALSE(view->fieldBody(EditFields::visibility)->inputs().editable);
    // The host holds no value for visibility, so there is nothing to choose from.
    EXPECT_TRUE(view->fieldBody(EditFields::visibility)->inputs().options.empty());

    QSignalSpy notified(model.get(), &ChangeNotifier::changed);
    // Option 0 is the one already selected, so choosing it must neither write nor notify.
    balances->inputs().onOptionChosen(inputs.options[0]);
    EXPECT_TRUE(host.writes.isEmpty());
    EXPECT_EQ(notified.count(), 0);

    // A copy of the option, kept for the identity check after the view has refreshed.
    const DataValue sale = inputs.options[1];
    balances->inputs().onOptionChosen(sale);
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].field, EditFields::itemBalances);
    EXPECT_TRUE(std::get<DataValue>(host.writes[0].value).isSameObject(sale));
    // The view notifies the model itself, exactly once for one choice.
    EXPECT_EQ(notified.count(), 1);
    EXPECT_EQ(view->fieldBody(EditFields::itemBalances), balances);
    // The host now answers with the written value, so the same body shows identifier 1 as
    // selected.
    EXPECT_EQ(balances->inputs().selected.identifier(), u"1"_s);
}

TEST_F(GroupView, SelectValuesWithoutFieldsSayThereIsNoContent)
{
    // No fields are set for the element, so the view falls back to its notice.
    auto *view = place(std::make_unique<SelectValues>(EditorElements::selectValues, QString()));
    EXPECT_EQ(view->noContentLabel()->text(), u"^editor_element.select_values_no_content"_s);
    EXPECT_TRUE(view->noContentLabel()->isVisible());
}

// --- select list and display list ---

TEST_F(GroupView, SelectListTicksTheSelectedChoicesAndTogglesATappedOne)
{
    host.choices[EditFields::selection] = {DataValue(u"l1"_s, u"Depot"_s, u"depot"_s, true),
        DataValue(u"l2"_s, u"Yard"_s, u"yard"_s, false)};
    auto *view = place(std::make_unique<SelectList>(EditorElements::selectList));
    ChoiceListView *list = view->listView();
    // Stops the test if the model breaks the item model rules, during the refresh after the tap as
    // well.
    QAbstractItemModelTester tester(
        list->choiceModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(cardOf(view->card())->title(), u"locations"_s);
    EXPECT_FALSE(cardOf(view->card())->isHeaderHidden());
    EXPECT_TRUE(list->hasTickBoxes());
    ASSERT_EQ(list->choiceModel()->rowCount(), 2);
    EXPECT_EQ(list->choiceModel()->index(0).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(list->choiceModel()->index(1).data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(list->choiceModel()->index(1).data().toString(), u"Yard"_s);

    QSignalSpy notified(model.get(), &ChangeNotifier::changed);
    // Changed without a notification, so the tick on the second row can appear only if the tap
    // below refreshes the list.
    host.choices[EditFields::selection][1] = DataValue(u"l2"_s, u"Yard"_s, u"yard"_s, true);
    // Sends the view's signal directly, which keeps the test independent of row geometry.
    Q_EMIT list->clicked(list->choiceModel()->index(0));
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(host.writes[0].field, EditFields::selection);
    const auto &written = std::get<DataValue>(host.writes[0].value);
    EXPECT_EQ(written.identifier(), u"l1"_s);
    // The tapped choice was selected, so the written copy has the flag turned from true to false.
    EXPECT_FALSE(written.isSelected());
    EXPECT_EQ(notified.count(), 1);
    // The list refreshed in place with what the host answers now.
    EXPECT_EQ(view->listView(), list);
    EXPECT_EQ(list->choiceModel()->index(1).data(Qt::CheckStateRole), Qt::Checked);
}

TEST_F(GroupView, SelectedChoicesLieOnTheHighlightWithTheirTextInTheBodyColour)
{
    host.choices[EditFields::selection] = {DataValue(u"l1"_s, u"Depot"_s, u"depot"_s, true),
        DataValue(u"l2"_s, u"Yard"_s, u"yard"_s, false)};
    auto *view = place(std::make_unique<SelectList>(EditorElements::selectList));
    ChoiceListView *list = view->listView();
    // Wide enough to leave a strip without text at the right end of both rows.
    list->resize(300, list->height());
    const QImage shot = list->viewport()->grab().toImage();
    const AppTheme &theme = currentTheme(list);
    // Far right of each row: past the text, only the row's background.
    const auto background = [&](int row) {
        // visualRect and the grabbed image both start at the viewport's corner, so the coordinates
        // fit without an offset.
        const QRect rect = list->visualRect(list->choiceModel()->index(row));
        return shot.pixelColor(rect.right() - 2, rect.center().y()).rgb();
    };
    EXPECT_EQ(background(0), theme.highlightColor.rgb());
    EXPECT_NE(background(1), theme.highlightColor.rgb());
    // The selected row's darkest pixel is text as dark as the body text, not the pale tone.
    const QRect first = list->visualRect(list->choiceModel()->index(0));
    // Starts at the lightest grey, and each pixel can only lower it.
    int darkest = 255;
    for (int x = first.left(); x < first.right(); ++x) {
        for (int y = first.top(); y < first.bottom(); ++y)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    }
    // Relative to the highlight, so the check follows the theme: a highlight with grey value 200
    // would need text darker than 100.
    EXPECT_LT(darkest, qGray(theme.highlightColor.rgb()) / 2);
}

TEST_F(GroupView, DisplayListShowsEachFieldsChoicesUnderAnUncapitalisedTitle)
{
    model = host.makeModel();
    model->setElementFields(EditorElements::multiSelectList, {EditFields::gln});
    host.choices[EditFields::gln] = {DataValue(u"g"_s, u"123"_s, u"123"_s, true)};
    auto *view = place(std::make_unique<DisplayList>(EditorElements::multiSelectList, u"k_"_s));

    // No leading ^ here, unlike the field's label below; this is the difference the test's name
    // speaks of.
    EXPECT_EQ(cardOf(view->card())->title(), u"editor_element.k_multiSelectList_title"_s);
    EXPECT_EQ(
        view->fieldLabel(EditFields::gln)->text(), u"^editor_element.k_multiSelectList_gln"_s);
    ChoiceListView *list = view->fieldList(EditFields::gln);
    ASSERT_NE(list, nullptr);
    QAbstractItemModelTester tester(
        list->choiceModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(list->hasTickBoxes());
    // The model still reports the check state although the list draws no tick boxes.
    EXPECT_EQ(list->choiceModel()->index(0).data(Qt::CheckStateRole), Qt::Checked);

    // A display list ignores taps, so nothing may reach the host.
    Q_EMIT list->clicked(list->choiceModel()->index(0));
    EXPECT_TRUE(host.writes.isEmpty());
    // A longer choice list is taken into the existing list widget.
    host.choices[EditFields::gln].append(DataValue(u"h"_s, u"456"_s, u"456"_s, false));
    model->notifyListeners();
    EXPECT_EQ(view->fieldList(EditFields::gln), list);
    EXPECT_EQ(list->choiceModel()->rowCount(), 2);
}

// --- the date ---

class DetailDateInZone : public GroupView, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(DetailDateInZone, ShowsAndPicksTheSameCalendarDay)
{
    // Must be in force before the view is built and stay until the end, because dates are
    // converted both when shown and when picked.
    TimeZoneScope zone(GetParam());
    host.values[EditFields::date] = QDate(2024, 3, 5);
    host.editingFields = {EditFields::date};
    auto *view = place(std::make_unique<DetailDate>(EditorElements::date));

    EXPECT_EQ(view->header()->text(), u"^editor_element.shipment_info"_s);
    EXPECT_EQ(view->valueLabel()->text(), u"05-03-2024"_s);
    DetailBodyDate *body = view->dateBody();
    EXPECT_TRUE(body->isEditable());
    EXPECT_EQ(body->picker()->selectedDate(), QDate(2024, 3, 5));

    // The controller comes from the model, so this is the one that opens and closes the view's
    // pane. It is opened here to make the closing after a pick visible.
    std::shared_ptr<CustomExpansionController> pane
        = model->getPaneController(EditorElements::date);
    pane->setIsExpanded(true);
    // 5 and 31 March lie on either side of the clock change in Los Angeles, so a day computed with
    // a fixed offset could slip.
    Q_EMIT body->picker()->clicked(QDate(2024, 3, 31));
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(std::get<QDate>(host.writes[0].value), QDate(2024, 3, 31));
    EXPECT_FALSE(pane->isExpanded());
    // Refreshed in place with the stored day.
    EXPECT_EQ(view->dateBody(), body);
    EXPECT_EQ(view->valueLabel()->text(), u"31-03-2024"_s);
}

// The zones lie on both sides of UTC and reach from eleven hours behind it to fourteen ahead. A
// conversion that mixes local and UTC days would move the date in at least one of them.
INSTANTIATE_TEST_SUITE_P(Zones, DetailDateInZone,
    ::testing::Values("America/Los_Angeles", "Pacific/Pago_Pago", "Asia/Tokyo",
        "Pacific/Kiritimati", "America/Santiago"),
    qor_test::TextName());

TEST(DetailDateDays, CrossTheBodyBoundaryUnmoved)
{
    // The two ends of the offset range, with UTC between them.
    for (const char *name : {"Pacific/Pago_Pago", "UTC", "Pacific/Kiritimati"}) {
        TimeZoneScope zone(name);
        // Year start, leap day and year end, where a slip of one day also changes the month or the
        // year.
        for (const QDate day : {QDate(2024, 1, 1), QDate(2024, 2, 29), QDate(2024, 12, 31)}) {
            EXPECT_EQ(DetailDate::fromBodyDate(DetailDate::toBodyDate(day)), day) << name;
            // The same instant expressed in UTC must give the same day. Midnight of 1 January in
            // Kiritimati is 10:00 on 31 December in UTC, so reading the date directly from such a
            // value would lose a day.
            EXPECT_EQ(DetailDate::fromBodyDate(DetailDate::toBodyDate(day).toUtc()), day) << name;
        }
    }
}

TEST_F(GroupView, DetailDateWithoutAHostDateOffersToday)
{
    auto *view = place(std::make_unique<DetailDate>(EditorElements::date));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(view->valueLabel()->text(), today.toString(u"dd-MM-yyyy"_s));
    // The date is displayed although the host is not editing the field, but it cannot be changed
    // yet.
    EXPECT_FALSE(view->dateBody()->isEditable());

    host.editingFields = {EditFields::date};
    model->notifyListeners();
    EXPECT_TRUE(view->dateBody()->isEditable());
    // Today is just an offer and has not been written; the pick makes the first write.
    Q_EMIT view->dateBody()->picker()->clicked(today.addDays(1));
    ASSERT_EQ(host.writes.size(), 1);
    EXPECT_EQ(std::get<QDate>(host.writes[0].value), today.addDays(1));
}

TEST_F(GroupView, DetailDateTakesTheModelsNewPaneControllerOnceTheOldIsDisposed)
{
    auto *view = place(std::make_unique<DetailDate>(EditorElements::date));
    DetailBodyDate *body = view->dateBody();
    std::shared_ptr<CustomExpansionController> first
        = model->getPaneController(EditorElements::date);
    // The view uses the model's shared controller and does not make its own.
    EXPECT_EQ(body->field()->controller(), first.get());

    model->notifyListeners();
    EXPECT_EQ(view->dateBody(), body);

    // From here the old controller is unusable, and the next refresh must fetch another one from
    // the model.
    first->dispose();
    model->notifyListeners();
    ASSERT_NE(view->dateBody(), nullptr);
    EXPECT_EQ(view->dateBody()->field()->controller(),
        model->getPaneController(EditorElements::date).get());
    // The test still holds the first controller, so its address cannot be reused and unequal
    // pointers really mean two objects.
    EXPECT_NE(view->dateBody()->field()->controller(), first.get());
}

// --- the reference ---

TEST_F(GroupView, DetailReferenceShowsAQordAndNothingWithoutOne)
{
    // An identifier without a qord is not enough to show the card.
    host.values[EditFields::entityReference] = TransactionReference(u"r1"_s, QString());
    auto *view = place(std::make_unique<DetailReference>(EditorElements::reference));
    EXPECT_FALSE(view->card()->isVisible());
    // Hidden, the view takes no height in the surrounding layout.
    EXPECT_EQ(view->sizeHint().height(), 0);

    host.values[EditFields::entityReference] = TransactionReference(u"r1"_s, u"Q-77"_s);
    model->notifyListeners();
    EXPECT_TRUE(view->card()->isVisible());
    EXPECT_TRUE(cardOf(view->card())->isHeaderHidden());
    EXPECT_EQ(cardOf(view->card())->title(), u"^editor_element.company_reference"_s);
    EXPECT_EQ(view->descriptionLabel()->text(), u"^editor_element.reference_description"_s);
    EXPECT_EQ(view->qordLabel()->text(), u"Q-77"_s);

    // A value of another kind is the empty reference.
    host.values[EditFields::entityReference] = makeTextController(u"Q-77"_s);
    // The text equals the qord shown before, so a view that accepted text controllers would stay
    // visible.
    model->notifyListeners();
    EXPECT_FALSE(view->card()->isVisible());
}

// --- the QR code ---

QString decode(QrCodeView *view)
{
    // Four times the widget's size, 1080 by 1080 for the 270 pixel view, so that the reader gets
    // large modules.
    QImage image(view->size() * 4, QImage::Format_ARGB32);
    // The image starts uninitialised and render is called without the window background flag, so
    // white has to be laid down first.
    image.fill(Qt::white);
    image.setDevicePixelRatio(1);
    QPainter painter(&image);
    painter.scale(4, 4);
    view->render(&painter, {}, {}, QWidget::DrawChildren);
    // Painting must be finished before the pixels are read.
    painter.end();
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // ImageView points into grey without copying it, so grey has to live until the call returns.
    // Its rows may be padded, which is why bytesPerLine is passed along with the width.
    const ZXing::Result result
        = ZXing::ReadBarcode(ZXing::ImageView(grey.constBits(), grey.width(), grey.height(),
                                 ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
            ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    // An unreadable code gives an empty string, which then fails the caller's comparison with the
    // expected text.
    if (!result.isValid())
        return {};
    EXPECT_EQ(result.ecLevel(), "L");
    return QString::fromStdString(result.text());
}

TEST(QrCode, EncodesTextThatReadsBackAndNothingItCannotHold)
{
    QrCodeView view;
    EXPECT_EQ(view.size(), QSize(270, 270));
    // The umlauts check that text goes through encoder and reader as UTF-8.
    view.setData(u"QORD-2024-ÄÖ-000123"_s);
    ASSERT_TRUE(view.modules().has_value());
    EXPECT_EQ(decode(&view), u"QORD-2024-ÄÖ-000123"_s);

    EXPECT_FALSE(encodeQrCode(QString()).has_value());
    // Far beyond the 2953 bytes that the largest QR code holds at level L, so there is no code at
    // all and not a shortened one.
    EXPECT_FALSE(encodeQrCode(QString(8000, u'x')).has_value());
    // Clearing the data must also drop the modules of the previous code.
    view.setData(QString());
    EXPECT_FALSE(view.modules().has_value());
}

// Starting collapsed goes with no header and a closed pane, starting open with a header and an
// open one.
struct QrCase
{
    const char *name;
    bool startCollapsed;
    bool headerShown;
    bool expanded;
};

class DetailQrCodeStart : public GroupView, public ::testing::WithParamInterface<QrCase>
{
};

TEST_P(DetailQrCodeStart, StartsCollapsedWithoutHeaderOrOpenUnderIt)
{
    const QrCase &c = GetParam();
    host.setText(EditFields::qord, u"QORD-9"_s);
    auto *view = place(std::make_unique<DetailQrCode>(EditorElements::qr, c.startCollapsed));

    EXPECT_EQ(view->header() != nullptr, c.headerShown);
    if (view->header()) {
        EXPECT_EQ(view->header()->text(), u"^editors.qr_code_title"_s);
    }
    EXPECT_EQ(view->controller()->isExpanded(), c.expanded);
    // Field and view share one controller, so opening the pane from either side has the same
    // effect.
    EXPECT_EQ(view->field()->controller(), view->controller());
    EXPECT_FALSE(view->field()->showDivider());
    EXPECT_EQ(view->valueLabel()->text(), u"QORD-9"_s);
    EXPECT_EQ(view->qrCode()->data(), u"QORD-9"_s);

    host.setText(EditFields::qord, u"QORD-10"_s);
    QrCodeView *code = view->qrCode();
    model->notifyListeners();
    EXPECT_EQ(view->qrCode(), code);
    EXPECT_EQ(code->data(), u"QORD-10"_s);
    // Decoding proves that the code was redrawn and not just its data replaced. It renders the
    // widget directly, so it works for the collapsed case too.
    EXPECT_EQ(decode(code), u"QORD-10"_s);
}

INSTANTIATE_TEST_SUITE_P(Flags, DetailQrCodeStart,
    ::testing::Values(QrCase {"start_collapsed", true, false, false},
                      QrCase {"start_expanded", false, true, true}),
    qor_test::CaseName());

// --- the core item ---

TEST_F(GroupView, CoreItemDetailShowsTheItemAndAnEmptyOneForAnotherKind)
{
    // Type and material are arrays and the ean is nested, so the checks below cover joining with a
    // comma and reading the inner code.
    host.values[EditFields::coreItem] = CoreItem::fromJson(Json {{"_id", "c1"}, {"name", "Pallet"},
        {"photo", "p.png"}, {"ean", Json {{"code", "8712"}}},
        {"type", Json::array({"euro", "block"})}, {"material", Json::array({"wood"})}});
    auto *view = place(std::make_unique<CoreItemDetail>(EditorElements::coreItem));

    EXPECT_EQ(view->header()->text(), u"^editor_element.core_item"_s);
    EXPECT_EQ(view->nameBody()->inputs().label, u"^editor_element.inventory_item"_s);
    EXPECT_EQ(view->nameBody()->inputs().valueText, u"Pallet"_s);
    EXPECT_EQ(view->eanBody()->inputs().valueText, u"8712"_s);
    EXPECT_EQ(view->typeBody()->inputs().valueText, u"euro, block"_s);
    EXPECT_EQ(view->materialBody()->inputs().valueText, u"wood"_s);
    EXPECT_FALSE(view->materialBody()->inputs().editable);
    // The path is the file route followed by the photo's name as stored in the item.
    EXPECT_EQ(view->photo()->path(), u"/files?url=p.png"_s);

    DetailBodyText *name = view->nameBody();
    host.values.erase(EditFields::coreItem);
    model->notifyListeners();
    // Losing the item empties the existing bodies and does not rebuild them.
    EXPECT_EQ(view->nameBody(), name);
    EXPECT_EQ(name->inputs().valueText, QString());
    // Without a photo name the route remains with nothing after it.
    EXPECT_EQ(view->photo()->path(), u"/files?url="_s);
}

} // namespace
