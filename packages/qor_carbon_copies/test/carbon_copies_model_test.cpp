/*
 * Drives CarbonCopiesModel through the callbacks a host gives it: one reads the entries, one the
 * items, one saves and one asks for focus. The fixture's `list` is both what the model reads and
 * what a save overwrites, so each call works on the result of the one before. Saves and change
 * notifications are counted apart, which lets a test tell an ignored call from a reload that
 * notifies without saving.
 */
#include <qor_carbon_copies/carbon_copies_model.h>

#include <qor_entities/company.h>
#include <qor_entities/core_item.h>
#include <qor_entities/json.h>
#include <qor_entities/location.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using qor_carbon_copies::CarbonCopiesModel;

namespace {

// An empty `locationId` still writes a location object, but with an empty `_id`; that is how a
// test makes an entry whose address is incomplete. Repeated ids in `items` are kept as given.
TransactionCC carbonCopy(const QString &id, const QString &companyId, const QString &locationId,
    const QStringList &items = {})
{
    Json record = {{"_id", id.toStdString()},
        {"company",
            {{"_id", companyId.toStdString()}, {"name", "Company " + companyId.toStdString()}}},
        {"location", {{"_id", locationId.toStdString()}, {"name", "Depot"}}},
        {"items", Json::array()}};
    for (const QString &item : items)
        record["items"].push_back(item.toStdString());
    return TransactionCC::fromJson(record);
}

// The item's own id is derived from the core item's, "ci1" giving "i-ci1", so code that compared
// the wrong one of the two would find no match.
Item item(const QString &coreItemId, const QString &name)
{
    return Item::createNew(CoreItem::createNew({.id = coreItemId, .name = name}),
        {.id = u"i-"_s + coreItemId, .name = name});
}

QStringList ids(const QList<TransactionCC> &list)
{
    QStringList result;
    for (const TransactionCC &cc : list)
        result.append(cc.id());
    return result;
}

// The host's side: the editor's carbon-copy field, and what was saved into it.
class CarbonCopies : public ::testing::Test
{
protected:
    // Entry a names ci1 twice so that removing a repeated id can be tested; b starts without
    // items.
    QList<TransactionCC> list {carbonCopy(u"a"_s, u"c1"_s, u"l1"_s, {u"ci1"_s, u"ci2"_s, u"ci1"_s}),
        carbonCopy(u"b"_s, u"c2"_s, u"l2"_s)};
    QList<QList<TransactionCC>> saves;
    int focusCalls = 0;
    CarbonCopiesModel model {[this] { return list; }, [] { return QList<Item>(); },
        [this](const QList<TransactionCC> &saved) {
            saves.append(saved);
            // Without this write-back every call would start from the original entries, and tests
            // that chain calls would see only the last change.
            list = saved;
        },
        [this] { ++focusCalls; }};
    // Must stay below `model`: members are initialised in declaration order, and the spy connects
    // to the model when it is constructed.
    QSignalSpy notifications {&model, &ChangeNotifier::changed};
};

TEST_F(CarbonCopies, AddAppendsAnAutomaticPlaceholderEntry)
{
    model.addCarbonCopy();
    ASSERT_EQ(saves.size(), 1);
    // Fatal on failure, because constLast() below needs a list that is not empty.
    ASSERT_EQ(list.size(), 3);
    const TransactionCC &added = list.constLast();
    EXPECT_TRUE(added.id().startsWith(u"new-"_s));
    EXPECT_TRUE(added.auto_());
    EXPECT_TRUE(added.items().isEmpty());
    // Compares identity, not content: a new entry refers to the shared placeholder.
    EXPECT_TRUE(added.company().isSameObject(Company::placeholder()));
    EXPECT_TRUE(added.location().isSameObject(Location::placeholder()));
    EXPECT_EQ(notifications.size(), 1);
    // The placeholder has no ids, so its row's chooser starts on nothing.
    EXPECT_TRUE(model.getMainAddress(added.id()).isSameObject(BaseAddress::placeholder()));
    EXPECT_EQ(focusCalls, 0);
}

TEST_F(CarbonCopies, ChangesReplaceTheEntryInPlace)
{
    const BaseAddress address(Company::fromId(u"c9"_s, {.name = u"Nine"_s}),
        Location::fromJson({{"_id", "l9"}, {"name", "Quay"}}));
    model.updateAddress(address, u"a"_s);
    EXPECT_EQ(ids(list), (QStringList {u"a"_s, u"b"_s}));
    EXPECT_EQ(list.first().company().id(), u"c9"_s);
    EXPECT_EQ(list.first().location().id(), u"l9"_s);
    // A new address leaves the item ids alone, the repeated one included.
    EXPECT_EQ(list.first().items().size(), 3);

    model.addItem(u"b"_s, item(u"ci7"_s, u"Pallet"_s));
    EXPECT_EQ(list.at(1).items(), QStringList {u"ci7"_s});

    // Only the first of the repeated id goes.
    model.removeItem(u"a"_s, item(u"ci1"_s, u"Crate"_s));
    EXPECT_EQ(list.first().items(), (QStringList {u"ci2"_s, u"ci1"_s}));

    model.removeCarbonCopy(u"a"_s);
    EXPECT_EQ(ids(list), QStringList {u"b"_s});
    // One save and one notification for each of the four calls: address, item added, item removed,
    // entry removed.
    EXPECT_EQ(saves.size(), 4);
    EXPECT_EQ(notifications.size(), 4);
}

TEST_F(CarbonCopies, UnlistedIdsChangeNothing)
{
    model.removeCarbonCopy(u"gone"_s);
    model.updateAddress(BaseAddress::placeholder(), u"gone"_s);
    model.addItem(u"gone"_s, item(u"ci1"_s, u"Crate"_s));
    model.removeItem(u"gone"_s, item(u"ci1"_s, u"Crate"_s));
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_EQ(notifications.size(), 0);
    EXPECT_FALSE(model.getCarbonCopy(u"gone"_s).has_value());
    EXPECT_TRUE(model.getMainAddress(u"gone"_s).isSameObject(BaseAddress::placeholder()));

    // A row whose entry was removed keeps its callbacks for a moment; they must stay inert.
    model.removeCarbonCopy(u"a"_s);
    model.addItem(u"a"_s, item(u"ci1"_s, u"Crate"_s));
    model.removeCarbonCopy(u"a"_s);
    // Only the first removal of a is saved; the two calls after it no longer find the entry.
    EXPECT_EQ(saves.size(), 1);
    EXPECT_EQ(ids(list), QStringList {u"b"_s});
}

TEST_F(CarbonCopies, AnUpdateOfAnUnlistedEntryAppendsIt)
{
    // This call brings a whole entry, so an unknown id can be appended; the calls that only name
    // an id have nothing to append and are ignored.
    model.updateCarbonCopy(carbonCopy(u"c"_s, u"c3"_s, u"l3"_s));
    EXPECT_EQ(ids(list), (QStringList {u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(notifications.size(), 1);
}

TEST_F(CarbonCopies, MainAddressNeedsEveryId)
{
    // Goes straight into the host's list, past the model. The company id is set and only the
    // location id is empty, so the placeholder below is due to that one gap.
    list.append(carbonCopy(u"nolocation"_s, u"c3"_s, QString()));
    const BaseAddress main = model.getMainAddress(u"a"_s);
    EXPECT_EQ(main.company().id(), u"c1"_s);
    EXPECT_EQ(main.location().id(), u"l1"_s);
    EXPECT_TRUE(model.getMainAddress(u"nolocation"_s).isSameObject(BaseAddress::placeholder()));
}

TEST_F(CarbonCopies, ItemsSplitByTheCarbonCopysCoreItems)
{
    const QList<Item> items {item(u"ci1"_s, u"Crate"_s), item(u"ci3"_s, u"Box"_s),
        item(u"ci2"_s, u"Pallet"_s), item(u"ci4"_s, u"Box"_s)};
    const auto inside = model.matchCCItems(u"a"_s, items);
    // Entry a lists ci1, ci2 and ci1 again, yet Crate and Pallet come back once each.
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].first, u"Crate"_s);
    EXPECT_EQ(inside[1].first, u"Pallet"_s);

    // Two items of one name: the later one answers under the name, at the earlier's place.
    const auto outside = model.matchCCItems(u"a"_s, items, false);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].first, u"Box"_s);
    EXPECT_EQ(outside[0].second.coreItem().id(), u"ci4"_s);

    EXPECT_TRUE(model.matchCCItems(u"gone"_s, items).empty());
}

TEST_F(CarbonCopies, DividersCloseEveryRowButTheLastWhileNotEditing)
{
    EXPECT_TRUE(model.hasVisibleDivider(list.at(0)));
    EXPECT_FALSE(model.hasVisibleDivider(list.at(1)));
    // Passes the editing flag and notifies the views, but saves nothing, as the last two checks
    // confirm.
    model.reloadData(true);
    EXPECT_TRUE(model.canEdit());
    EXPECT_TRUE(model.hasVisibleDivider(list.at(1)));
    EXPECT_EQ(notifications.size(), 1);
    EXPECT_TRUE(saves.isEmpty());
}

} // namespace
