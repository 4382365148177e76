/*
 * Exercises ItemContents along three paths: reading and writing JSON, creating a line from an
 * Item, and deriving changed copies of a line. What ties them together is the list of ItemUid
 * units, where real codes stand beside internal placeholders that fill the line up to its
 * quantity. Default counts, display codes and the written "uniqueIds" cover the real units only.
 * Changes return a new line and leave the source as it was, so a test can derive several results
 * from one line. isSameObject tells a reused object from one that merely has equal content.
 */
#include <qor_core_support/id_clock.h>
#include <qor_entities/item_contents.h>

#include <qor_entities/json.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "record_cases.h"

#include <QSet>

using namespace Qt::StringLiterals;
using entities_test::RecordCase;

namespace {

// Goes through the same JSON reading as real records, so a test can state just the keys it needs
// and leave the rest to the defaults.
Item itemFrom(const char *record)
{
    return Item::fromJson(Json::parse(record));
}

// Keeps list order and repeats, so a comparison checks the position of each unit and how many
// placeholders share a code.
QStringList codesOf(const QList<ItemUid> &uids)
{
    QStringList codes;
    for (const ItemUid &uid : uids)
        codes << uid.code();
    return codes;
}

QStringList lineIdsOf(const QList<ItemContents> &lines)
{
    QStringList ids;
    for (const ItemContents &line : lines)
        ids << line.id();
    return ids;
}

// A fixed past moment handed in as the read time. updatedAt can then be compared exactly, and
// anything stamped from the clock during the test is later than it.
const DateTime kReadTime = DateTime::local(2024, 5, 6, 13, 45, 12, 123);

// Mixes the accepted shapes: names in differing case, a full and a bare "coreItem", three units
// with only one code, and a compound line that has no "item" at all.
const char *const kLineRecord = R"({
    "_id": "L1",
    "item": {"_id": "i", "coreItem": {"_id": "c", "name": "Crate", "value": 1.5},
             "name": "Box", "number": "B-1", "value": 3},
    "quantity": 3, "status": "Dirty", "balanceType": "SALE", "uniqueIds": ["u1"],
    "children": [{"_id": "L2", "item": {"_id": "j", "coreItem": "c2"}, "quantity": 1,
                  "uniqueIds": ["v1"]}],
    "compoundItems": [{"_id": "L3", "coreItem": "c3", "quantity": 2}]
})";

} // namespace

TEST(ItemContentsJson, ReadsALineAndWritesItsKeysInOrder)
{
    LogCapture capture;
    const ItemContents line = ItemContents::fromJson(Json::parse(kLineRecord), kReadTime);
    EXPECT_EQ(
        line.toJson().dump(),
        R"({"item":{"_id":"i","coreItem":{"_id":"c","name":"Crate","gs1code":"","value":1.5,)"
        R"("photo":""},"uniqueIds":[],"name":"Box","number":"B-1","qord":"","value":"3"},)"
        R"("children":[{"item":{"_id":"j","coreItem":{"_id":"c2","name":"Missing for c2",)"
        R"("gs1code":"","value":0.0,"photo":""},"uniqueIds":[],"name":"","number":"","qord":"",)"
        R"("value":"0"},"children":[],"coreItem":"c2","quantity":1,"status":"WHOLE",)"
        R"("balanceType":"BALANCE","uniqueIds":["v1"]}],"coreItem":"c","quantity":3,)"
        R"("status":"DIRTY","balanceType":"SALE","uniqueIds":["u1"]})");
    // A bare core item id is a normal form, so it leaves no log line.
    EXPECT_EQ(capture.count(), 0);

    EXPECT_EQ(line.id(), u"L1"_s);
    EXPECT_EQ(line.quantity(), 3);
    EXPECT_EQ(line.updatedAt(), kReadTime);
    EXPECT_EQ(line.condition(), ItemConditions::dirty);
    EXPECT_EQ(line.balance(), ItemBalances::sale);
    // The real code first, then a placeholder per missing unit, coded by the item number.
    EXPECT_EQ(codesOf(line.uids()), (QStringList{u"u1"_s, u"B-1"_s, u"B-1"_s}));
    // The number in front counts placeholders, not list positions. Quantity 3 less one real code
    // leaves two of them, so the unit at index 1 starts with "0-". This keeps the ids apart
    // although both units share the code "B-1".
    EXPECT_TRUE(line.uids()[1].id().startsWith(u"0-"_s));
    EXPECT_TRUE(line.uids()[2].id().startsWith(u"1-"_s));
    // Real and placeholder units alike take the line's id and condition when read, and start as
    // pending.
    for (const ItemUid &uid : line.uids()) {
        EXPECT_EQ(uid.parentId(), u"L1"_s);
        EXPECT_EQ(uid.condition(), ItemConditions::dirty);
        EXPECT_EQ(uid.state(), UidStates::pending);
    }
    EXPECT_EQ(line.displayCodes(), QStringList{u"u1"_s});
    EXPECT_EQ(line.toString(), u"item: Box, coreItem: Crate, quantity: 3, status: dirty"_s);

    // Nested lines take the time they are read at, not the parent's.
    ASSERT_EQ(line.children().size(), 1);
    EXPECT_TRUE(line.children()[0].updatedAt().isAfter(kReadTime));
    ASSERT_EQ(line.compound().size(), 1);
    const ItemContents compound = line.compound()[0];
    // Without an "item", the line's item is built from the core item id. It has no number, so the
    // placeholder code is the first eight characters of the name "Missing for c3", which include
    // the trailing space.
    EXPECT_EQ(compound.item().id(), u"c3"_s);
    EXPECT_EQ(codesOf(compound.uids()), (QStringList{u"Missing "_s, u"Missing "_s}));
    // Only children count as nested here; L3 is a compound line and is not found.
    EXPECT_TRUE(line.isNestedId(u"L2"_s));
    EXPECT_FALSE(line.isNestedId(u"L3"_s));
}

TEST(ItemContentsJson, PlaceholderWritesAnEmptyLine)
{
    const ItemContents placeholder = ItemContents::placeholder();
    // The item value is empty text here, unlike the "0" written for an item that was read without
    // a value.
    EXPECT_EQ(placeholder.toJson().dump(),
              R"({"item":{"_id":"","coreItem":{"_id":"","name":"","gs1code":"","value":0.0,)"
              R"("photo":""},"uniqueIds":[],"name":"","number":"","qord":"","value":""},)"
              R"("children":[],"coreItem":"","quantity":0,"status":"WHOLE",)"
              R"("balanceType":"BALANCE","uniqueIds":[]})");
    EXPECT_TRUE(placeholder.isEmpty());
    EXPECT_TRUE(placeholder.uids().isEmpty());
    EXPECT_TRUE(placeholder.compound().isEmpty());
    // True because there is no unit to contradict it. Code that needs at least one active unit
    // must check for an empty list as well.
    EXPECT_TRUE(placeholder.hasActiveUids());
    EXPECT_EQ(placeholder.toString(), u"Empty"_s);
    // Repeated calls return the same object, which is what lets other tests recognise a failed
    // read by identity.
    EXPECT_TRUE(placeholder.isSameObject(ItemContents::placeholder()));
}

TEST(ItemContentsJson, UnitCountFollowsTheCodes)
{
    const ItemContents more = ItemContents::fromJson(
        Json::parse(R"({"_id": "L", "quantity": 2, "uniqueIds": ["a", "b", "c"]})"), kReadTime);
    // Three codes outweigh a stated quantity of 2, both in the count and in the written record.
    EXPECT_EQ(more.getQuantity(), 3);
    EXPECT_EQ(more.toJson()["quantity"], 3);
    EXPECT_EQ(more.toJson()["uniqueIds"].dump(), R"(["a","b","c"])");

    const ItemContents fewer = ItemContents::fromJson(
        Json::parse(R"({"_id": "L", "quantity": 3, "uniqueIds": ["a"]})"), kReadTime);
    // One code for a quantity of 3 leaves two placeholders. They are skipped by the default count,
    // included in the written quantity, and kept out of the written "uniqueIds", so the invented
    // codes do not reach the record.
    EXPECT_EQ(fewer.getQuantity(), 1);
    EXPECT_EQ(fewer.getQuantity({.excludeInternal = false}), 3);
    EXPECT_EQ(fewer.toJson()["quantity"], 3);
    EXPECT_EQ(fewer.toJson()["uniqueIds"].dump(), R"(["a"])");
}

// Unlike the exact lookups by enum name, these ignore case. Unknown text and an absent value both
// give whole or balance, and writing uses upper case whatever the case of the input.
TEST(ItemContentsJson, ConditionAndBalanceNames)
{
    using C = ItemConditions;
    using B = ItemBalances;
    EXPECT_EQ(ItemContents::mapStringToItemConditions(u"Dirty"_s), C::dirty);
    EXPECT_EQ(ItemContents::mapStringToItemConditions(u"CONSOLIDATED"_s), C::consolidated);
    EXPECT_EQ(ItemContents::mapStringToItemConditions(u"lost"_s), C::whole);
    EXPECT_EQ(ItemContents::mapStringToItemConditions(std::nullopt), C::whole);
    EXPECT_EQ(ItemContents::mapStringToItemBalances(u"BALANCE_CORRECTION"_s),
              B::balance_correction);
    EXPECT_EQ(ItemContents::mapStringToItemBalances(u"Sale"_s), B::sale);
    EXPECT_EQ(ItemContents::mapStringToItemBalances(u"stock"_s), B::balance);
    EXPECT_EQ(ItemContents::mapStringToItemBalances(std::nullopt), B::balance);

    const ItemContents line = ItemContents::fromJson(
        Json::parse(R"({"_id": "L", "status": "MISSING", "balanceType": "balance_correction"})"),
        kReadTime);
    EXPECT_EQ(line.toJson()["status"], "MISSING");
    EXPECT_EQ(line.toJson()["balanceType"], "BALANCE_CORRECTION");
}

using ItemContentsFailures = entities_test::RecordTable;

// One field of the wrong kind costs the whole line: fromDynamic returns the shared placeholder
// instead of throwing, and logs the record's text once so that it can be traced.
TEST_P(ItemContentsFailures, GivePlaceholderAndOneLogLine)
{
    const Json value = Json::parse(GetParam().record);
    LogCapture capture;
    const ItemContents line = ItemContents::fromDynamic(value, kReadTime);
    EXPECT_TRUE(line.isSameObject(ItemContents::placeholder()));
    EXPECT_TRUE(
        capture.loggedOnce(u"Failed to build ItemContents from "_s + json_read::textForm(value)))
        << capture.messages().join(u'\n').toStdString();
}

// Each record is wrong in a single field, so a failing case names its cause. The last one asks for
// 10001 units, one more than a line may hold. The numeric "coreItem" fails only because no "item"
// stands beside it.
INSTANTIATE_TEST_SUITE_P(Records, ItemContentsFailures,
    ::testing::Values(RecordCase {"text_quantity", R"({"_id": "L", "quantity": "2"})"},
        RecordCase {"decimal_quantity", R"({"_id": "L", "quantity": 2.5})"},
        RecordCase {"numeric_status", R"({"_id": "L", "status": 5})"},
        RecordCase {"bool_balance_type", R"({"_id": "L", "balanceType": true})"},
        RecordCase {"numeric_core_item", R"({"_id": "L", "coreItem": 5})"},
        RecordCase {"object_children", R"({"_id": "L", "children": {}})"},
        RecordCase {"text_compound_items", R"({"_id": "L", "compoundItems": "x"})"},
        RecordCase {"numeric_unique_id", R"({"_id": "L", "uniqueIds": ["a", 1]})"},
        RecordCase {"numeric_id", R"({"_id": 4})"},
        RecordCase {"quantity_beyond_limit", R"({"_id": "L", "quantity": 10001})"}),
    qor_test::CaseName());

TEST(ItemContentsJson, NestedAndItemFailuresKeepTheLine)
{
    const Json badChild = Json::parse(R"({"_id": "C0", "quantity": "x"})");
    Json record = Json::parse(R"({"_id": "L", "children": [null, {"_id": "C1"}]})");
    // The null slot is filled with the same value that later builds the expected message, so the
    // two texts cannot drift apart.
    record["children"][0] = badChild;
    {
        // Each block has its own capture, so messages from one block do not count in the next.
        LogCapture capture;
        const ItemContents line = ItemContents::fromDynamic(record);
        EXPECT_EQ(line.id(), u"L"_s);
        ASSERT_EQ(line.children().size(), 2);
        // The unreadable child keeps its slot as a placeholder, so C1 stays at index 1 and the
        // parent survives.
        EXPECT_TRUE(line.children()[0].isSameObject(ItemContents::placeholder()));
        EXPECT_EQ(line.children()[1].id(), u"C1"_s);
        EXPECT_TRUE(capture.loggedOnce(u"Failed to build ItemContents from "_s
                                       + json_read::textForm(badChild)));
    }
    {
        // An unreadable item falls back to the core item the line names.
        LogCapture capture;
        const ItemContents line = ItemContents::fromDynamic(
            Json::parse(R"({"_id": "L", "item": {"_id": 5}, "coreItem": "c"})"));
        EXPECT_EQ(line.item().id(), u"c"_s);
        EXPECT_TRUE(capture.loggedOnce(u"Can not parse item data: "_s));
    }
    {
        // A readable item makes "coreItem" irrelevant, whatever it holds.
        LogCapture capture;
        const ItemContents line = ItemContents::fromDynamic(
            Json::parse(R"({"_id": "L", "item": {"_id": "i", "coreItem": "c"}, "coreItem": 5})"));
        EXPECT_EQ(line.item().id(), u"i"_s);
        EXPECT_EQ(capture.count(), 0);
    }
    // A value that is not an object is treated as no line at all: it gives the placeholder without
    // a log line, unlike an object with a bad field.
    LogCapture capture;
    for (const char *value : {"null", "\"L\"", "[]"}) {
        EXPECT_TRUE(ItemContents::fromDynamic(Json::parse(value))
                        .isSameObject(ItemContents::placeholder()));
    }
    EXPECT_EQ(capture.count(), 0);
}

TEST(ItemContentsCreate, PlaceholderCodesFollowRangeThenNumberThenName)
{
    // This item has no range, so its number supplies the code for each of the three units.
    const ItemContents numbered =
        ItemContents::createNew(itemFrom(R"({"_id": "i", "number": "A-1", "coreItem": "c"})"),
                                {.condition = ItemConditions::broken, .quantity = 3});
    ASSERT_EQ(numbered.uids().size(), 3);
    EXPECT_EQ(codesOf(numbered.uids()), (QStringList{u"A-1"_s, u"A-1"_s, u"A-1"_s}));
    for (int i = 0; i < 3; ++i) {
        const ItemUid &uid = numbered.uids()[i];
        // With equal codes, the leading index is what tells the units' ids apart.
        EXPECT_TRUE(uid.id().startsWith(QString::number(i) + u'-')) << uid.id().toStdString();
        EXPECT_TRUE(uid.isInternal());
        EXPECT_EQ(uid.state(), UidStates::pending);
        EXPECT_EQ(uid.condition(), ItemConditions::broken);
        EXPECT_EQ(uid.parentId(), numbered.id());
    }
    // The default id is the local time.
    EXPECT_TRUE(numbered.id().contains(u'T'));
    EXPECT_TRUE(DateTime::tryParse(numbered.id()).has_value());
    EXPECT_EQ(numbered.balance(), ItemBalances::balance);
    EXPECT_TRUE(numbered.children().isEmpty());
    // All three units are internal, so the default count is zero although the line was created
    // with quantity 3.
    EXPECT_EQ(numbered.getQuantity(), 0);
    EXPECT_FALSE(numbered.hasActiveUids());

    // A range wins over the number. The code is the first four characters of "idFrom" followed by
    // "XXXX", so "1234500" gives "1234XXXX", and the unit ids then start with that code instead of
    // an index.
    const ItemContents ranged = ItemContents::createNew(
        itemFrom(R"({"_id": "i", "number": "A-1", "coreItem": "c",
                     "itemPreferences": [{"_id": "r", "idFrom": "1234500", "idTo": "1234599"}]})"),
        {.id = u"L"_s, .quantity = 3});
    EXPECT_EQ(codesOf(ranged.uids()), (QStringList{u"1234XXXX"_s, u"1234XXXX"_s, u"1234XXXX"_s}));
    EXPECT_TRUE(ranged.uids()[0].isInternal());
    EXPECT_TRUE(ranged.uids()[0].id().startsWith(u"1234XXXX-"_s));

    // With neither range nor number, the name is cut to eight characters: "Europallet-A" gives
    // "Europall".
    const ItemContents named = ItemContents::createNew(
        itemFrom(R"({"_id": "i", "name": "Europallet-A", "coreItem": "c"})"), {.quantity = 2});
    EXPECT_EQ(codesOf(named.uids()), (QStringList{u"Europall"_s, u"Europall"_s}));

    EXPECT_TRUE(ItemContents::createNew(Item::placeholder(), {.id = QString()}).uids().isEmpty());
}

TEST(ItemContentsCreate, ShortRangeStartStillGivesReadableLines)
{
    const Item shortRange = itemFrom(R"({"_id": "i", "coreItem": "c",
        "itemPreferences": [{"_id": "r", "idFrom": "12", "idTo": "99"}]})");
    // Makes sure the two-character start still counts as a range; otherwise the codes below would
    // be testing another source.
    ASSERT_TRUE(shortRange.preferences()[0].isRange());
    // A start shorter than four characters is used whole, so "12" gives "12XXXX".
    EXPECT_EQ(codesOf(ItemContents::createNew(shortRange, {.quantity = 2}).uids()),
              (QStringList{u"12XXXX"_s, u"12XXXX"_s}));

    LogCapture capture;
    // Reading fills missing units by the same code rule as creating, so a short start must not
    // make the record unreadable and lose the line.
    const ItemContents read = ItemContents::fromDynamic(Json::parse(R"({"_id": "L", "quantity": 2,
        "item": {"_id": "i", "coreItem": "c",
                 "itemPreferences": [{"_id": "r", "idFrom": "7", "idTo": "9"}]}})"));
    EXPECT_EQ(read.id(), u"L"_s);
    EXPECT_EQ(codesOf(read.uids()), (QStringList{u"7XXXX"_s, u"7XXXX"_s}));
    EXPECT_EQ(capture.count(), 0);

    // The code comes from the first range even when only a later one is usable.
    const Item emptyFirst = itemFrom(R"({"_id": "i", "coreItem": "c", "itemPreferences": [
        {"_id": "r1", "idFrom": "", "idTo": "9"},
        {"_id": "r2", "idFrom": "AB100", "idTo": "AB200"}]})");
    EXPECT_EQ(codesOf(ItemContents::createNew(emptyFirst, {.quantity = 1}).uids()),
              QStringList{u"XXXX"_s});
}

TEST(ItemContentsCreate, CompoundLinesPerChildItem)
{
    const Item compoundItem = itemFrom(R"({"_id": "P", "coreItem": {"_id": "c", "items": [
        {"item": {"_id": "k1", "coreItem": "c1", "number": "K1"}, "quantity": 2},
        {"item": {"_id": "k2", "coreItem": "c2", "number": "K2"}, "quantity": 5}]}})");
    const ItemContents line = ItemContents::createNew(
        compoundItem, {.condition = ItemConditions::dirty, .quantity = 3});
    ASSERT_EQ(line.compound().size(), 2);
    const ItemContents first = line.compound()[0];
    const ItemContents second = line.compound()[1];
    // Each child's quantity is multiplied by the line's: 2 times 3 is 6, and 5 times 3 is 15. The
    // same number of units is made.
    EXPECT_EQ(first.quantity(), 6);
    EXPECT_EQ(second.quantity(), 15);
    EXPECT_EQ(first.uids().size(), 6);
    EXPECT_EQ(second.uids().size(), 15);
    EXPECT_EQ(first.uids()[0].code(), u"K1"_s);
    EXPECT_EQ(second.uids()[0].parentId(), second.id());
    // The condition given for the parent, dirty, is not passed down to its compound lines.
    EXPECT_EQ(first.condition(), ItemConditions::whole);
    // The ids carry the parent item's id, P, and differ after that prefix, so that two lines of
    // one item do not clash.
    EXPECT_TRUE(first.id().startsWith(u"compound_P_"_s)) << first.id().toStdString();
    EXPECT_TRUE(second.id().startsWith(u"compound_P_"_s));
    EXPECT_NE(first.id(), second.id());
    EXPECT_EQ(line.uids().size(), 3);
}

namespace {

// Creates a line first and then sets its list of units, which gives a test full control over
// codes, states and order.
ItemContents lineWithUids(const QList<ItemUid> &uids)
{
    return ItemContents::createNew(Item::placeholder(), {.id = u"L"_s}).withChanges({.uids = uids});
}

// The parent id matches the "L" that lineWithUids gives its line.
ItemUid realUid(const QString &code, UidStates state = UidStates::pending)
{
    return ItemUid::fromCode(code, {.parentId = u"L"_s, .state = state});
}

// The internal flag is what makes this unit a placeholder to counts and to shrinking; the code
// plays no part in that.
ItemUid internalUid(const QString &code, UidStates state = UidStates::pending)
{
    return ItemUid::fromCode(code, {.isInternal = true, .parentId = u"L"_s, .state = state});
}

} // namespace

TEST(ItemContentsQuantity, GrowingAddsUidsThatNeverCollide)
{
    const ItemContents line = ItemContents::fromJson(
        Json::parse(R"({"_id": "L", "status": "dirty", "uniqueIds": ["r"]})"), kReadTime);
    // The number is the wanted total, not an increase: one unit exists, so three are added.
    // Turning off isInternalCount makes them real, so they are displayed and written out.
    const ItemContents real = line.withChangedQuantity(4, {.isInternalCount = false});
    ASSERT_EQ(real.uids().size(), 4);
    EXPECT_EQ(real.displayCodes().size(), 4);
    EXPECT_EQ(real.toJson()["uniqueIds"].size(), 4u);
    // quantity() keeps the value from the record, which named none, and does not follow the units.
    EXPECT_EQ(real.quantity(), 0);
    for (qsizetype i = 1; i < 4; ++i) {
        const ItemUid &uid = real.uids()[i];
        bool isNumber = false;
        (void)uid.code().toLongLong(&isNumber);
        EXPECT_TRUE(isNumber) << uid.code().toStdString();
        // "<code>-<microseconds>-<1000..2000>"
        const QStringList parts = uid.id().split(u'-');
        ASSERT_EQ(parts.size(), 3) << uid.id().toStdString();
        EXPECT_EQ(parts[0], uid.code());
        // The code takes its tick before the id does, so the id's time part is the larger number.
        EXPECT_GT(parts[1].toLongLong(), uid.code().toLongLong());
        EXPECT_GE(parts[2].toInt(), 1000);
        EXPECT_LE(parts[2].toInt(), 2000);
        EXPECT_EQ(uid.parentId(), u"L"_s);
        // Added units start as whole even though the line itself is dirty.
        EXPECT_EQ(uid.condition(), ItemConditions::whole);
        EXPECT_EQ(uid.state(), UidStates::pending);
    }

    // By default the added units are internal, so 500 new ones leave the default count at the
    // single real code.
    const ItemContents internal = line.withChangedQuantity(501);
    EXPECT_EQ(internal.uids().size(), 501);
    EXPECT_EQ(internal.getQuantity(), 1);
    QSet<QString> codes;
    QSet<QString> ids;
    for (const ItemUid &uid : internal.uids()) {
        codes.insert(uid.code());
        ids.insert(uid.id());
    }
    EXPECT_EQ(codes.size(), 501);
    EXPECT_EQ(ids.size(), 501);
    // Units added in one go take consecutive ticks, two each: the code's, then the id's.
    qint64 previous = -1;
    for (qsizetype i = 1; i < internal.uids().size(); ++i) {
        const ItemUid &uid = internal.uids()[i];
        const qint64 code = uid.code().toLongLong();
        EXPECT_EQ(uid.id().section(u'-', 0, 0), uid.code());
        EXPECT_EQ(uid.id().section(u'-', 1, 1), QString::number(code + 1));
        // The first added unit has no predecessor to compare with. After that, a code t is
        // followed by the id tick t + 1 and the next code t + 2.
        if (previous >= 0) {
            EXPECT_EQ(code, previous + 2) << uid.id().toStdString();
        }
        previous = code;
    }
    // Lines grown one after the other, and the ticks taken between them, never meet.
    const qint64 between = IdClock::nextMicroseconds();
    const ItemContents next = line.withChangedQuantity(300);
    for (const ItemUid &uid : next.uids()) {
        codes.insert(uid.code());
        ids.insert(uid.id());
    }
    codes.insert(QString::number(between));
    // Both grown lines share the original unit "r", so the second adds 299 codes to the first 501,
    // and the tick taken between them adds one more: 801. The ids have no such tick and come to
    // 800.
    EXPECT_EQ(codes.size(), 501 + 299 + 1);
    EXPECT_EQ(ids.size(), 501 + 299);
    EXPECT_TRUE(internal.updatedAt().isAfter(kReadTime));
}

TEST(ItemContentsQuantity, ACountMakesAtMostTheBoundOfUnits)
{
    constexpr qint64 huge = 1'000'000'000'000;
    const Item compound = itemFrom(R"({"_id": "P", "number": "P-1", "coreItem": {"_id": "c",
        "items": [{"item": {"_id": "k", "coreItem": "c2"}, "quantity": 1000000000000}]}})");
    // The child quantity times the line quantity would be 10 to the power 24, far beyond 64 bits,
    // so the bound must hold without relying on a plain product.
    const ItemContents made = ItemContents::createNew(compound, {.quantity = huge});
    EXPECT_EQ(made.uids().size(), ItemContents::maxUnits);
    ASSERT_EQ(made.compound().size(), 1);
    EXPECT_EQ(made.compound().first().uids().size(), ItemContents::maxUnits);

    const ItemContents grown = ItemContents::createNew(compound.items().first())
                                   .withChangedQuantity(huge, {.isInternalCount = false});
    EXPECT_EQ(grown.getQuantity(), ItemContents::maxUnits);

    // A record may ask for the bound itself, not more (that one is refused as unreadable).
    const ItemContents read = ItemContents::fromDynamic(
        Json::parse(R"({"_id": "L", "quantity": 10000, "uniqueIds": ["a"]})"), kReadTime);
    // The one real code counts toward the bound, leaving 9999 placeholders.
    EXPECT_EQ(read.uids().size(), ItemContents::maxUnits);
    EXPECT_EQ(read.getQuantity(), 1);
}

TEST(ItemContentsQuantity, ShrinkingRemovesOnlyUnconfirmedPlaceholders)
{
    const ItemContents real = ItemContents::fromJson(
        Json::parse(R"({"_id": "L", "uniqueIds": ["a", "b", "c", "d", "e"]})"), kReadTime);
    // Real units are not given up to reach a smaller number: asked for 2, the line keeps all five.
    EXPECT_EQ(codesOf(real.withChangedQuantity(2).uids()), real.displayCodes());

    const ItemContents mixed = ItemContents::fromJson(
        Json::parse(R"({"_id": "L", "quantity": 5, "uniqueIds": ["a", "b"]})"),
        kReadTime);
    ASSERT_EQ(mixed.getQuantity({.excludeInternal = false}), 5);
    // Of five units three are placeholders. Going to 2 drops them all, going to 4 drops just one.
    EXPECT_EQ(codesOf(mixed.withChangedQuantity(2).uids()), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(mixed.withChangedQuantity(4).uids().size(), 4);

    const ItemContents confirmed = lineWithUids({internalUid(u"i1"_s, UidStates::confirmed),
                                                 realUid(u"r1"_s), internalUid(u"i2"_s),
                                                 internalUid(u"i3"_s, UidStates::selected)});
    // Even at a target of zero, the confirmed placeholder i1 and the real r1 stay. Being selected
    // does not protect i3.
    EXPECT_EQ(codesOf(confirmed.withChangedQuantity(0).uids()),
              (QStringList{u"i1"_s, u"r1"_s}));
    // Only one unit has to go, and i2 is taken while i3, also removable, stays.
    EXPECT_EQ(codesOf(confirmed.withChangedQuantity(3).uids()),
              (QStringList{u"i1"_s, u"r1"_s, u"i3"_s}));
}

TEST(ItemContentsQuantity, FiltersOfGetQuantity)
{
    const ItemContents line =
        lineWithUids({realUid(u"r1"_s), realUid(u"r2"_s, UidStates::confirmed),
                      internalUid(u"i1"_s, UidStates::confirmed), internalUid(u"i2"_s)});
    // Without a state filter, both real units count, whatever their state.
    EXPECT_EQ(line.getQuantity(), 2);
    EXPECT_EQ(line.getQuantity({.excludeInternal = false}), 4);
    // The state filter applies on top of the internal one: r2 alone passes both, and letting
    // placeholders in adds i1.
    EXPECT_EQ(line.getQuantity({.withStates = {UidStates::confirmed}}), 1);
    EXPECT_EQ(
        line.getQuantity({.excludeInternal = false, .withStates = {UidStates::confirmed}}), 2);
    EXPECT_EQ(line.getQuantity({.withStates = {UidStates::pending, UidStates::confirmed}}), 2);
    EXPECT_EQ(line.getQuantity({.withStates = {UidStates::discarded}}), 0);
    EXPECT_EQ(codesOf(line.displayUids()), (QStringList{u"r1"_s, u"r2"_s}));
    // With no argument this selects confirmed units, and unlike displayUids it includes
    // placeholders.
    EXPECT_EQ(codesOf(line.getUidsByState()), (QStringList{u"r2"_s, u"i1"_s}));
    // The pending units r1 and i2 are enough to make this false, although two others are
    // confirmed.
    EXPECT_FALSE(line.hasActiveUids());
    EXPECT_TRUE(lineWithUids({realUid(u"r"_s, UidStates::confirmed)}).hasActiveUids());
}

TEST(ItemContentsChildren, PersistReplacesInPlaceRemovesOrAppends)
{
    const auto child = [](const QString &id) {
        return ItemContents::createNew(Item::placeholder(), {.id = id});
    };
    const ItemContents line = child(u"L"_s).withChanges(
        {.children = QList<ItemContents>{child(u"A"_s), child(u"B"_s), child(u"C"_s)}});

    // A separate object with an id the line already has. Children are matched by id, and the
    // identity check below shows that the new object took the old one's place.
    const ItemContents newB = child(u"B"_s);
    const ItemContents replaced = line.withPersistedChild(newB);
    EXPECT_EQ(lineIdsOf(replaced.children()), (QStringList {u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_TRUE(replaced.children()[1].isSameObject(newB));

    EXPECT_EQ(lineIdsOf(line.withPersistedChild(newB, {.isDelete = true}).children()),
        (QStringList {u"A"_s, u"C"_s}));
    EXPECT_EQ(lineIdsOf(line.withPersistedChild(child(u"D"_s)).children()),
        (QStringList {u"A"_s, u"B"_s, u"C"_s, u"D"_s}));
    // Deleting a child the line does not have adds it.
    EXPECT_EQ(lineIdsOf(line.withPersistedChild(child(u"X"_s), {.isDelete = true}).children()),
        (QStringList {u"A"_s, u"B"_s, u"C"_s, u"X"_s}));
    EXPECT_TRUE(line.isNestedId(u"C"_s));
    // The earlier calls returned copies, so X was never added to this line.
    EXPECT_FALSE(line.isNestedId(u"X"_s));
}

TEST(ItemContentsChanges, KeepIdentityAndRenewCompoundLines)
{
    const ItemContents line = ItemContents::fromJson(Json::parse(kLineRecord), kReadTime);
    // Fields that are not named keep their values. The item and the children are even the same
    // objects, while the update time is renewed.
    const ItemContents changed = line.withChanges(
        {.balance = ItemBalances::balance_correction, .condition = ItemConditions::missing});
    EXPECT_EQ(changed.id(), line.id());
    EXPECT_TRUE(changed.item().isSameObject(line.item()));
    EXPECT_EQ(changed.quantity(), 3);
    EXPECT_EQ(changed.balance(), ItemBalances::balance_correction);
    EXPECT_EQ(changed.condition(), ItemConditions::missing);
    EXPECT_TRUE(changed.children()[0].isSameObject(line.children()[0]));
    EXPECT_TRUE(changed.updatedAt().isAfter(kReadTime));
    // Compound lines not given are made afresh from the old ones.
    ASSERT_EQ(changed.compound().size(), 1);
    EXPECT_FALSE(changed.compound()[0].isSameObject(line.compound()[0]));
    EXPECT_EQ(changed.compound()[0].id(), u"L3"_s);
    // The remade line keeps its two units.
    EXPECT_EQ(changed.compound()[0].uids().size(), 2);

    // Passing the compound lines explicitly is the way to keep the very same objects through a
    // change.
    const ItemContents kept = line.withChanges({.compound = line.compound()});
    EXPECT_TRUE(kept.compound()[0].isSameObject(line.compound()[0]));
    EXPECT_EQ(line.recalculateCompoundQuantities().size(), 1);
}
