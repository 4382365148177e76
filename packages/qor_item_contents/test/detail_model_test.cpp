/*
 * Checks how a detail model reads, compares and edits the lines of one core item, using an
 * in-memory host. A test fills the host's lists, makes the model from closures over them and then
 * drives the model's methods or its text editors. Edits come back through callbacks that record
 * them and write persisted lines into the current list, so later reads see earlier edits. The
 * checks compare what was handed back, what the host now holds and what the editor text shows.
 */
#include "line_shapes.h"

#include <qor_item_contents/detail_model.h>

#include <qor_entities/core_item.h>
#include <qor_entities/json.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

using namespace Qt::StringLiterals;
using qor_item_contents::ItemContentsDetailModel;

namespace {

// Fixed, so the line parsed from JSON does not depend on the clock.
const DateTime kReadTime = DateTime::utc(2024, 3, 5, 10);

// Without an item id the id is derived from the core item: "c" gives "i-c". Lines built separately
// for one core item therefore carry equal item ids, which the removal test relies on.
Item detailItemOf(const QString &coreItemId, const QString &itemId = {})
{
    return Item::createNew(CoreItem::createNew({.id = coreItemId, .name = coreItemId}),
        {.id = itemId.isEmpty() ? u"i-"_s + coreItemId : itemId, .name = u"Item "_s + coreItemId});
}

using item_contents_test::LineShape;

/// A line of `count` units of which the first `confirmed` are scanned and confirmed codes and
/// the rest internal pending placeholders.
ItemContents detailLineOf(const LineShape &shape)
{
    return item_contents_test::lineOf(shape, detailItemOf(shape.coreItemId), u"code-"_s);
}

// Counts the placeholder units only. A line of 2 units with 1 confirmed gives 1, and one press of
// the increase button makes it 2.
qsizetype internalCount(const ItemContents &line)
{
    return std::count_if(line.uids().cbegin(), line.uids().cend(),
        [](const ItemUid &uid) { return uid.isInternal(); });
}

/// Stands in for the controller: keeps both versions and takes the model's edits back the way
/// the controller does, replacing the top-level line with the same id or appending it.
struct DetailHost
{
    QList<ItemContents> current;
    QList<ItemContents> previous;
    // Handed over as a closure over this flag, so the model gets its value at the time it asks.
    bool editable = true;
    // Every line handed back, in call order. Its size is the number of edits that got through,
    // which is how the tests tell a refused edit from an accepted one.
    QList<ItemContents> persisted;
    // Deletions are only recorded here; the line stays in `current`.
    QList<ItemContents> deleted;
    QStringList activeIds;

    // The closures capture this host by pointer, so the host must outlive the model. The tests
    // keep to that by declaring the host first, which destroys it last. The first closure returns
    // a copy of the list as it stands at that moment, not a snapshot taken at construction.
    std::unique_ptr<ItemContentsDetailModel> makeModel(const QString &coreItemId = u"c"_s)
    {
        return std::make_unique<ItemContentsDetailModel>(
            [this](bool isPrevious) { return isPrevious ? previous : current; },
            [this] { return editable; }, detailItemOf(coreItemId),
            [this](const ItemContents &line, bool, bool) {
                persisted.append(line);
                // Only top-level ids are searched. A child handed back on its own would be
                // appended as a new line instead of replacing anything, so a model has to return
                // the whole parent line.
                const auto found = std::find_if(current.begin(), current.end(),
                    [&](const ItemContents &other) { return other.id() == line.id(); });
                if (found == current.end())
                    current.append(line);
                else
                    *found = line;
            },
            [this](const ItemContents &line) { deleted.append(line); },
            [this](const QString &id) { activeIds.append(id); });
    }
};

} // namespace

// One count serves both the parent line and its child, so a single expected value covers both
// rows.
struct IssueCase
{
    const char *name;
    std::optional<qint64> previousCount; // nullopt: no previous line
    qint64 currentCount;
    // Also separates changedValue from persistedValue in the status check, as long as a previous
    // line exists.
    bool expanded;
};

class IssueExpansion : public ::testing::TestWithParam<IssueCase>
{
};

// Builds the same parent and child shape in both versions and compares the rows' initial state. A
// changed count opens a row, while a line without a counterpart is new and leaves its row closed.
TEST_P(IssueExpansion, OpensTopLevelAndChildRowsWhoseCountChanged)
{
    const IssueCase &c = GetParam();
    DetailHost host;
    // The child is matched under its parent's core item, the parent line by core item,
    // condition and balance: the previous version has other ids on purpose.
    host.current = {detailLineOf({.id = u"A"_s,
        .count = c.currentCount,
        .children
        = {detailLineOf({.id = u"A1"_s, .coreItemId = u"k"_s, .count = c.currentCount})}})};
    if (c.previousCount)
        host.previous = {detailLineOf({.id = u"old"_s,
            .count = *c.previousCount,
            .children
            = {detailLineOf({.id = u"old1"_s, .coreItemId = u"k"_s, .count = *c.previousCount})}})};
    const auto model = host.makeModel();

    EXPECT_EQ(model->hasExpandedDetails(u"c"_s, {}), c.expanded);
    EXPECT_EQ(model->hasExpandedDetails(u"k"_s, u"A"_s), c.expanded);
    // A child row is known by its core item together with its parent's id. "k" without a parent
    // names no open row, even in the case where the counts differ.
    EXPECT_FALSE(model->hasExpandedDetails(u"k"_s, {}));
    const ItemContents line = host.current[0];
    // A missing counterpart reads as 0, so the number alone cannot tell a new line from one that
    // had no units. The status below makes that distinction.
    EXPECT_EQ(model->getPreviousValue(line, {}), c.previousCount.value_or(0));
    EXPECT_EQ(model->getFieldValueStatus(line, {}),
        !c.previousCount ? EditorFieldValueStatuses::newValue
            : c.expanded ? EditorFieldValueStatuses::changedValue
                         : EditorFieldValueStatuses::persistedValue);
}

// From 2 to 3 the rows open; from 3 to 3 they stay closed; with no earlier line they stay closed
// too. GoogleTest needs the generated names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Versions, IssueExpansion,
    ::testing::Values(IssueCase {"changed", 2, 3, true}, IssueCase {"equal", 3, 3, false},
        IssueCase {"new", std::nullopt, 3, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Line A goes from 1 to 2 and line B from 5 to 2, so both have changed. One changed line would
// open the row, but two on the same row key leave it closed.
TEST(ItemContentsDetailModel, MatchesVersionsByConditionAndBalanceAndTwoIssuesCancelOnOneRow)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s, .count = 2}),
        detailLineOf({.id = u"B"_s, .count = 2, .condition = ItemConditions::dirty})};
    // The first entry reuses the id "B" with a count of 2. Matching by id would therefore return 2
    // for B below instead of the expected 5.
    host.previous = {detailLineOf({.id = u"B"_s, .count = 2, .balance = ItemBalances::sale}),
        detailLineOf({.id = u"x"_s, .count = 1}),
        detailLineOf({.id = u"y"_s, .count = 5, .condition = ItemConditions::dirty})};
    const auto model = host.makeModel();

    // B keeps its id but not its balance, so it is matched with y (dirty), not with its own id.
    EXPECT_EQ(model->getPreviousValue(host.current[0], {}), 1);
    EXPECT_EQ(model->getPreviousValue(host.current[1], {}), 5);
    // Both lines are issues on the one top-level row key, so the row stays collapsed.
    EXPECT_FALSE(model->hasExpandedDetails(u"c"_s, {}));
}

// Walks one row through its states: closed, expanded, selected, closed. Selecting an expanded row
// collapses it, and toggling a selected row only ends the selection without expanding it again.
TEST(ItemContentsDetailModel, ARowIsCollapsedExpandedOrSelectedNeverBoth)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s})};
    const auto model = host.makeModel();
    QSignalSpy changes(model.get(), &ChangeNotifier::changed);

    model->toggleDetails(u"c"_s);
    EXPECT_TRUE(model->hasExpandedDetails(u"c"_s, {}));
    model->toggleSelectedRow(u"c"_s, {}); // long press on the expanded row
    EXPECT_FALSE(model->hasExpandedDetails(u"c"_s, {}));
    EXPECT_TRUE(model->isSelectedRow(u"c"_s, {}));
    model->toggleDetails(u"c"_s); // tap on the selected row
    EXPECT_FALSE(model->isSelectedRow(u"c"_s, {}));
    EXPECT_FALSE(model->hasExpandedDetails(u"c"_s, {}));
    // Three calls, three notifications: the second call both collapses and selects the row but
    // still reports once.
    EXPECT_EQ(changes.count(), 3);

    // Row keys of child rows carry the parent id.
    model->toggleDetails(u"k"_s, false, u"A"_s);
    EXPECT_TRUE(model->hasExpandedDetails(u"k"_s, u"A"_s));
    EXPECT_FALSE(model->hasExpandedDetails(u"k"_s, {}));
}

// One text typed into the quantity field of a line, with the state expected afterwards.
struct QuantityCase
{
    const char *name;
    qint64 count;
    // Must not exceed `count`, as these units are part of it.
    qint64 confirmed;
    const char *typed;
    qint64 expectedCount;
    bool persists;
    // Equals the typed text when it is accepted or empty. After a refused number it is the old
    // count again.
    const char *textAfter;
};

class QuantityText : public ::testing::TestWithParam<QuantityCase>
{
};

// Types into the editor and checks the line and the field right away, without running an event
// loop, so the model has to react within setText.
TEST_P(QuantityText, NeverGoesDownToTheConfirmedUnits)
{
    const QuantityCase &c = GetParam();
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s, .count = c.count, .confirmed = c.confirmed})};
    const auto model = host.makeModel();
    TextEditingController *text = model->getValueEditor(u"A"_s);
    ASSERT_EQ(text->text(), QString::number(c.count));

    text->setText(QString::fromLatin1(c.typed));

    EXPECT_EQ(host.persisted.size(), c.persists ? 1 : 0);
    EXPECT_EQ(host.current[0].uids().size(), c.expectedCount);
    // The confirmed units must survive every case, whether the typed number is taken or refused.
    EXPECT_EQ(host.current[0].getUidsByState().size(), c.confirmed);
    EXPECT_EQ(text->text(), QString::fromLatin1(c.textAfter));
}

// The lowest accepted number is one above the confirmed units. With 3 confirmed, typing 3 is
// refused and the field returns to 4; with none confirmed, 1 is accepted and 0 is refused.
INSTANTIATE_TEST_SUITE_P(Texts, QuantityText,
    ::testing::Values(QuantityCase {"aboveConfirmed", 4, 3, "5", 5, true, "5"},
        QuantityCase {"atConfirmed", 4, 3, "3", 4, false, "4"},
        QuantityCase {"belowConfirmed", 4, 3, "1", 4, false, "4"},
        QuantityCase {"zeroWithoutConfirmed", 2, 0, "0", 2, false, "2"},
        QuantityCase {"downToOne", 3, 0, "1", 1, true, "1"},
        // An emptied field is left as typed: the user is still writing.
        QuantityCase {"emptied", 3, 0, "", 3, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Starts with one confirmed and one internal unit. Adding gives 3 units, 2 of them internal;
// removing once returns to 2. A second removal would leave just the confirmed unit, so it is
// refused.
TEST(ItemContentsDetailModel, ButtonsAddAndRemoveInternalUnits)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s, .count = 2, .confirmed = 1})};
    const auto model = host.makeModel();

    model->increaseQuantity(u"A"_s);
    EXPECT_EQ(host.current[0].uids().size(), 3);
    EXPECT_EQ(internalCount(host.current[0]), 2);
    EXPECT_EQ(model->getValueEditor(u"A"_s)->text(), u"3"_s);
    EXPECT_EQ(model->getCurrentQuantity(u"A"_s), 3);

    model->decreaseQuantity(u"A"_s);
    model->decreaseQuantity(u"A"_s); // down to the confirmed unit: refused
    EXPECT_EQ(host.current[0].uids().size(), 2);
    // One increase and one decrease; the refused call hands nothing back.
    EXPECT_EQ(host.persisted.size(), 2);
    EXPECT_EQ(model->getValueEditor(u"A"_s)->text(), u"2"_s);
}

// Tries the buttons, the text field, row selection, a scan result and a removal in turn. None may
// reach the host, and the typed 7 has to give way to the stored 2.
TEST(ItemContentsDetailModel, NothingChangesTheQuantityOrSelectsARowWhileEditingIsOff)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s, .count = 2})};
    host.editable = false;
    const auto model = host.makeModel();
    TextEditingController *text = model->getValueEditor(u"A"_s);

    model->increaseQuantity(u"A"_s);
    model->decreaseQuantity(u"A"_s);
    text->setText(u"7"_s);
    model->toggleSelectedRow(u"c"_s, {});
    model->updateUidList(host.current[0], {ItemUid::fromCode(u"x"_s)});
    model->removeItemContent(host.current[0].item());

    EXPECT_TRUE(host.persisted.isEmpty());
    EXPECT_TRUE(host.deleted.isEmpty());
    EXPECT_EQ(text->text(), u"2"_s);
    EXPECT_FALSE(model->isSelectedRow(u"c"_s, {}));
    EXPECT_FALSE(model->canEditQuantity(host.current[0], {}));
}

// The line starts with 2 codes and 2 placeholders. Typing 5 adds a third placeholder, and the scan
// then swaps the 2 codes for 3 new ones, so the total becomes 3 + 3 = 6.
TEST(ItemContentsDetailModel, ScannerResultReplacesTheCodesAndKeepsTheTypedExtraUnits)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s, .count = 4, .confirmed = 2})};
    const auto model = host.makeModel();
    model->getValueEditor(u"A"_s)->setText(u"5"_s);
    ASSERT_EQ(host.current[0].uids().size(), 5);

    const QList<ItemUid> scanned
        = {ItemUid::fromCode(u"s1"_s), ItemUid::fromCode(u"s2"_s), ItemUid::fromCode(u"s3"_s)};
    model->updateUidList(host.current[0], scanned);

    const ItemContents line = host.current[0];
    EXPECT_EQ(line.uids().size(), 6);
    // Only the scanned codes are listed; the placeholders count as units but have no code to show.
    EXPECT_EQ(line.displayCodes(), (QStringList {u"s1"_s, u"s2"_s, u"s3"_s}));
    EXPECT_EQ(internalCount(line), 3);
    EXPECT_EQ(model->getValueEditor(u"A"_s)->text(), u"6"_s);

    // While the text is emptied there is no quantity to add the codes to: nothing changes.
    model->getValueEditor(u"A"_s)->setText(QString());
    model->updateUidList(host.current[0], {ItemUid::fromCode(u"s4"_s)});
    EXPECT_EQ(host.current[0].uids().size(), 6);
    // The typed 5 and the first scan were handed back. Neither emptying the field nor the scan
    // after it adds an entry.
    EXPECT_EQ(host.persisted.size(), 2);
}

// The host can only replace top-level lines, so a change to a child must arrive as the parent with
// that child swapped in and its siblings kept.
TEST(ItemContentsDetailModel, AChildEditGoesBackAsItsParentLine)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s,
                        .count = 1,
                        .children = {detailLineOf({.id = u"A1"_s, .coreItemId = u"k"_s}),
                            detailLineOf({.id = u"A2"_s, .coreItemId = u"m"_s})}}),
        detailLineOf({.id = u"B"_s, .count = 1})};
    const auto model = host.makeModel();

    // Takes A1 from 1 to 2 units. What comes back is A, with A2 still in second place.
    model->increaseQuantity(u"A1"_s);
    ASSERT_EQ(host.persisted.size(), 1);
    EXPECT_EQ(host.persisted[0].id(), u"A"_s);
    ASSERT_EQ(host.persisted[0].children().size(), 2);
    EXPECT_EQ(host.persisted[0].children()[0].uids().size(), 2);
    EXPECT_EQ(host.persisted[0].children()[1].id(), u"A2"_s);

    model->increaseQuantity(u"B"_s);
    EXPECT_EQ(host.persisted[1].id(), u"B"_s);
    EXPECT_EQ(host.persisted[1].uids().size(), 2);

    // Removing a child is an edit of its parent: it arrives through the persist callback as A with
    // one child left.
    model->removeNestedItemContent(host.current[0].children()[1].item(), u"A"_s);
    EXPECT_EQ(host.persisted.last().id(), u"A"_s);
    EXPECT_EQ(host.persisted.last().children().size(), 1);

    EXPECT_EQ(model->getChildCoreItemIds(u"A"_s), QStringList {u"k"_s});
    EXPECT_TRUE(model->isChild(host.current[0].children()[0], u"A"_s));
    EXPECT_FALSE(model->isChild(host.current[1], u"A"_s));
    // Without a parent id the asked core item does not filter, so both top-level lines come back.
    // With parent "A" only the child of "k" does.
    EXPECT_EQ(model->getByCoreItemId(u"anything"_s, {}).size(), 2);
    EXPECT_EQ(model->getByCoreItemId(u"k"_s, u"A"_s).size(), 1);
}

// A compound part refuses changes of balance and condition even though the host allows editing,
// while the line that contains it accepts them.
TEST(ItemContentsDetailModel, CompoundLinesKeepTheirBalanceAndCondition)
{
    DetailHost host;
    host.current = {ItemContents::fromJson(Json::parse(R"({
        "_id": "A", "item": {"_id": "i", "coreItem": {"_id": "c", "name": "Set"}},
        "quantity": 1, "compoundItems": [{"_id": "P", "coreItem": "p", "quantity": 2}]})"),
        kReadTime)};
    const auto model = host.makeModel();
    const ItemContents line = host.current[0];
    ASSERT_EQ(line.compound().size(), 1);
    const ItemContents part = line.compound()[0];

    EXPECT_EQ(model->getCompoundCoreItemIds(u"A"_s), QStringList {u"p"_s});
    EXPECT_FALSE(model->canEditCondition(part, u"A"_s));
    EXPECT_FALSE(model->canEditQuantity(part, u"A"_s));
    EXPECT_EQ(model->getConditionFlex(part, u"A"_s), 4);
    // Both calls on the part must leave the host untouched; the empty log is checked after the
    // third call.
    model->updateBalance(ItemBalances::sale, part, u"A"_s);
    model->updateCondition(ItemConditions::dirty, part, u"A"_s);
    model->updateBalance(ItemBalances::balance, line, {}); // the value it already has
    EXPECT_TRUE(host.persisted.isEmpty());

    model->updateCondition(ItemConditions::broken, line, {});
    ASSERT_EQ(host.persisted.size(), 1);
    EXPECT_EQ(host.persisted[0].condition(), ItemConditions::broken);
    EXPECT_EQ(model->getBalanceFlex(line, {}), 2);
}

// The working copy holds only the children of the line that takes them, but every line of the
// core item stays on screen with its quantity text, and an edit there must be stored.
TEST(ItemContentsDetailModel, WhileAddingChildrenEveryLineStillTakesItsQuantity)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s,
                        .children = {detailLineOf({.id = u"A1"_s, .coreItemId = u"k"_s})}}),
        detailLineOf({.id = u"B"_s, .count = 3})};
    const auto model = host.makeModel();
    QSignalSpy changes(model.get(), &ChangeNotifier::changed);

    // Opening a line for children tells the host which line is active and notifies the views once.
    model->setParentId(u"A"_s);
    EXPECT_EQ(host.activeIds, QStringList {u"A"_s});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model->tempItemContents().size(), 1);
    EXPECT_EQ(model->getValueEditor(u"B"_s)->text(), u"3"_s);
    // B is not in the working copy at this point, yet its 3 units become 4, and both the host and
    // the field follow.
    model->increaseQuantity(u"B"_s);
    ASSERT_EQ(host.persisted.size(), 1);
    EXPECT_EQ(host.persisted[0].id(), u"B"_s);
    EXPECT_EQ(host.persisted[0].uids().size(), 4);
    EXPECT_EQ(model->getValueEditor(u"B"_s)->text(), u"4"_s);
    model->getValueEditor(u"A"_s)->setText(u"5"_s);
    ASSERT_EQ(host.persisted.size(), 2);
    EXPECT_EQ(host.persisted[1].id(), u"A"_s);
    EXPECT_EQ(host.persisted[1].uids().size(), 5);
    // Changing the parent's own quantity must not drop its children.
    EXPECT_EQ(host.persisted[1].children().size(), 1);

    // A went from 1 to 5 units just before. The child's edit must build on that stored line, since
    // starting from an older copy would hand A back with 1 unit.
    model->increaseQuantity(u"A1"_s);
    ASSERT_EQ(host.persisted.size(), 3);
    EXPECT_EQ(host.persisted[2].id(), u"A"_s);
    EXPECT_EQ(host.persisted[2].uids().size(), 5);
    EXPECT_EQ(host.persisted[2].children().at(0).uids().size(), 2);
}

// Removal goes by item, not by line. Both lines carry the item id "i-c", so passing B's item
// removes A, the first match, and an item no line holds removes nothing.
TEST(ItemContentsDetailModel, RemovesTheFirstLineOfTheItem)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s}),
        detailLineOf({.id = u"B"_s, .condition = ItemConditions::dirty})};
    const auto model = host.makeModel();
    model->removeItemContent(detailItemOf(u"other"_s));
    EXPECT_TRUE(host.deleted.isEmpty());
    model->removeItemContent(host.current[1].item());
    ASSERT_EQ(host.deleted.size(), 1);
    EXPECT_EQ(host.deleted[0].id(), u"A"_s);
}

// A plain dispose leaves the model working and notifying. After the forced one, toggling a row no
// longer notifies, though toString can still be called.
TEST(ItemContentsDetailModel, OnlyAForcedDisposeEndsTheModel)
{
    DetailHost host;
    host.current = {detailLineOf({.id = u"A"_s})};
    const auto model = host.makeModel();
    QSignalSpy changes(model.get(), &ChangeNotifier::changed);

    model->dispose();
    model->toggleDetails(u"c"_s);
    EXPECT_EQ(changes.count(), 1);
    model->dispose(true);
    model->toggleDetails(u"c"_s);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model->toString(), u"Item c, with 1 temp item contents for core item = c"_s);
}

TEST(ItemContentsDetailModel, BuildsTheSelectorValues)
{
    // The "t:" prefix shows that a text went through the translate callback instead of being used
    // as a bare key.
    const auto translate = [](const QString &key) -> QString { return u"t:"_s + key; };
    const QList<DataValue> balances
        = ItemContentsDetailModel::buildBalanceDataValues(u"p"_s, translate);
    ASSERT_EQ(balances.size(), 3);
    EXPECT_EQ(balances[2].identifier(), u"balance_correction"_s);
    // The key is the prefix, ".balance_" and the identifier, which is why "balance" appears twice
    // in it.
    EXPECT_EQ(balances[2].displayValue(), u"t:p.balance_balance_correction"_s);
    EXPECT_TRUE(balances[2].isSelected());

    const Item item = Item::fromJson(
        Json::parse(R"({"_id": "i", "coreItem": {"_id": "c", "extStatus": ["dirty"]}})"));
    QStringList conditions;
    for (const DataValue &value :
        ItemContentsDetailModel::buildConditionDataValues(item, u"p"_s, translate))
        conditions.append(value.searchString());
    // The expected values come from the core item's own conditions, so the test checks their order
    // and number without spelling them out.
    EXPECT_EQ(conditions.first(), u"t:p.condition_"_s + enumName(item.coreItem().conditions()[0]));
    EXPECT_EQ(conditions.size(), item.coreItem().conditions().size());
}
