/*
 * Checks that the controller splits the host's lines into one detail model per core item and
 * passes every edit back as the full top-level list. The host supplies both versions and the known
 * items through closures and takes the resulting lists. Most tests get a model from
 * getDetailModel, edit through it and compare the list that reaches the host, while signal spies
 * count notifications. The summary view, the edit mode and the line taking children are state of
 * the controller that affects all its models.
 */
#include <qor_item_contents/item_contents_controller.h>

#include <qor_entities/core_item.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;
using qor_item_contents::ItemContentsDetailModel;
using qor_item_contents::QorItemContentsController;

namespace qor_item_contents {

// Calls _persistItemContents directly, so a test can set the delete and silent flags itself
// instead of reaching them through a model. It stands in the controller's namespace, since a
// struct of this name in the anonymous namespace would be a different type.
struct ItemContentsControllerTestAccess
{
    static void persist(QorItemContentsController &controller, const ItemContents &line,
        const QorItemContentsController::PersistArgs &args)
    {
        controller._persistItemContents(line, args);
    }
};

} // namespace qor_item_contents

namespace {

using Access = qor_item_contents::ItemContentsControllerTestAccess;

// Every call creates a new record. Two calls with "a" give items with equal ids that are still not
// the same object, a difference the unique items test depends on.
Item itemOf(const QString &coreItemId, const QString &itemId = {})
{
    return Item::createNew(CoreItem::createNew({.id = coreItemId, .name = coreItemId}),
        {.id = itemId.isEmpty() ? u"i-"_s + coreItemId : itemId, .name = u"Item "_s + coreItemId});
}

// The id is fixed by the caller so that lists can be compared by id. The count ends up as the
// number of uids: a count of 2 gives a line with two.
ItemContents lineOf(const QString &id, const Item &item, qint64 count = 1,
    ItemConditions condition = ItemConditions::whole, QList<ItemContents> children = {})
{
    return ItemContents::createNew(item, {.condition = condition, .id = id})
        .withChanges({.children = std::move(children)})
        .withChangedQuantity(count);
}

// For lines where the item itself does not matter. Each call makes its own item record, even for a
// core item used before.
ItemContents lineOf(const QString &id, const QString &coreItemId, qint64 count = 1)
{
    return lineOf(id, itemOf(coreItemId), count);
}

// Keeps the order of the lines, so comparing the result also checks their positions.
QStringList idsOf(const QList<ItemContents> &lines)
{
    QStringList ids;
    for (const ItemContents &line : lines)
        ids.append(line.id());
    return ids;
}

/// The host of a shipment editor: it keeps both versions and stores every list it is handed,
/// unless `stores` is off (a comparison page).
struct ControllerHost
{
    QList<ItemContents> current;
    QList<ItemContents> previous;
    // Core items with a known item. One outside this list, such as "zz", gets a model that stands
    // on a placeholder item.
    QList<Item> items = {itemOf(u"a"_s), itemOf(u"b"_s), itemOf(u"c"_s), itemOf(u"k"_s)};
    bool stores = true;
    // One full list per call of the persist closure, recorded even when `stores` is off.
    QList<QList<ItemContents>> persisted;

    // The closures point at this host, so it has to outlive the controller. They return its lists
    // as they are at the time of the call.
    std::unique_ptr<QorItemContentsController> makeController()
    {
        return std::make_unique<QorItemContentsController>(
            [this](bool isPrevious) { return isPrevious ? previous : current; },
            [this] { return items; },
            [this](const QList<ItemContents> &lines) {
                persisted.append(lines);
                if (stores)
                    current = lines;
            });
    }
};

/// A parent of core item "a" with a child of "k" and a compound line of "c", then a line of "b".
QList<ItemContents> nestedLines()
{
    // The count of 2 belongs to P itself. The compound line needs a second withChanges because
    // lineOf has no parameter for it.
    const ItemContents parent
        = lineOf(u"P"_s, itemOf(u"a"_s), 2, ItemConditions::whole, {lineOf(u"P1"_s, u"k"_s)})
              .withChanges({.compound = QList<ItemContents> {lineOf(u"P2"_s, u"c"_s)}});
    return {parent, lineOf(u"B"_s, u"b"_s)};
}

} // namespace

// Flattening lists a parent, then its children, then its compound lines, and only then the next
// top-level line. The parent keeps its own 2 units but is shown without what was nested in it.
TEST(QorItemContentsController, SummaryFlattensTheLinesOnlyWhileEditingIsOff)
{
    ControllerHost host;
    host.current = nestedLines();
    const auto controller = host.makeController();
    EXPECT_EQ(idsOf(controller->itemContentsList()), (QStringList {u"P"_s, u"B"_s}));

    // The summary is switched on during editing but has no visible effect yet. It shows as soon as
    // editing is turned off, without a second toggle.
    controller->setCanEdit(true);
    controller->toggleSummary();
    EXPECT_EQ(idsOf(controller->itemContentsList()), (QStringList {u"P"_s, u"B"_s}));

    controller->setCanEdit(false);
    const QList<ItemContents> flattened = controller->itemContentsList();
    ASSERT_EQ(idsOf(flattened), (QStringList {u"P"_s, u"P1"_s, u"P2"_s, u"B"_s}));
    EXPECT_TRUE(flattened[0].children().isEmpty());
    EXPECT_TRUE(flattened[0].compound().isEmpty());
    EXPECT_EQ(flattened[0].uids().size(), 2);
    // The core items follow the flattened order, so "k" and "c" now get entries of their own
    // between "a" and "b".
    EXPECT_EQ(controller->coreItemIds(), (QStringList {u"a"_s, u"k"_s, u"c"_s, u"b"_s}));
    // The summary is a view: the host's lines keep their nesting.
    EXPECT_EQ(host.current[0].children().size(), 1);
    // A child stands in its own core item's model, and the parent there without it.
    EXPECT_EQ(idsOf(controller->getDetailModel(u"k"_s)->getByCoreItemId(u"k"_s, {})),
        (QStringList {u"P1"_s}));
    const QList<ItemContents> ofParent
        = controller->getDetailModel(u"a"_s)->getByCoreItemId(u"a"_s, {});
    ASSERT_EQ(idsOf(ofParent), (QStringList {u"P"_s}));
    EXPECT_TRUE(ofParent[0].children().isEmpty());

    // Switching the summary off brings back the nested view, with core items for the top-level
    // lines only.
    controller->toggleSummary();
    EXPECT_EQ(controller->coreItemIds(), (QStringList {u"a"_s, u"b"_s}));
}

TEST(QorItemContentsController, AnEmptyHostGivesNoLinesAndNoModels)
{
    ControllerHost host;
    const auto controller = host.makeController();
    EXPECT_TRUE(controller->itemContentsList().isEmpty());
    EXPECT_TRUE(controller->coreItemIds().isEmpty());
    EXPECT_TRUE(controller->detailModels().isEmpty());
    // With no active line the controller returns a placeholder with an empty id, so callers test
    // the id.
    EXPECT_TRUE(controller->activeItemContents().id().isEmpty());
    EXPECT_TRUE(controller->getUniqueItems().isEmpty());
}

// One call of the persist method against the stored lines A, B and C.
struct PersistCase
{
    const char *name;
    // Picks the id of the line handed over: "B", which is stored, or "X", which is not.
    bool knownId;
    bool isDelete;
    bool isSilent;
    std::optional<QStringList> persistedIds; // nullopt: the host is not called
    bool notifies;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure. It
// must stay in the same namespace as PersistCase to be found.
void PrintTo(const PersistCase &c, std::ostream *os)
{
    *os << c.name;
}

class PersistLine : public ::testing::TestWithParam<PersistCase>
{
};

// The handed line has 5 units where the stored B has 1, so a replacement really changes something.
// The id decides between replacing and appending, and the flags decide on removal and
// notification.
TEST_P(PersistLine, ReplacesInPlaceAppendsOrRemovesAndNotifiesOnlyForAChangedShape)
{
    const PersistCase &c = GetParam();
    ControllerHost host;
    host.current = {lineOf(u"A"_s, u"a"_s), lineOf(u"B"_s, u"b"_s), lineOf(u"C"_s, u"c"_s)};
    const auto controller = host.makeController();
    QSignalSpy changed(controller.get(), &ChangeNotifier::changed);

    const ItemContents line = lineOf(c.knownId ? u"B"_s : u"X"_s, u"b"_s, 5);
    Access::persist(*controller, line, {.isDelete = c.isDelete, .isSilent = c.isSilent});

    if (c.persistedIds) {
        ASSERT_EQ(host.persisted.size(), 1);
        EXPECT_EQ(idsOf(host.persisted[0]), *c.persistedIds);
        const auto stored = std::find_if(host.current.cbegin(), host.current.cend(),
            [&](const ItemContents &other) { return other.id() == line.id(); });
        // One check for both outcomes: after a replace or append the host must hold the very
        // object handed over, and after a delete no line may have its id.
        EXPECT_EQ(stored != host.current.cend() && stored->isSameObject(line), !c.isDelete);
    } else {
        EXPECT_TRUE(host.persisted.isEmpty());
        EXPECT_EQ(idsOf(host.current), (QStringList {u"A"_s, u"B"_s, u"C"_s}));
    }
    EXPECT_EQ(changed.size(), c.notifies ? 1 : 0);
}

// Replacing keeps the order of the list, so it stays quiet even when silence was not asked for.
// Adding or removing a line notifies unless the call is silent, and deleting an unknown id does
// not even call the host.
INSTANTIATE_TEST_SUITE_P(Cases, PersistLine,
    ::testing::Values(PersistCase {"ReplaceIsAlwaysSilent", true, false, false,
                          QStringList {u"A"_s, u"B"_s, u"C"_s}, false},
        PersistCase {
            "Append", false, false, false, QStringList {u"A"_s, u"B"_s, u"C"_s, u"X"_s}, true},
        PersistCase {"SilentAppend", false, false, true,
            QStringList {u"A"_s, u"B"_s, u"C"_s, u"X"_s}, false},
        PersistCase {"Delete", true, true, false, QStringList {u"A"_s, u"C"_s}, true},
        PersistCase {"SilentDelete", true, true, true, QStringList {u"A"_s, u"C"_s}, false},
        PersistCase {"DeleteOfAnUnknownIdChangesNothing", false, true, false, std::nullopt, false}),
    [](const ::testing::TestParamInfo<PersistCase> &info) { return info.param.name; });

TEST(QorItemContentsController, EditsInAModelGoBackAsTheWholeTopLevelList)
{
    ControllerHost host;
    host.current = {lineOf(u"A"_s, u"a"_s),
        lineOf(u"B"_s, itemOf(u"b"_s), 1, ItemConditions::whole, {lineOf(u"B1"_s, u"k"_s)}),
        lineOf(u"C"_s, u"c"_s)};
    // Keeps the original line objects for comparison, because the host overwrites its list on the
    // first edit.
    const QList<ItemContents> before = host.current;
    const auto controller = host.makeController();
    controller->setCanEdit(true);
    QSignalSpy changed(controller.get(), &ChangeNotifier::changed);

    ItemContentsDetailModel *model = controller->getDetailModel(u"b"_s);
    model->increaseQuantity(u"B"_s);
    ASSERT_EQ(host.persisted.size(), 1);
    ASSERT_EQ(idsOf(host.persisted[0]), (QStringList {u"A"_s, u"B"_s, u"C"_s}));
    // Lines the edit did not touch must come back as the same objects, not as rebuilt copies with
    // equal ids.
    EXPECT_TRUE(host.persisted[0][0].isSameObject(before[0]));
    EXPECT_TRUE(host.persisted[0][2].isSameObject(before[2]));
    EXPECT_EQ(host.persisted[0][1].uids().size(), 2);
    // A changed quantity leaves the list's shape alone, so the controller does not notify.
    EXPECT_EQ(changed.size(), 0);

    // A child's edit comes back as its parent line, in the parent's place.
    model->setParentId(u"B"_s);
    model->increaseQuantity(u"B1"_s);
    ASSERT_EQ(host.persisted.size(), 2);
    ASSERT_EQ(idsOf(host.persisted[1]), (QStringList {u"A"_s, u"B"_s, u"C"_s}));
    // B1 goes from 1 to 2 units while B keeps the 2 from the edit before, so neither change undoes
    // the other.
    EXPECT_EQ(host.persisted[1][1].children().at(0).uids().size(), 2);
    EXPECT_EQ(host.persisted[1][1].uids().size(), 2);

    // Removing a line changes the list's shape, so the views hear of it.
    controller->resetItemPane();
    // Opening the pane above notified, so the spy is emptied to count the removal alone.
    changed.clear();
    // The item passed in is a new record; it is enough that it describes the same item as the one
    // on line C.
    controller->getDetailModel(u"c"_s)->removeItemContent(itemOf(u"c"_s));
    EXPECT_EQ(idsOf(host.current), (QStringList {u"A"_s, u"B"_s}));
    EXPECT_EQ(changed.size(), 1);
}

// The second list must show A with its original single unit, because the host never stored the
// first edit. The controller therefore may not build on a list of its own: each change starts
// again from what the host returns.
TEST(QorItemContentsController, AHostThatStoresNothingGetsEachChangeAgainstItsOwnLines)
{
    ControllerHost host;
    host.stores = false;
    host.current = {lineOf(u"A"_s, u"a"_s), lineOf(u"B"_s, u"b"_s)};
    const auto controller = host.makeController();
    controller->setCanEdit(true);

    controller->getDetailModel(u"a"_s)->increaseQuantity(u"A"_s);
    controller->getDetailModel(u"b"_s)->increaseQuantity(u"B"_s);

    ASSERT_EQ(host.persisted.size(), 2);
    EXPECT_EQ(host.persisted[0][0].uids().size(), 2);
    EXPECT_TRUE(host.persisted[0][1].isSameObject(host.current[1]));
    EXPECT_TRUE(host.persisted[1][0].isSameObject(host.current[0]));
    EXPECT_EQ(host.persisted[1][1].uids().size(), 2);
}

// Within "a" the counts are 2 and 2, so nothing changed although the ids differ. Within "b" they
// are 1 and 3, so the row is marked as changed and opens. Matching by id would have compared B
// with the line under "a".
TEST(QorItemContentsController, ModelsMatchThePreviousVersionOfTheirOwnCoreItemNeverById)
{
    ControllerHost host;
    host.current = {lineOf(u"A"_s, u"a"_s, 2), lineOf(u"B"_s, u"b"_s, 3)};
    // "B" stands in the previous version under core item "a"; the line of core item "b" there
    // has another id.
    host.previous = {lineOf(u"B"_s, u"a"_s, 2), lineOf(u"old"_s, u"b"_s, 1)};
    const auto controller = host.makeController();

    ItemContentsDetailModel *a = controller->getDetailModel(u"a"_s);
    ItemContentsDetailModel *b = controller->getDetailModel(u"b"_s);
    EXPECT_EQ(idsOf(a->getByCoreItemId(u"a"_s, {}, true)), (QStringList {u"B"_s}));
    EXPECT_EQ(
        a->getFieldValueStatus(host.current[0], {}), EditorFieldValueStatuses::persistedValue);
    EXPECT_EQ(b->getFieldValueStatus(host.current[1], {}), EditorFieldValueStatuses::changedValue);
    EXPECT_EQ(b->getPreviousValue(host.current[1], {}), 1);
    EXPECT_TRUE(b->hasExpandedDetails(u"b"_s, {}));

    // Another condition is another line.
    host.previous[1] = lineOf(u"old"_s, itemOf(u"b"_s), 1, ItemConditions::broken);
    // The previous list was altered after the model was made, and the status moves from changed to
    // new, so the comparison is made at the time of the question.
    EXPECT_EQ(b->getFieldValueStatus(host.current[1], {}), EditorFieldValueStatuses::newValue);
}

// Views hold on to the model pointer, so asking again after an edit must return the same one,
// which also keeps its open rows and editors.
TEST(QorItemContentsController, KeepsOneModelPerCoreItemAcrossEdits)
{
    ControllerHost host;
    host.current = {lineOf(u"A"_s, u"a"_s), lineOf(u"B"_s, u"b"_s), lineOf(u"Z"_s, u"zz"_s)};
    const auto controller = host.makeController();
    controller->setCanEdit(true);

    ItemContentsDetailModel *a = controller->getDetailModel(u"a"_s);
    ItemContentsDetailModel *b = controller->getDetailModel(u"b"_s);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->item().id(), u"i-a"_s);
    a->increaseQuantity(u"A"_s);
    EXPECT_EQ(controller->getDetailModel(u"a"_s), a);
    EXPECT_EQ(controller->getDetailModel(u"b"_s), b);

    // No item is known for "zz": the model stands on the placeholder item, yet it is found
    // again rather than made anew on every request.
    ItemContentsDetailModel *unknown = controller->getDetailModel(u"zz"_s);
    EXPECT_TRUE(unknown->item().id().isEmpty());
    EXPECT_EQ(controller->getDetailModel(u"zz"_s), unknown);
    EXPECT_EQ(controller->detailModels(), (QList<ItemContentsDetailModel *> {a, b, unknown}));
}

TEST(QorItemContentsController, ANewEditModeEndsTheModelsAndTheSameOneKeepsThem)
{
    ControllerHost host;
    host.current = {lineOf(u"A"_s, u"a"_s)};
    const auto controller = host.makeController();
    ItemContentsDetailModel *first = controller->getDetailModel(u"a"_s);

    // Editing is off from the start, so this sets the value it already has and must not end the
    // model.
    controller->setCanEdit(false);
    EXPECT_EQ(controller->getDetailModel(u"a"_s), first);
    EXPECT_FALSE(first->isDisposed());

    QSignalSpy changed(controller.get(), &ChangeNotifier::changed);
    // A real change of mode disposes the existing models without notifying. The next request makes
    // a new one that follows the new mode.
    controller->setCanEdit(true);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(first->isDisposed());
    EXPECT_TRUE(controller->detailModels().isEmpty());
    ItemContentsDetailModel *second = controller->getDetailModel(u"a"_s);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->canEdit());
    // A view that still holds the ended model reads it safely.
    EXPECT_EQ(first->item().id(), u"i-a"_s);

    // Disposing the controller ends the models it still has as well.
    controller->dispose();
    EXPECT_TRUE(second->isDisposed());
    EXPECT_TRUE(controller->isDisposed());
}

// No side panel shows the active line's children here, so the active line never stands in
// for the core item asked for: each block keeps reading its own lines.
TEST(QorItemContentsController, EachCoreItemKeepsItsModelWhileALineTakesChildren)
{
    ControllerHost host;
    host.current
        = {lineOf(u"A"_s, itemOf(u"a"_s), 1, ItemConditions::whole, {lineOf(u"A1"_s, u"k"_s)}),
            lineOf(u"B"_s, u"b"_s)};
    const auto controller = host.makeController();
    controller->setCanEdit(true);
    ItemContentsDetailModel *a = controller->getDetailModel(u"a"_s);
    ItemContentsDetailModel *b = controller->getDetailModel(u"b"_s);
    QSignalSpy changed(controller.get(), &ChangeNotifier::changed);

    // The id is set on the model but also reaches the controller, which takes it as the active
    // line and notifies once.
    a->setParentId(u"A"_s);
    EXPECT_EQ(controller->activeItemContentsId(), u"A"_s);
    EXPECT_EQ(controller->activeItemContents().id(), u"A"_s);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(controller->getDetailModel(u"a"_s), a);
    EXPECT_EQ(controller->getDetailModel(u"b"_s), b);
    // "k" is asked for while A is active and must get a model for "k" itself, not the one of the
    // active line.
    EXPECT_EQ(controller->getDetailModel(u"k"_s)->coreItemId(), u"k"_s);

    QSignalSpy modelChanged(a, &ChangeNotifier::changed);
    // Clears the parent id in the model and the active id in the controller together; the model
    // tells its views once.
    controller->resetItemPane();
    EXPECT_TRUE(a->itemContentsParentId().isEmpty());
    EXPECT_TRUE(controller->activeItemContentsId().isEmpty());
    EXPECT_EQ(modelChanged.size(), 1);
    // With no line taking children, the working copy covers the core item's line and its child
    // again.
    EXPECT_EQ(idsOf(a->tempItemContents()), (QStringList {u"A"_s, u"A1"_s}));
    EXPECT_EQ(controller->getDetailModel(u"b"_s), b);

    // An id no line has gives the placeholder; the list's settling ends it.
    a->setParentId(u"gone"_s);
    EXPECT_TRUE(controller->activeItemContents().id().isEmpty());
    EXPECT_EQ(controller->getDetailModel(u"b"_s), b);
    // QorItemContentsList::refresh makes this same call before it reads the ids, so a vanished
    // line cannot stay active in the list.
    controller->settleItemPane();
    EXPECT_TRUE(a->itemContentsParentId().isEmpty());
    EXPECT_TRUE(controller->activeItemContentsId().isEmpty());
}

struct DividerCase
{
    const char *name;
    const char *coreItemId;
    bool canEdit;
    bool visible;
};

class Divider : public ::testing::TestWithParam<DividerCase>
{
};

// The last line belongs to "b", so only that core item loses its divider, and only while viewing.
// During editing both keep theirs.
TEST_P(Divider, HidesAfterTheLastLineWhileNotEditing)
{
    ControllerHost host;
    // Core item "a" has two lines on purpose: the divider is decided per core item, not per line.
    host.current = {lineOf(u"A"_s, u"a"_s), lineOf(u"A2"_s, u"a"_s), lineOf(u"B"_s, u"b"_s)};
    const auto controller = host.makeController();
    controller->setCanEdit(GetParam().canEdit);
    EXPECT_EQ(controller->hasVisibleDivider(QString::fromUtf8(GetParam().coreItemId)),
        GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Cases, Divider,
    ::testing::Values(DividerCase {"item_a_viewing", "a", false, true},
        DividerCase {"item_b_viewing", "b", false, false},
        DividerCase {"item_b_editing", "b", true, true},
        DividerCase {"item_a_editing", "a", true, true}),
    qor_test::CaseName());

// The shared item stands on A, A2 and A3 and the child item on A1 and K, yet each is listed once.
// Identity decides, not the id, so the second record of "a" is listed too, while the item of the
// compound line Q is left out.
TEST(QorItemContentsController, UniqueItemsListEachItemRecordOnceWithoutCompoundItems)
{
    const Item shared = itemOf(u"a"_s);
    const Item sameIdOtherRecord = itemOf(u"a"_s);
    const Item child = itemOf(u"k"_s);
    ControllerHost host;
    host.current = {lineOf(u"A"_s, shared, 1, ItemConditions::whole, {lineOf(u"A1"_s, child)}),
        lineOf(u"A2"_s, shared, 1, ItemConditions::broken, {lineOf(u"A3"_s, shared)}),
        lineOf(u"A4"_s, sameIdOtherRecord)
            .withChanges({.compound = QList<ItemContents> {lineOf(u"Q"_s, u"c"_s)}}),
        lineOf(u"K"_s, child)};
    const auto controller = host.makeController();

    const QList<Item> items = controller->getUniqueItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_TRUE(items[0].isSameObject(shared));
    // The child item comes before the one of A4, so children are visited right after their parent
    // and not after all top-level lines.
    EXPECT_TRUE(items[1].isSameObject(child));
    EXPECT_TRUE(items[2].isSameObject(sameIdOtherRecord));
}
