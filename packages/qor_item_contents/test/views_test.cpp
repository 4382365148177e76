#include "line_shapes.h"

#include "../src/content_element/contents_quantity_input_p.h"
#include "../src/content_element/contents_selector_p.h"
#include "../src/content_element/item_buttons_row_p.h"
#include "../src/content_element/item_contents_overview_p.h"
#include "../src/content_element/item_contents_row_p.h"
#include "../src/content_element/item_count_element_p.h"
#include "../src/content_element/item_details_row_p.h"
#include "../src/content_element/item_header_row_p.h"
#include "../src/content_element/line_entry_p.h"
#include "../src/content_element/row_stack_p.h"

#include <qor_entities/json.h>
#include <qor_item_contents/detail.h>
#include <qor_item_contents/detail_model.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_item_contents/list.h>

#include <qor_editor_parts/detail_content_builder.h>
#include <qor_editors/notifier.h>
#include <qor_editors_test/fake_editor_host.h>

#include <qor_barcode_scanners/row_with_action_buttons.h>
#include <qor_barcode_scanners/single_item_uids_scanner.h>
#include <qor_barcode_scanners/unique_ids_input.h>
#include <qor_buttons/action_button.h>
#include <qor_editors_test/marking_language_model.h>
#include <qor_elements/detail_body_select.h>
#include <qor_elements/detail_body_text.h>
#include <qor_elements/uids_wrap.h>
#include <qor_entities/core_item.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_modals/full_screen_widget.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <view_framework/lazy_column.h>
#include <view_framework/navigator.h>
#include <view_framework/rotating_icon.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace qor_item_contents;
using namespace qor_item_contents::content_views;

namespace {

Item viewItemOf(const QString &coreItemId)
{
    const CoreItem core = CoreItem::fromJson(
        {{"_id", coreItemId.toStdString()}, {"name", "Core " + coreItemId.toStdString()}});
    return Item::createNew(core, {.id = u"i-"_s + coreItemId, .name = u"Item "_s + coreItemId});
}

using item_contents_test::LineShape;

/// `count` units of which the first `confirmed` are scanned, confirmed codes and the rest
/// internal pending placeholders.
ItemContents viewLineOf(const LineShape &shape)
{
    return item_contents_test::lineOf(shape, viewItemOf(shape.coreItemId), shape.id + u"-code-"_s);
}

/// The host of the controller: a shipment editor that stores each list it is handed and then
/// notifies, as the shipment's detail model does, so the real content element builds itself
/// again over the controller.
class ItemContentsViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The scanner screen keeps its recent codes in the preferences.
        ASSERT_TRUE(folder.isValid());
        QorSharedPreferences::setStorageDirectory(folder.path());
        language = std::make_unique<qor_editors::MarkingLanguageModel>();
        testing_support::await(language->isLoaded());
        editor = host.makeModel();
        controller = std::make_unique<QorItemContentsController>(
            [this](bool isPrevious) { return isPrevious ? previous : current; },
            [this] { return items; },
            [this](const QList<ItemContents> &lines) {
                current = lines;
                ++persists;
                editor->notifyListeners();
            });
        root = std::make_unique<QWidget>();
        root->resize(1000, 900);
        Scope::of(root.get())->publish<qor_editors::QorEditorModel>(editor.get());
        Scope::of(root.get())->publish<QorItemContentsController>(controller.get());
        Scope::of(root.get())->publish<LanguageModel>(language.get());
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        navigator = new Navigator(RouteTable {}, root.get());
        layout->addWidget(navigator);
    }
    void TearDown() override
    {
        root.reset();
        controller.reset();
        editor.reset();
        language.reset();
        QorSharedPreferences::setStorageDirectory({});
    }

    /// The shipment editor's content element on a page, and the list inside it.
    QorItemContentsList *showList(bool canEdit)
    {
        setEditingFlag(canEdit);
        auto page = std::make_unique<QWidget>();
        auto *pageLayout = new QVBoxLayout(page.get());
        element = new qor_editor_parts::DetailContentBuilder(
            2, false, u"editor_element.transaction_content"_s, u"item_contents.button_add_item"_s);
        pageLayout->addWidget(element);
        pageLayout->addStretch(1);
        navigator->push(std::move(page));
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        EXPECT_EQ(controller->canEdit(), canEdit);
        return element->list();
    }

    /// The editor builds its content section again, as it does when another of its fields
    /// changes: the element and everything in it are made anew.
    QorItemContentsList *rebuildElement()
    {
        QWidget *page = element->parentWidget();
        auto *pageLayout = static_cast<QVBoxLayout *>(page->layout());
        delete element;
        element = new qor_editor_parts::DetailContentBuilder(
            2, false, u"editor_element.transaction_content"_s, u"item_contents.button_add_item"_s);
        pageLayout->insertWidget(0, element);
        return element->list();
    }

    /// "correct" or "done" in the shipment editor: the edit mode changes and the editor
    /// notifies.
    void setEditing(bool canEdit)
    {
        setEditingFlag(canEdit);
        editor->notifyListeners();
    }
    void setEditingFlag(bool canEdit)
    {
        if (canEdit)
            host.editingFields.insert(EditFields::itemContents);
        else
            host.editingFields.erase(EditFields::itemContents);
    }

    static ItemContentsOverview *overviewOf(QorItemContentsList *list, const QString &coreItemId)
    {
        for (QorItemContentDetail *block : list->blocks()) {
            if (block->coreItemId() == coreItemId)
                return block->overview();
        }
        return nullptr;
    }
    static LineEntry *entryOf(ItemContentsOverview *overview, qsizetype index = 0)
    {
        const QList<LineEntry *> entries = overview->details()->entries();
        return index < entries.size() ? entries.at(index) : nullptr;
    }

    QTemporaryDir folder;
    qor_editors::FakeEditorHost host;
    std::unique_ptr<qor_editors::QorEditorModel> editor;
    std::unique_ptr<qor_editors::MarkingLanguageModel> language;
    std::unique_ptr<QorItemContentsController> controller;
    qor_editor_parts::DetailContentBuilder *element = nullptr;
    std::unique_ptr<QWidget> root;
    Navigator *navigator = nullptr;
    QList<ItemContents> current;
    QList<ItemContents> previous;
    QList<Item> items = {viewItemOf(u"c"_s), viewItemOf(u"k"_s), viewItemOf(u"m"_s)};
    int persists = 0;
};

} // namespace

TEST_F(ItemContentsViews, AnEmptyListShowsOnlyTheNoDataTexts)
{
    QorItemContentsList *list = showList(true);
    EXPECT_FALSE(list->noData()->isHidden());
    EXPECT_TRUE(list->blocks().isEmpty());
    const QList<ElidingLabel *> labels = list->noData()->findChildren<ElidingLabel *>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels.at(0)->text(), u"^item_contents.title_no_data"_s);
    EXPECT_EQ(labels.at(1)->text(), u"^item_contents.description_no_data"_s);
}

TEST_F(ItemContentsViews, ALineWhoseCountChangedIsOpenWhenItsBlockIsFirstShown)
{
    current = {viewLineOf({.id = u"A"_s, .count = 3, .confirmed = 2}),
        viewLineOf({.id = u"B"_s, .coreItemId = u"k"_s, .count = 2})};
    previous = {viewLineOf({.id = u"old-A"_s, .count = 5}),
        viewLineOf({.id = u"old-B"_s, .coreItemId = u"k"_s, .count = 2})};
    QorItemContentsList *list = showList(true);
    ASSERT_EQ(list->blocks().size(), 2);
    EXPECT_TRUE(list->noData()->isHidden());

    LineEntry *changed = entryOf(overviewOf(list, u"c"_s));
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(changed->contentsRow(), nullptr);
    EXPECT_NE(changed->buttonsRow(), nullptr);
    ASSERT_NE(changed->uidsRow(), nullptr);
    EXPECT_EQ(changed->uidsRow()->wrap()->uids().size(), 2);
    EXPECT_TRUE(changed->uidsRow()->noUids()->isHidden());
    EXPECT_EQ(changed->softEditor(), nullptr);
    RotatingIcon *arrow = overviewOf(list, u"c"_s)->header()->arrow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrow->turns() == 0.5; }, 2000));
    // The previous count stands struck through under the changed quantity.
    ContentsQuantityInput *quantity = changed->contentsRow()->quantity();
    ASSERT_NE(quantity->previousLabel(), nullptr);
    EXPECT_EQ(quantity->previousLabel()->text(), u"5"_s);

    // The unchanged line stays closed: no row of its own.
    EXPECT_EQ(entryOf(overviewOf(list, u"k"_s)), nullptr);
    EXPECT_FALSE(overviewOf(list, u"k"_s)->header()->isHidden());
}

TEST_F(ItemContentsViews, ATapOpensTheDetailsAndALongPressTheQuantityEditor)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2, .confirmed = 1})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    ASSERT_NE(overview, nullptr);
    ItemHeaderRow *header = overview->header();
    // Collapsed, the line has nothing to show.
    EXPECT_EQ(entryOf(overview), nullptr);

    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 20));
    LineEntry *entry = entryOf(overview);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->contentsRow(), nullptr);
    EXPECT_NE(entry->buttonsRow(), nullptr);
    EXPECT_NE(entry->uidsRow(), nullptr);
    // The rows that came fade in.
    EXPECT_TRUE(overview->details()->isFading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->arrow()->turns() == 0.5; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overview->details()->isFading(); }, 2000));
    EXPECT_EQ(overview->details()->stack()->graphicsEffect(), nullptr);

    // Held down: the quantity editor replaces the details.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return entryOf(overview) && entryOf(overview)->softEditor() != nullptr; }, 2000));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(20, 20));
    entry = entryOf(overview);
    EXPECT_EQ(entry->contentsRow(), nullptr);
    EXPECT_EQ(entry->buttonsRow(), nullptr);
    EXPECT_EQ(entry->uidsRow(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return header->arrow()->turns() == 0.0; }, 2000));

    // The buttons change the line's quantity text.
    TextEditingController *text = controller->getDetailModel(u"c"_s)->getValueEditor(u"A"_s);
    entry->softEditor()->plusButton()->click();
    EXPECT_EQ(text->text(), u"3"_s);
    entry->softEditor()->minusButton()->click();
    entry->softEditor()->minusButton()->click();
    // One confirmed id: the text does not go down to it.
    EXPECT_EQ(text->text(), u"2"_s);

    // A tap on a selected header only closes the quantity editor.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(entryOf(overview), nullptr);
    EXPECT_FALSE(controller->getDetailModel(u"c"_s)->hasExpandedDetails(u"c"_s, {}));
}

TEST_F(ItemContentsViews, WhileNotEditingThereAreNoButtonsAndNothingOpens)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2, .confirmed = 1})};
    previous = {viewLineOf({.id = u"old"_s, .count = 4})};
    QorItemContentsList *list = showList(false);
    LineEntry *entry = entryOf(overviewOf(list, u"c"_s));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->contentsRow(), nullptr);
    EXPECT_EQ(entry->buttonsRow(), nullptr);
    EXPECT_FALSE(entry->contentsRow()->quantity()->isEditable());
    ContentsSelector *condition = entry->contentsRow()->conditionSelector();
    ContentsSelector *balance = entry->contentsRow()->balanceSelector();
    EXPECT_FALSE(condition->isHidden());
    EXPECT_FALSE(condition->select()->inputs().editable);
    EXPECT_FALSE(balance->select()->inputs().editable);

    setEditing(true);
    entry = entryOf(overviewOf(list, u"c"_s));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->contentsRow(), nullptr);
    EXPECT_NE(entry->buttonsRow(), nullptr);
    EXPECT_TRUE(entry->contentsRow()->quantity()->isEditable());
    EXPECT_TRUE(entry->contentsRow()->conditionSelector()->select()->inputs().editable);
}

TEST_F(ItemContentsViews, SelectorsCapitaliseConditionOptionsAndCurrentValuesOnly)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2, .condition = ItemConditions::dirty})};
    previous = {viewLineOf({.id = u"old"_s, .count = 1, .condition = ItemConditions::dirty})};
    QorItemContentsList *list = showList(true);
    ItemContentsRow *row = entryOf(overviewOf(list, u"c"_s))->contentsRow();
    ASSERT_NE(row, nullptr);
    const DetailBodySelectInputs &balance = row->balanceSelector()->select()->inputs();
    const DetailBodySelectInputs &condition = row->conditionSelector()->select()->inputs();
    EXPECT_EQ(balance.caption, u"item_contents.balance_title"_s);
    EXPECT_EQ(balance.selected.displayValue(), u"^item_contents.balance_balance"_s);
    ASSERT_EQ(balance.options.size(), 3u);
    EXPECT_EQ(balance.options.at(1).displayValue(), u"item_contents.balance_sale"_s);
    EXPECT_EQ(condition.caption, u"item_contents.condition_title"_s);
    EXPECT_EQ(condition.selected.displayValue(), u"^item_contents.condition_dirty"_s);
    ASSERT_EQ(condition.options.size(), 3u);
    EXPECT_EQ(condition.options.at(0).displayValue(), u"^item_contents.condition_whole"_s);

    // A choice goes back to the host as the changed line.
    row->balanceSelector()->select()->onSelectOption(balance.options.at(1));
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.at(0).balance(), ItemBalances::sale);
}

// A replaced line reaches the views only through the host's rebuild of the element: the
// controller does not notify for it.
TEST_F(ItemContentsViews, AChosenConditionOrBalanceShowsInItsRow)
{
    current = {viewLineOf({.id = u"A"_s, .count = 3})};
    previous = {viewLineOf({.id = u"old"_s, .count = 5})};
    QorItemContentsList *list = showList(true);
    const auto row = [&] { return entryOf(overviewOf(list, u"c"_s))->contentsRow(); };
    const auto choose = [](ContentsSelector *selector, const QString &name) {
        for (const DataValue &option : selector->select()->inputs().options) {
            if (option.identifier() == name)
                return selector->select()->onSelectOption(option);
        }
        FAIL() << "no option " << name.toStdString();
    };
    ASSERT_NE(row(), nullptr);
    ASSERT_NE(row()->quantity()->previousLabel(), nullptr);
    EXPECT_EQ(row()->quantity()->previousLabel()->text(), u"5"_s);

    choose(row()->conditionSelector(), u"dirty"_s);
    ASSERT_EQ(current.at(0).condition(), ItemConditions::dirty);
    const DetailBodySelectInputs &condition = row()->conditionSelector()->select()->inputs();
    EXPECT_EQ(condition.selected.identifier(), u"dirty"_s);
    EXPECT_EQ(condition.selected.displayValue(), u"^item_contents.condition_dirty"_s);
    // No previous line is dirty: there is no count to strike through.
    EXPECT_EQ(row()->quantity()->previousLabel(), nullptr);

    choose(row()->balanceSelector(), u"sale"_s);
    ASSERT_EQ(current.at(0).balance(), ItemBalances::sale);
    EXPECT_EQ(row()->balanceSelector()->select()->inputs().selected.displayValue(),
        u"^item_contents.balance_sale"_s);

    // Back to the previous line's condition and balance: its count stands struck through again.
    choose(row()->conditionSelector(), u"whole"_s);
    choose(row()->balanceSelector(), u"balance"_s);
    ASSERT_NE(row()->quantity()->previousLabel(), nullptr);
    EXPECT_EQ(row()->quantity()->previousLabel()->text(), u"5"_s);
}

TEST_F(ItemContentsViews, TheTotalStandsAgainstANonZeroPreviousTotal)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2}),
        viewLineOf({.id = u"B"_s, .count = 3, .condition = ItemConditions::broken}),
        viewLineOf({.id = u"C"_s, .coreItemId = u"k"_s, .count = 4})};
    previous = {viewLineOf({.id = u"old"_s, .count = 5})};
    QorItemContentsList *list = showList(true);

    ItemCountElement *count = overviewOf(list, u"c"_s)->header()->count();
    EXPECT_EQ(count->total()->inputs().controller->text(), u"5"_s);
    EXPECT_FALSE(count->total()->hasErrorIcon());
    EXPECT_TRUE(count->previous()->isHidden());

    // Typing in a quantity moves the total at once, before the host stores anything.
    controller->getDetailModel(u"c"_s)->getValueEditor(u"A"_s)->setText(u"4"_s);
    EXPECT_EQ(count->total()->inputs().controller->text(), u"7"_s);
    EXPECT_TRUE(count->total()->hasErrorIcon());
    ASSERT_FALSE(count->previous()->isHidden());
    EXPECT_EQ(count->previous()->inputs().controller->text(), u"5"_s);
    EXPECT_EQ(count->previous()->inputs().label, u"^item_contents.previous_amount"_s);

    // No previous lines: the total stands alone.
    ItemCountElement *alone = overviewOf(list, u"k"_s)->header()->count();
    EXPECT_EQ(alone->total()->inputs().controller->text(), u"4"_s);
    EXPECT_FALSE(alone->total()->hasErrorIcon());
    EXPECT_TRUE(alone->previous()->isHidden());
}

// A core item that only the previous version holds is a difference too: its block stands
// with nothing now against the count it had, and a version without lines is no empty list
// while the previous one has some.
TEST_F(ItemContentsViews, ACoreItemOnlyThePreviousVersionHoldsShowsItsBlock)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2})};
    previous = {viewLineOf({.id = u"old-A"_s, .count = 2}),
        viewLineOf({.id = u"old-M"_s, .coreItemId = u"m"_s, .count = 4})};
    QorItemContentsList *list = showList(false);
    ASSERT_EQ(list->blocks().size(), 2);
    EXPECT_EQ(list->blocks().at(0)->coreItemId(), u"c"_s);
    EXPECT_EQ(list->blocks().at(1)->coreItemId(), u"m"_s);
    EXPECT_TRUE(overviewOf(list, u"m"_s)->header()->isVisibleTo(root.get()));
    ItemCountElement *gone = overviewOf(list, u"m"_s)->header()->count();
    EXPECT_EQ(gone->total()->inputs().controller->text(), u"0"_s);
    EXPECT_TRUE(gone->total()->hasErrorIcon());
    ASSERT_FALSE(gone->previous()->isHidden());
    EXPECT_EQ(gone->previous()->inputs().controller->text(), u"4"_s);

    current.clear();
    editor->notifyListeners();
    EXPECT_TRUE(list->noData()->isHidden());
    ASSERT_EQ(list->blocks().size(), 2);
    EXPECT_EQ(list->blocks().at(0)->coreItemId(), u"c"_s);
    EXPECT_EQ(overviewOf(list, u"c"_s)->header()->count()->previous()->inputs().controller->text(),
        u"2"_s);
}

TEST_F(ItemContentsViews, AChildLineOffersOnlyItsOwnDeleteBesidesTheScan)
{
    current = {viewLineOf({.id = u"A"_s,
        .count = 2,
        .children = {viewLineOf({.id = u"A1"_s, .coreItemId = u"k"_s, .count = 2})}})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    LineEntry *top = entryOf(overview);
    ASSERT_NE(top->buttonsRow(), nullptr);
    EXPECT_FALSE(top->buttonsRow()->scanButton()->isHidden());
    EXPECT_FALSE(top->buttonsRow()->addChildButton()->isHidden());
    EXPECT_FALSE(top->buttonsRow()->deleteButton()->isHidden());
    EXPECT_TRUE(top->buttonsRow()->deleteChildButton()->isHidden());

    ASSERT_NE(top->nestedRow(), nullptr);
    ASSERT_EQ(top->nestedRow()->overviews().size(), 1);
    ItemContentsOverview *children = top->nestedRow()->overviews().at(0);
    EXPECT_EQ(children->prefix(), u"nested_item"_s);
    children->header()->tap();
    LineEntry *child = entryOf(children);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->buttonsRow(), nullptr);
    EXPECT_FALSE(child->buttonsRow()->scanButton()->isHidden());
    EXPECT_TRUE(child->buttonsRow()->addChildButton()->isHidden());
    EXPECT_TRUE(child->buttonsRow()->deleteButton()->isHidden());
    EXPECT_FALSE(child->buttonsRow()->deleteChildButton()->isHidden());
    EXPECT_EQ(child->nestedRow(), nullptr);

    // Deleting the child stores the parent without it.
    child->buttonsRow()->deleteChildButton()->click();
    ASSERT_EQ(current.size(), 1);
    EXPECT_TRUE(current.at(0).children().isEmpty());
    EXPECT_EQ(entryOf(overviewOf(list, u"c"_s))->nestedRow(), nullptr);
}

TEST_F(ItemContentsViews, DeletingALineRemovesItsBlock)
{
    current = {viewLineOf({.id = u"A"_s}), viewLineOf({.id = u"B"_s, .coreItemId = u"k"_s})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    entryOf(overview)->buttonsRow()->deleteButton()->click();
    // Removing a line notifies the controller, and the list follows.
    ASSERT_EQ(list->blocks().size(), 1);
    EXPECT_EQ(list->blocks().at(0)->coreItemId(), u"k"_s);
}

TEST_F(ItemContentsViews, AddingChildrenShowsTheLinesCompoundItemsWithoutSelectors)
{
    current = {viewLineOf({.id = u"A"_s,
        .count = 2,
        .compound = {viewLineOf({.id = u"P"_s, .coreItemId = u"m"_s, .count = 4})}})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    LineEntry *entry = entryOf(overview);
    EXPECT_EQ(entry->compoundRow(), nullptr);

    entry->buttonsRow()->addChildButton()->click();
    EXPECT_EQ(controller->activeItemContentsId(), u"A"_s);
    ASSERT_NE(entry->compoundRow(), nullptr);
    ASSERT_EQ(entry->compoundRow()->overviews().size(), 1);
    ItemContentsOverview *compound = entry->compoundRow()->overviews().at(0);
    EXPECT_EQ(compound->prefix(), u"compound_item"_s);
    EXPECT_EQ(compound->header()->count()->total()->inputs().controller->text(), u"4"_s);
    compound->header()->tap();
    LineEntry *part = entryOf(compound);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->contentsRow(), nullptr);
    EXPECT_TRUE(part->contentsRow()->conditionSelector()->isHidden());
    EXPECT_TRUE(part->contentsRow()->balanceSelector()->isHidden());
    EXPECT_FALSE(part->contentsRow()->quantity()->isEditable());
    EXPECT_EQ(part->compoundRow(), nullptr);
    EXPECT_EQ(part->nestedRow(), nullptr);

    controller->resetItemPane();
    EXPECT_EQ(entry->compoundRow(), nullptr);
}

// The controller ends its detail models when the edit mode changes; a block that kept the ended
// model never heard of a change again and froze.
TEST_F(ItemContentsViews, ABlockTakesTheNewModelOnceItsModelHasEnded)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2})};
    previous = {viewLineOf({.id = u"old"_s, .count = 1})};
    QorItemContentsList *list = showList(false);
    QorItemContentDetail *block = list->blocks().at(0);
    ItemContentsDetailModel *first = block->model();
    ASSERT_NE(first, nullptr);

    // A notification while the model lives keeps the model and the rows.
    ItemContentsOverview *overview = block->overview();
    LineEntry *entry = entryOf(overview);
    ASSERT_NE(entry, nullptr);
    controller->reloadContentsList();
    EXPECT_EQ(block->model(), first);
    EXPECT_EQ(block->overview(), overview);
    EXPECT_EQ(entryOf(overview), entry);

    // "correct": editing starts.
    setEditing(true);
    ASSERT_TRUE(first->isDisposed());
    ASSERT_EQ(list->blocks().at(0), block);
    ItemContentsDetailModel *second = block->model();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->isDisposed());
    EXPECT_EQ(Scope::find<ItemContentsDetailModel>(block->overview()), second);

    // The block follows its new model: open at first, as the issue line it is, with the
    // buttons of editing; a tap closes it.
    LineEntry *opened = entryOf(block->overview());
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->contentsRow(), nullptr);
    EXPECT_NE(opened->buttonsRow(), nullptr);
    block->overview()->header()->tap();
    EXPECT_EQ(entryOf(block->overview()), nullptr);
}

TEST_F(ItemContentsViews, ANotificationRefreshesTheRowsInPlace)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2}),
        viewLineOf({.id = u"B"_s, .count = 1, .condition = ItemConditions::dirty})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    const QList<LineEntry *> before = overview->details()->entries();
    ASSERT_EQ(before.size(), 2);

    // The host's lines change and a third line is appended.
    current[1] = current[1].withChanges({.balance = ItemBalances::sale});
    current.append(viewLineOf({.id = u"C"_s, .count = 3, .condition = ItemConditions::broken}));
    controller->reloadContentsList();
    const QList<LineEntry *> after = overview->details()->entries();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.at(0), before.at(0));
    EXPECT_EQ(after.at(1), before.at(1));
    EXPECT_EQ(after.at(1)->line().balance(), ItemBalances::sale);
    EXPECT_EQ(
        after.at(1)->contentsRow()->balanceSelector()->select()->inputs().selected.identifier(),
        u"sale"_s);
}

TEST_F(ItemContentsViews, ALongBlockMakesOnlyTheRowsNearTheView)
{
    for (int i = 0; i < 400; ++i) {
        current.append(viewLineOf({.id = u"L"_s + QString::number(i),
            .count = 1 + i % 3,
            .condition = ItemConditions(i % 3),
            .balance = ItemBalances((i / 3) % 3)}));
    }
    // One changed line opens the block's rows.
    previous = {viewLineOf({.id = u"old"_s, .count = 9})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    ASSERT_NE(overview->details()->stack()->lazyColumn(), nullptr);
    const QList<LineEntry *> made = overview->details()->entries();
    ASSERT_GT(made.size(), 0);
    EXPECT_LT(made.size(), 100);
    ASSERT_NE(made.at(0)->contentsRow(), nullptr);
    EXPECT_EQ(overview->header()->count()->total()->inputs().controller->text(),
        QString::number(400 + 133 + 2 * 133));

    // A notification updates the made rows without making them again.
    current[0] = current[0].withChanges({.balance = ItemBalances::balance_correction});
    controller->reloadContentsList();
    EXPECT_EQ(overview->details()->entries().at(0), made.at(0));
    EXPECT_EQ(made.at(0)->line().balance(), ItemBalances::balance_correction);

    // Closed, the long block makes no rows at all.
    overview->header()->tap();
    EXPECT_TRUE(overview->details()->entries().isEmpty());
}

TEST_F(ItemContentsViews, TheScannerPageGoesAndTheListReadsTheLinesAgain)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2, .confirmed = 1})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    ItemButtonsRow *buttons = entryOf(overview)->buttonsRow();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->scanButton()->toolTip(), u"scan_edit_unique_ids"_s);

    buttons->scanButton()->click();
    ASSERT_EQ(navigator->pageCount(), 2);
    auto *page = qobject_cast<FullScreenWidget *>(navigator->currentPage());
    ASSERT_NE(page, nullptr);
    auto *title = page->appBar()->findChild<QLabel *>(u"title"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), u"appbar.scan_edit_unique_ids"_s);

    // Closed without saving: the lines stay, and the list reads them again.
    QSignalSpy reloads(controller.get(), &ChangeNotifier::changed);
    QToolButton *close = page->appBar()->findChild<QToolButton *>();
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->pageCount() == 1; }, 2000));
    EXPECT_EQ(reloads.count(), 1);
    EXPECT_EQ(persists, 0);
}

TEST_F(ItemContentsViews, SavingOnTheScannerPageChangesTheLinesIdsAndQuantity)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2, .confirmed = 1})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    entryOf(overview)->buttonsRow()->scanButton()->click();
    auto *page = qobject_cast<FullScreenWidget *>(navigator->currentPage());
    ASSERT_NE(page, nullptr);
    auto *screen = qobject_cast<qor_barcode_scanners::QorSingleItemUidsScanner *>(page->body());
    ASSERT_NE(screen, nullptr);

    screen->inputField()->lineEdit()->setText(u"N1"_s);
    screen->inputField()->submitButton()->click();
    screen->actionRow()->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->pageCount() == 1; }, 2000));

    // The scanned id joins the confirmed one; the text said 2, so one placeholder stays.
    ASSERT_EQ(current.size(), 1);
    QStringList codes;
    for (const ItemUid &uid : current.at(0).displayUids())
        codes.append(uid.code());
    EXPECT_EQ(codes, (QStringList {u"A-code-0"_s, u"N1"_s}));
    EXPECT_EQ(current.at(0).uids().size(), 3);
    LineEntry *entry = entryOf(overviewOf(list, u"c"_s));
    ASSERT_NE(entry->uidsRow(), nullptr);
    EXPECT_EQ(entry->uidsRow()->wrap()->uids().size(), 2);
    EXPECT_EQ(entry->contentsRow()->quantity()->inputs().controller->text(), u"3"_s);
}

// While a line takes children a block made for another core item shows that core item's
// lines: it was handed the line's model and showed and edited the line in place of its own.
TEST_F(ItemContentsViews, ABlockMadeWhileALineTakesChildrenShowsItsOwnLines)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    entryOf(overview)->buttonsRow()->addChildButton()->click();
    ASSERT_EQ(controller->activeItemContentsId(), u"A"_s);

    current.append(viewLineOf({.id = u"B"_s, .coreItemId = u"k"_s, .count = 5}));
    controller->reloadContentsList();
    ASSERT_EQ(list->blocks().size(), 2);
    EXPECT_EQ(list->blocks().at(0)->model()->coreItemId(), u"c"_s);
    QorItemContentDetail *added = list->blocks().at(1);
    ASSERT_NE(added->model(), nullptr);
    EXPECT_EQ(added->model()->coreItemId(), u"k"_s);
    EXPECT_EQ(added->overview()->header()->name()->inputs().selected.displayValue(), u"Item k"_s);
    EXPECT_EQ(added->overview()->header()->count()->total()->inputs().controller->text(), u"5"_s);
    // The line goes on taking children in its own block.
    EXPECT_EQ(controller->activeItemContentsId(), u"A"_s);
}

// The editor builds its content section again whenever another of its fields changes (an
// optional field chosen, say): every block made then showed the line taking children, and the
// other core items vanished. The rows are new, so the taking of children ends with them.
TEST_F(ItemContentsViews, RebuildingTheSectionWhileALineTakesChildrenKeepsEachBlocksLines)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2}),
        viewLineOf({.id = u"B"_s, .coreItemId = u"k"_s, .count = 5}),
        viewLineOf({.id = u"C"_s, .coreItemId = u"m"_s, .count = 7})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    entryOf(overview)->buttonsRow()->addChildButton()->click();
    ASSERT_EQ(controller->activeItemContentsId(), u"A"_s);

    list = rebuildElement();
    EXPECT_TRUE(controller->activeItemContentsId().isEmpty());
    ASSERT_EQ(list->blocks().size(), 3);
    for (const auto &[coreItemId, name, total] : {std::tuple {u"c"_s, u"Item c"_s, u"2"_s},
             std::tuple {u"k"_s, u"Item k"_s, u"5"_s}, std::tuple {u"m"_s, u"Item m"_s, u"7"_s}}) {
        SCOPED_TRACE(coreItemId.toStdString());
        ItemContentsOverview *block = overviewOf(list, coreItemId);
        ASSERT_NE(block, nullptr);
        ItemContentsDetailModel *model = Scope::find<ItemContentsDetailModel>(block);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->coreItemId(), coreItemId);
        EXPECT_TRUE(model->itemContentsParentId().isEmpty());
        EXPECT_EQ(block->header()->name()->inputs().selected.displayValue(), name);
        EXPECT_EQ(block->header()->count()->total()->inputs().controller->text(), total);
    }

    // An edit in one block lands on its own line.
    ItemContentsOverview *other = overviewOf(list, u"k"_s);
    other->header()->longPress();
    ASSERT_NE(entryOf(other), nullptr);
    ASSERT_NE(entryOf(other)->softEditor(), nullptr);
    entryOf(other)->softEditor()->plusButton()->click();
    ASSERT_EQ(current.size(), 3);
    EXPECT_EQ(current.at(0).uids().size(), 2);
    EXPECT_EQ(current.at(1).uids().size(), 6);
}

// A line that leaves the host's list stops taking children, whether deleted from its row or
// gone from a list the host restored.
class LineTakingChildrenLeaves : public ItemContentsViews,
                                 public ::testing::WithParamInterface<bool>
{
};

TEST_P(LineTakingChildrenLeaves, AndTakesNoneAnyMore)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2}),
        viewLineOf({.id = u"B"_s, .coreItemId = u"k"_s, .count = 5})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    ItemContentsDetailModel *model = Scope::find<ItemContentsDetailModel>(overview);
    entryOf(overview)->buttonsRow()->addChildButton()->click();
    ASSERT_EQ(controller->activeItemContentsId(), u"A"_s);

    if (GetParam()) {
        entryOf(overview)->buttonsRow()->deleteButton()->click();
    } else {
        current.removeFirst();
        editor->notifyListeners();
    }
    EXPECT_TRUE(controller->activeItemContentsId().isEmpty());
    EXPECT_TRUE(model->itemContentsParentId().isEmpty());
    ASSERT_EQ(list->blocks().size(), 1);
    EXPECT_EQ(list->blocks().at(0)->model()->coreItemId(), u"k"_s);
}

INSTANTIATE_TEST_SUITE_P(
    DeletedFromItsRowOrGoneFromTheHostsList, LineTakingChildrenLeaves, ::testing::Bool(),
    ::testing::PrintToStringParamName());

// The line taking children must not stay the active line past the edit mode: every block was
// handed its core item's model and showed its lines instead of its own.
TEST_F(ItemContentsViews, AfterAddingChildrenAndLeavingEditingEachBlockShowsItsOwnLines)
{
    current = {viewLineOf({.id = u"A"_s, .count = 2}),
        viewLineOf({.id = u"B"_s, .coreItemId = u"k"_s, .count = 5})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    entryOf(overview)->buttonsRow()->addChildButton()->click();
    ASSERT_EQ(controller->activeItemContentsId(), u"A"_s);

    for (const bool editing : {false, true}) {
        SCOPED_TRACE(editing ? "editing again" : "editing ended");
        setEditing(editing);
        EXPECT_TRUE(controller->activeItemContentsId().isEmpty());
        ASSERT_EQ(list->blocks().size(), 2);
        for (const auto &[coreItemId, name, total] :
            {std::tuple {u"c"_s, u"Item c"_s, u"2"_s}, std::tuple {u"k"_s, u"Item k"_s, u"5"_s}}) {
            ItemContentsOverview *block = overviewOf(list, coreItemId);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(Scope::find<ItemContentsDetailModel>(block)->coreItemId(), coreItemId);
            EXPECT_EQ(block->header()->name()->inputs().selected.displayValue(), name);
            EXPECT_EQ(block->header()->count()->total()->inputs().controller->text(), total);
        }
    }
}

// While a line takes children the model's working copy holds only that line's children, and
// an edit of any other line landed on nothing while its text kept the typed number.
TEST_F(ItemContentsViews, QuantityEditsWhileALineTakesChildrenAreStored)
{
    current = {viewLineOf({.id = u"A"_s,
                   .count = 2,
                   .children = {viewLineOf({.id = u"A1"_s, .coreItemId = u"k"_s, .count = 1})}}),
        viewLineOf({.id = u"X"_s, .count = 3, .condition = ItemConditions::broken})};
    QorItemContentsList *list = showList(true);
    ItemContentsOverview *overview = overviewOf(list, u"c"_s);
    overview->header()->tap();
    entryOf(overview)->buttonsRow()->addChildButton()->click();
    ASSERT_EQ(controller->activeItemContentsId(), u"A"_s);

    // Typed into the line that takes children.
    QLineEdit *field
        = entryOf(overview)->contentsRow()->quantity()->body()->textField()->lineEdit();
    ASSERT_FALSE(field->isReadOnly());
    field->selectAll();
    QTest::keyClicks(field, u"4"_s);
    ASSERT_EQ(current.size(), 2);
    EXPECT_EQ(current.at(0).uids().size(), 4);
    EXPECT_EQ(current.at(0).children().size(), 1);
    EXPECT_EQ(field->text(), u"4"_s);

    // The buttons of the quantity editor, on the other line of the same core item.
    overview->header()->longPress();
    LineEntry *other = entryOf(overview, 1);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other->softEditor(), nullptr);
    EXPECT_EQ(other->softEditor()->quantity()->inputs().controller->text(), u"3"_s);
    other->softEditor()->plusButton()->click();
    EXPECT_EQ(current.at(1).uids().size(), 4);
    EXPECT_EQ(other->softEditor()->quantity()->inputs().controller->text(), u"4"_s);

    // The edits did not end the taking of children.
    EXPECT_EQ(controller->activeItemContentsId(), u"A"_s);
}

TEST(ItemDetailsRowLabels, FollowTheLineBefore)
{
    const ItemContents plain = viewLineOf({.id = u"a"_s, .count = 2});
    const ItemContents scanned = viewLineOf({.id = u"b"_s, .count = 2, .confirmed = 2});
    const ItemContents parent = viewLineOf({.id = u"c"_s,
        .count = 2,
        .children = {viewLineOf({.id = u"c1"_s, .coreItemId = u"k"_s})}});
    EXPECT_TRUE(ItemDetailsRow::showLabels({plain}, 0));
    // Pending placeholders before: the labels are not repeated.
    EXPECT_FALSE(ItemDetailsRow::showLabels({plain, scanned}, 1));
    EXPECT_TRUE(ItemDetailsRow::showLabels({scanned, plain}, 1));
    EXPECT_TRUE(ItemDetailsRow::showLabels({parent, plain}, 1));
}
