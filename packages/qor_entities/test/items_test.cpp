/*
 * Checks how core items, items, item preferences and item uids are read from JSON, written back,
 * searched and matched against code ranges. Two ways of reading are set apart: fromJson takes a
 * record and, where tested, throws on a bad one, while fromDynamic takes whatever JSON value comes
 * and answers a bad one with an empty or placeholder object, with a log line if it was a record.
 * Most expectations compare whole dumps or whole lists, so a change of key order, number form or
 * spacing fails a test. The parameterised suites feed one test body from tables of cases. The last
 * tests cover id uniqueness, shared text storage and search strings requested from several
 * threads.
 */
#include <qor_entities/core_item.h>
#include <qor_entities/item.h>
#include <qor_entities/item_preference.h>
#include <qor_entities/item_uid.h>

#include <qor_entities/json.h>
#include <qor_test_support/log_capture.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include "record_cases.h"

#include <QSet>

#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using entities_test::RecordCase;

namespace {

// Holds more than the five keys that get written, so the test can tell what is read from what is
// written. The material is a list while the type is a single text, which covers both accepted
// shapes.
const char *const kCoreItemRecord = R"({
    "_id": "c1", "name": "Euro Pallet", "gs1code": "8712345", "value": 12.5,
    "photo": "photos/c1.png", "ean": [{"code": "4006381", "country": "DE", "_id": "e1"}],
    "extStatus": ["consolidated"], "material": ["wood", "steel"], "type": "pallet",
    "qord": "Q-9"
})";

QList<ItemConditions> conditionsOf(const char *record)
{
    return CoreItem::fromJson(Json::parse(record)).conditions();
}

} // namespace

TEST(CoreItemJson, WritesItsFiveKeysInOrder)
{
    const CoreItem core = CoreItem::fromJson(Json::parse(kCoreItemRecord));
    // The dump is compared as text, which fixes the key order as well as the values. The EAN,
    // conditions, material and type are read but do not appear here.
    EXPECT_EQ(core.toJson().dump(),
              R"({"_id":"c1","name":"Euro Pallet","gs1code":"8712345","value":12.5,)"
              R"("photo":"photos/c1.png"})");
    EXPECT_EQ(core.ean().code(), u"4006381"_s);
    // A single text is read as a list of one.
    EXPECT_EQ(core.type(), QStringList{u"pallet"_s});
    EXPECT_EQ(core.material(), (QStringList{u"wood"_s, u"steel"_s}));
    EXPECT_EQ(core.toString(), u"CoreItem{id: c1, name: Euro Pallet, gs1code: 8712345, value: "
                               u"12.5, photo: photos/c1.png}"_s);
    // The parts are the lower-cased name, GS1 code, EAN code, materials and conditions. The type
    // is not among them: "pallet" appears once, from the name.
    EXPECT_EQ(core.searchString(),
              u"euro pallet 8712345 4006381 wood steel itemconditions.whole itemconditions.dirty "
              u"itemconditions.broken itemconditions.consolidated"_s);

    // A whole value is still written as a decimal number.
    EXPECT_EQ(CoreItem::placeholder().toJson().dump(),
              R"({"_id":"","name":"","gs1code":"","value":0.0,"photo":""})");
    EXPECT_TRUE(CoreItem::placeholder().isSameObject(CoreItem::placeholder()));
    // A record gets three conditions even when it is empty, but a core item made by createNew
    // starts with none.
    EXPECT_TRUE(CoreItem::createNew().conditions().isEmpty());
    // Five empty parts joined by single spaces leave four spaces. Empty parts are not dropped, so
    // search strings with gaps are expected in later tests too.
    EXPECT_EQ(CoreItem::createNew().searchString(), u"    "_s);
}

// The three fixed conditions come first and those from extStatus are appended in record order.
// Nothing is deduplicated, so callers can meet the same condition twice.
TEST(CoreItemJson, ConditionsStartWithWholeDirtyBroken)
{
    using C = ItemConditions;
    EXPECT_EQ(conditionsOf("{}"), (QList<C>{C::whole, C::dirty, C::broken}));
    // A single text counts like a list holding that text.
    EXPECT_EQ(conditionsOf(R"({"extStatus": "MISSING"})"),
              (QList<C>{C::whole, C::dirty, C::broken, C::missing}));
    // Non-texts in the list are skipped; names are matched without regard to case.
    EXPECT_EQ(conditionsOf(R"({"extStatus": ["consolidated", 7, "Broken"]})"),
              (QList<C>{C::whole, C::dirty, C::broken, C::consolidated, C::broken}));
    // An unknown name is not skipped but becomes whole, which is why whole appears both first and
    // last. Non-texts, in contrast, add nothing.
    EXPECT_EQ(conditionsOf(R"({"extStatus": "lost"})"),
              (QList<C>{C::whole, C::dirty, C::broken, C::whole}));
    EXPECT_EQ(conditionsOf(R"({"extStatus": 3})"), (QList<C>{C::whole, C::dirty, C::broken}));

    // The mapping has no failure result: no text, an empty text and an unknown name all give
    // whole.
    EXPECT_EQ(CoreItem::mapStringToItemConditions(std::nullopt), C::whole);
    EXPECT_EQ(CoreItem::mapStringToItemConditions(u"DIRTY"_s), C::dirty);
    EXPECT_EQ(CoreItem::mapStringToItemConditions(u""_s), C::whole);
}

struct TextListCase
{
    const char *name;
    // JSON source, not a plain text: a text value must carry its own quotes, as in R"("wood")".
    const char *value;
    QStringList expected;
};

class CoreItemTextLists : public ::testing::TestWithParam<TextListCase>
{
};

TEST_P(CoreItemTextLists, MaterialAndTypeTakeTextOrTexts)
{
    // The same source is pasted in for both keys, so the case "text" parses {"material": "wood",
    // "type": "wood"}. Both lists must then follow the same rule.
    const std::string value = GetParam().value;
    const CoreItem core = CoreItem::fromJson(
        Json::parse(R"({"material": )" + value + R"(, "type": )" + value + "}"));
    EXPECT_EQ(core.material(), GetParam().expected);
    EXPECT_EQ(core.type(), GetParam().expected);
}

// A number, null or an object gives an empty list and does not make the record fail, unlike a
// wrong type for the name or value, which the next test covers.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CoreItemTextLists,
    ::testing::Values(TextListCase{"text", R"("wood")", {u"wood"_s}},
                      TextListCase{"texts", R"(["wood", "steel"])", {u"wood"_s, u"steel"_s}},
                      TextListCase{"number", "5", {}}, TextListCase{"null", "null", {}},
                      TextListCase{"object", R"({"a": "wood"})", {}}),
    qor_test::CaseName());

TEST(CoreItemDynamic, ShapesAndFailures)
{
    // A bare text is taken as the id of a core item whose record is not at hand, and the name is
    // made from that id.
    const CoreItem missing = CoreItem::fromDynamic(Json("c1"));
    EXPECT_EQ(missing.id(), u"c1"_s);
    EXPECT_EQ(missing.name(), u"Missing for c1"_s);

    // Other values that are not records give an empty core item. Its lack of conditions shows that
    // it did not come from reading an empty record, which would have three.
    for (const Json &value : {Json(), Json(5), Json::array()}) {
        const CoreItem core = CoreItem::fromDynamic(value);
        EXPECT_TRUE(core.id().isEmpty());
        EXPECT_TRUE(core.conditions().isEmpty());
    }

    // Each record has a readable id and one member of the wrong type: a text as value, a number as
    // name. The good id must not survive the failure.
    for (const char *record : {R"({"_id": "c1", "value": "12"})", R"({"_id": "c1", "name": 4})"}) {
        // Made anew for each record, so that loggedOnce counts the lines of this record alone.
        LogCapture capture;
        const CoreItem core = CoreItem::fromDynamic(Json::parse(record));
        // The empty core item, not a partly read one.
        EXPECT_TRUE(core.id().isEmpty()) << record;
        EXPECT_TRUE(core.conditions().isEmpty()) << record;
        EXPECT_TRUE(capture.loggedOnce(u"Failed to map CoreItem: "_s
                                       + json_read::textForm(Json::parse(record))))
            << record;
    }
}

TEST(EanDynamic, RecordOrFirstOfList)
{
    EXPECT_EQ(Ean::fromDynamic(Json::parse(R"({"code": "123"})")).code(), u"123"_s);
    // Of a list only the first entry is used; the later "789" is ignored.
    EXPECT_EQ(Ean::fromDynamic(Json::parse(R"([{"code": "456"}, {"code": "789"}])")).code(),
              u"456"_s);
    // Covers an empty list, values that are neither record nor list, and a list whose first entry
    // is not a record. Each gives an EAN with an empty code.
    for (const char *value : {"[]", R"("123")", "7", "null", "[7]"})
        EXPECT_TRUE(Ean::fromDynamic(Json::parse(value)).code().isEmpty()) << value;
}

namespace {

// The two content entries differ on purpose: the first child has an id and names its core item by
// text, the second has no id and stands for its core item. The display name p4 lacks language and
// translation, so its kind cannot be name.
const char *const kItemRecord = R"({
    "_id": "i1", "company": {"_id": "co"}, "name": "Pallet", "number": "P-1", "qord": "Q1",
    "value": 12.5, "uniqueIds": ["u1", "u2"],
    "coreItem": {"_id": "c1", "name": "Euro Pallet", "value": 2, "items": [
        {"item": {"_id": "k1", "coreItem": "c2", "name": "Block"}, "quantity": 9},
        {"item": {"coreItem": {"_id": "c3", "name": "Board", "value": 1.5}}, "quantity": 4}]},
    "itemPreferences": [{"_id": "p1", "idFrom": "100", "idTo": "200", "duration": 3, "uids": []}],
    "rfidPreferences": [{"_id": "p2", "barcodePrefix": "BC", "tagIdentifier": "T", "duration": 1}],
    "displayNames": [{"_id": "p3", "language": "nl", "translation": "Pallet NL"},
                     {"_id": "p4", "duration": 2}],
    "quantity": [{"_id": "q1", "status": "whole", "value": 4}]
})";

} // namespace

TEST(ItemJson, ReadsEveryPartAndWritesSevenKeysInOrder)
{
    // Starts before the read, so the zero count further down also covers the nested children and
    // preferences.
    LogCapture capture;
    // The default quantity comes from the options, not from the record's quantity list, which
    // holds 4.
    const Item item = Item::fromJson(Json::parse(kItemRecord), {.defaultQuantity = 3});
    // The item's value is written as a text, "12.5", while the value of the nested core item stays
    // a number, with 2 written as 2.0. Preferences, quantities and child items are not written, so
    // a dump does not hold the whole item.
    EXPECT_EQ(item.toJson().dump(),
              R"({"_id":"i1","coreItem":{"_id":"c1","name":"Euro Pallet","gs1code":"",)"
              R"("value":2.0,"photo":""},"uniqueIds":["u1","u2"],"name":"Pallet",)"
              R"("number":"P-1","qord":"Q1","value":"12.5"})");
    EXPECT_EQ(item.defaultQuantity(), 3);

    // One list collects the entries of itemPreferences, rfidPreferences and displayNames in that
    // order: 1 + 1 + 2 = 4. The assertion ends the test here if the size is wrong, because the
    // lines below index into the list.
    ASSERT_EQ(item.preferences().size(), 4);
    using K = ItemPreference::Kind;
    EXPECT_EQ(item.preferences()[0].kind(), K::range);
    EXPECT_EQ(item.preferences()[1].kind(), K::rfid);
    EXPECT_EQ(item.preferences()[2].kind(), K::name);
    // The kind follows the keys an entry has and not the list it came from: p4 stands among the
    // display names but is plain.
    EXPECT_EQ(item.preferences()[3].kind(), K::plain);
    EXPECT_EQ(item.preferences()[3].id(), u"p4"_s);
    EXPECT_TRUE(item.preferences()[0].isRange());
    EXPECT_FALSE(item.preferences()[1].isRange());

    // Child items come from the core item record, with their quantity as default quantity.
    ASSERT_EQ(item.items().size(), 2);
    EXPECT_EQ(item.items()[0].id(), u"k1"_s);
    EXPECT_EQ(item.items()[0].coreItem().name(), u"Missing for c2"_s);
    EXPECT_EQ(item.items()[0].defaultQuantity(), 9);
    // This entry has no id of its own, so the id, and the value below, are those of its core item.
    EXPECT_EQ(item.items()[1].id(), u"c3"_s);
    EXPECT_EQ(item.items()[1].value(), u"1.5"_s);
    // A child read from its core item has default quantity 1 whatever the entry says.
    EXPECT_EQ(item.items()[1].defaultQuantity(), 1);
    EXPECT_EQ(capture.count(), 0);

    // The item's name and number come first, then the search string of its core item. The four
    // spaces after "euro pallet" surround its empty GS1 code, EAN and material.
    EXPECT_EQ(item.searchString(),
              u"pallet p-1 euro pallet    itemconditions.whole itemconditions.dirty "
              u"itemconditions.broken"_s);
    EXPECT_EQ(item.toString(), u"Pallet"_s);
    EXPECT_TRUE(item.inRange(u"150"_s));
    EXPECT_FALSE(item.inRange(u"250"_s));

    const Item placeholder = Item::placeholder();
    // The placeholder's own value is an empty text, while its core item writes the number 0.0.
    EXPECT_EQ(placeholder.toJson().dump(),
              R"({"_id":"","coreItem":{"_id":"","name":"","gs1code":"","value":0.0,"photo":""},)"
              R"("uniqueIds":[],"name":"","number":"","qord":"","value":""})");
    EXPECT_EQ(placeholder.defaultQuantity(), 0);
    EXPECT_FALSE(placeholder.isNotEmpty());
    EXPECT_EQ(placeholder.toString(), u"Empty"_s);
    EXPECT_TRUE(placeholder.isSameObject(Item::placeholder()));
}

using ItemValueCase = entities_test::RecordExpecting<const char16_t *>;

class ItemValueText : public ::testing::TestWithParam<ItemValueCase>
{
};

// Expected texts are kept as UTF-16 literals and turned into a QString here. The empty log shows
// that the value was read as it is and not replaced after a failure.
TEST_P(ItemValueText, KeepsTheValueInItsTextForm)
{
    LogCapture capture;
    const Item item = Item::fromDynamic(Json::parse(GetParam().record));
    EXPECT_EQ(item.value(), QString::fromUtf16(GetParam().expected));
    EXPECT_TRUE(item.isNotEmpty());
    EXPECT_EQ(capture.count(), 0);
}

// An item with an id keeps its own value: 12 gives "12" and a missing value gives "0". Without an
// id the value is taken from the core item, where it is a decimal number, so 3 gives "3.0" and a
// missing value "0.0". A null id counts as no id.
INSTANTIATE_TEST_SUITE_P(
    Values, ItemValueText,
    ::testing::Values(ItemValueCase{"number",
                                    R"({"_id": "i", "coreItem": "c", "value": 12.5})", u"12.5"},
                      ItemValueCase{"whole_number",
                                    R"({"_id": "i", "coreItem": "c", "value": 12})", u"12"},
                      ItemValueCase{"text",
                                    R"({"_id": "i", "coreItem": "c", "value": "7,50"})", u"7,50"},
                      ItemValueCase{"missing", R"({"_id": "i", "coreItem": "c"})", u"0"},
                      ItemValueCase{"core_item_whole",
                                    R"({"_id": null, "coreItem": {"_id": "c", "value": 3}})",
                                    u"3.0"},
                      ItemValueCase{"core_item_decimal",
                                    R"({"coreItem": {"_id": "c", "value": 0.1}})", u"0.1"},
                      ItemValueCase{"core_item_missing", R"({"coreItem": {"_id": "c"}})", u"0.0"}),
    qor_test::CaseName());

TEST(ItemJson, RecordWithoutIdStandsForItsCoreItem)
{
    // The outer name and the requested default quantity of 5 are both dropped, because without an
    // id only the core item record counts. The result has the name "Crate" and default quantity 1.
    const Item item = Item::fromDynamic(
        Json::parse(
            R"({"name": "ignored", "coreItem": {"_id": "c", "name": "Crate", "qord": "Q7"}})"),
        {.defaultQuantity = 5});
    EXPECT_EQ(item.id(), u"c"_s);
    EXPECT_EQ(item.name(), u"Crate"_s);
    // The qord is taken from the core item's record here, as is the name.
    EXPECT_EQ(item.qord(), u"Q7"_s);
    EXPECT_TRUE(item.number().isEmpty());
    EXPECT_EQ(item.defaultQuantity(), 1);

    // An item can be built from an id alone. It shares the id and the made-up name of its core
    // item, and its value is that core item's zero in decimal form.
    const Item known = Item::fromCoreItemId(u"c1"_s);
    EXPECT_EQ(known.id(), u"c1"_s);
    EXPECT_EQ(known.name(), u"Missing for c1"_s);
    EXPECT_EQ(known.value(), u"0.0"_s);
    EXPECT_EQ(known.defaultQuantity(), 1);

    // Only the core item is passed on: the id becomes "new", and the value is left empty and not
    // copied from the core item.
    const Item made = Item::createNew(known.coreItem());
    EXPECT_EQ(made.id(), u"new"_s);
    EXPECT_EQ(made.defaultQuantity(), 1);
    EXPECT_TRUE(made.value().isEmpty());
}

using ItemFailures = entities_test::RecordTable;

// One bad part, however deep in the record, gives up the whole item. The log line quotes the full
// record, and loggedOnce would also notice a second line from a nested read.
TEST_P(ItemFailures, GivePlaceholderAndOneLogLine)
{
    const Json value = Json::parse(GetParam().record);
    LogCapture capture;
    const Item item = Item::fromDynamic(value);
    EXPECT_TRUE(item.isSameObject(Item::placeholder()));
    EXPECT_TRUE(capture.loggedOnce(u"Can not parse item data: \""_s + json_read::textForm(value)))
        << capture.messages().join(u'\n').toStdString();
}

// Content entries must be records with a numeric quantity, even where the rest of the entry is
// fine. In core_item_id_only the core item is a bare text: that is enough beside an item id, but
// not when the item has no id and must be made from the core item's record.
INSTANTIATE_TEST_SUITE_P(Records, ItemFailures,
    ::testing::Values(RecordCase {"no_core_item", R"({"_id": "i"})"},
        RecordCase {"numeric_id", R"({"_id": 5, "coreItem": "c"})"},
        RecordCase {"content_item_null",
            R"({"_id": "i", "coreItem": {"items": [{"item": null, "quantity": 2.5}]}})"},
        RecordCase {"content_quantity_text",
            R"({"_id": "i", "coreItem": {"items": [{"item": "k", "quantity": "2"}]}})"},
        RecordCase {"content_without_quantity",
            R"({"_id": "i", "coreItem": {"items": [{"item": {"_id": "k",
                          "coreItem": "c"}}]}})"},
        RecordCase {"content_quantity_null",
            R"({"_id": "i", "coreItem": {"items": [{"quantity": null}]}})"},
        RecordCase {"content_entry_text",
            R"({"_id": "i", "coreItem": {"items": [{"item": "k", "quantity": 2},
                          "k"]}})"},
        RecordCase {"content_entry_list",
            R"({"_id": "i", "coreItem": {"items": [[{"item": "k", "quantity": 2}]]}})"},
        RecordCase {"unique_id_number", R"({"_id": "i", "coreItem": "c", "uniqueIds": ["a", 1]})"},
        RecordCase {
            "quantity_object", R"({"_id": "i", "coreItem": "c", "quantity": {"value": 3}})"},
        RecordCase {
            "quantity_list", R"({"_id": "i", "coreItem": "c", "quantity": [{"value": "3"}]})"},
        RecordCase {
            "preferences_object", R"({"_id": "i", "coreItem": "c", "itemPreferences": {}})"},
        RecordCase {"name_number", R"({"_id": "i", "coreItem": "c", "name": 7})"},
        RecordCase {"core_item_id_only", R"({"coreItem": "c"})"},
        RecordCase {"core_item_qord_number", R"({"coreItem": {"_id": "c", "qord": 1}})"}),
    qor_test::CaseName());

// Values that are not records at all are treated as no item and leave the log empty. Even a bare
// text gives the placeholder, whereas a core item reads such a text as an id.
TEST(ItemJson, NonRecordsGiveThePlaceholderSilently)
{
    LogCapture capture;
    for (const char *value : {"null", "\"i1\"", "[]", "3"})
        EXPECT_TRUE(Item::fromDynamic(Json::parse(value)).isSameObject(Item::placeholder()));
    EXPECT_EQ(capture.count(), 0);
}

TEST(ItemPreferenceJson, UnreadablePreferenceIsReplacedAndTheItemKept)
{
    // The record is a full range except for its missing id, which makes it unreadable.
    const Json bad = Json::parse(R"({"idFrom": "1", "idTo": "9"})");
    Json record = Json::parse(R"({"_id": "i", "coreItem": "c", "displayNames": [
        {"_id": "p1", "language": "en", "translation": "Pallet"}]})");
    record["itemPreferences"] = Json::array({bad});
    LogCapture capture;
    const Item item = Item::fromDynamic(record);
    EXPECT_EQ(item.id(), u"i"_s);
    // The failed preference keeps its position as a placeholder, so the list still has two entries
    // and the display name stays at index 1.
    ASSERT_EQ(item.preferences().size(), 2);
    EXPECT_TRUE(item.preferences()[0].isSameObject(ItemPreference::placeholder()));
    EXPECT_EQ(item.preferences()[1].asName()->translation(), u"Pallet"_s);
    EXPECT_TRUE(capture.loggedOnce(u"Can not parse item preference data: \""_s
                                   + json_read::textForm(bad)));
}

TEST(ItemPreferenceJson, KindFollowsTheFirstMatchingKeys)
{
    using K = ItemPreference::Kind;
    struct Case
    {
        const char *record;
        K kind;
    };
    // An RFID preference needs both of its keys: with the barcode prefix alone the record is
    // plain. In the second case the null idFrom rules out a range, and the language keys then
    // decide.
    for (const Case &c : {
             // A range wins over the other keys; a null member does not count as present.
             Case{R"({"_id": "a", "idFrom": "1", "idTo": "2", "language": "en",
                       "translation": "x"})",
                  K::range},
             Case{R"({"_id": "a", "idFrom": null, "idTo": "2", "language": "en",
                       "translation": "x"})",
                  K::name},
             Case{R"({"_id": "a", "barcodePrefix": "B", "tagIdentifier": "T"})", K::rfid},
             Case{R"({"_id": "a", "barcodePrefix": "B"})", K::plain},
         }) {
        const ItemPreference preference = ItemPreference::fromJson(Json::parse(c.record));
        EXPECT_EQ(preference.kind(), c.kind) << c.record;
        EXPECT_EQ(preference.id(), u"a"_s) << c.record;
    }
    // These lack an id or hold a member of the wrong type. Such a member throws and does not let
    // the record fall back to another kind: a numeric idFrom still makes it a failed range.
    for (const char *record :
         {R"({"idFrom": "1", "idTo": "2"})", R"({"_id": 3})",
          R"({"_id": "a", "idFrom": 1, "idTo": "2"})",
          R"({"_id": "a", "barcodePrefix": 1, "tagIdentifier": "T"})",
          R"({"_id": "a", "language": "en", "translation": "x", "duration": "1"})"}) {
        // The result is cast to void because only the exception matters here.
        EXPECT_THROW((void)ItemPreference::fromJson(Json::parse(record)), EntityMappingError)
            << record;
    }
    // Unlike a core item, a preference cannot be read from a bare id.
    EXPECT_TRUE(
        ItemPreference::fromDynamic(Json("p1")).isSameObject(ItemPreference::placeholder()));
}

TEST(ItemName, TranslationThenOwnNameThenCoreItemName)
{
    const Json record = Json::parse(R"({"_id": "i", "coreItem": {"_id": "c", "name": "Core"},
        "displayNames": [{"_id": "1", "language": "en", "translation": "Crate"},
                         {"_id": "2", "language": "nl", "translation": "Krat"},
                         {"_id": "3", "language": "nl", "translation": "Bak"}]})");
    const Item item = Item::fromJson(record);
    // Two entries are Dutch and the first in the list wins, so "Bak" is not used.
    EXPECT_EQ(item.getName(u"nl"_s), u"Krat"_s);
    EXPECT_EQ(item.getName(u"en"_s), u"Crate"_s);
    // No translation and no name of its own: the core item's name.
    EXPECT_EQ(item.getName(u"de"_s), u"Core"_s);
    // Language codes are matched with regard to case: "NL" finds no translation and falls through
    // to the core item's name.
    EXPECT_EQ(item.getName(u"NL"_s), u"Core"_s);

    // Made from the core item alone, this item has none of the translations above, so its own name
    // is the answer for Dutch.
    const Item named = Item::createNew(item.coreItem(), {.name = u"Own"_s});
    EXPECT_EQ(named.getName(u"nl"_s), u"Own"_s);

    const ItemPreferenceName fallback = ItemPreferenceName::defaultTranslation(u"Box"_s);
    EXPECT_EQ(fallback.id(), u"0"_s);
    EXPECT_EQ(fallback.language(), u"en"_s);
    EXPECT_EQ(fallback.translation(), u"Box"_s);
}

// The two flags are independent: a range may be numerical, alphanumerical, both or neither.
struct RangeFlagsCase
{
    const char *name;
    const char16_t *from;
    const char16_t *to;
    bool numerical;
    bool alphanumerical;
};

class RangeFlags : public ::testing::TestWithParam<RangeFlagsCase>
{
};

TEST_P(RangeFlags, AreFixedWhenTheRangeIsMade)
{
    const ItemPreferenceRange range(u"r"_s, QString::fromUtf16(GetParam().from),
                                    QString::fromUtf16(GetParam().to));
    EXPECT_EQ(range.isNumericalRange(), GetParam().numerical);
    EXPECT_EQ(range.isAlphaNumericalRange(), GetParam().alphanumerical);
    // A pair of bounds that fits neither form is not a range at all, although the object can still
    // be made.
    EXPECT_EQ(range.isRange(), GetParam().numerical || GetParam().alphanumerical);
}

// A numerical range needs both bounds to be numbers, with signs, outer spaces and 0x allowed. The
// alphanumerical results agree with comparing what is left once the digits are taken out: A1B00
// and AB200 both leave AB, while 0x1F and 0xff leave xF and xff, which differ. Plain numbers leave
// nothing on either side and so count as both. Bounds without digits do not qualify.
INSTANTIATE_TEST_SUITE_P(
    Bounds, RangeFlags,
    ::testing::Values(RangeFlagsCase{"numbers", u"100", u"200", true, true},
                      RangeFlagsCase{"same_prefix", u"AB100", u"AB200", false, true},
                      RangeFlagsCase{"letters_within", u"A1B00", u"AB200", false, true},
                      RangeFlagsCase{"different_prefixes", u"AB100", u"AC200", false, false},
                      RangeFlagsCase{"hex_lower_and_upper", u"0x1F", u"0xff", true, false},
                      RangeFlagsCase{"signs_and_spaces", u" -5 ", u"+5", true, false},
                      RangeFlagsCase{"empty_lower", u"", u"200", false, false},
                      RangeFlagsCase{"empty_upper", u"100", u"", false, false},
                      RangeFlagsCase{"no_digits", u"ABC", u"ABC", false, false},
                      RangeFlagsCase{"bare_hex_prefix", u"0x", u"0x1", false, true},
                      RangeFlagsCase{"inner_space", u"1 0", u"20", false, false}),
    qor_test::CaseName());

struct RangeCodeCase
{
    const char *name;
    const char16_t *from;
    const char16_t *to;
    const char16_t *code;
    bool inRange;
};

class RangeCodes : public ::testing::TestWithParam<RangeCodeCase>
{
};

TEST_P(RangeCodes, HoldCodesBetweenTheirBounds)
{
    // The innermost braces are key and value pairs, the braces around them make one preference
    // record, and the next ones the list that holds it. The codes are thus checked through
    // Item::inRange and not on the range alone.
    const Json record = {{"_id", "i"},
                         {"coreItem", "c"},
                         {"itemPreferences",
                          {{{"_id", "r"},
                            {"idFrom", QString::fromUtf16(GetParam().from).toStdString()},
                            {"idTo", QString::fromUtf16(GetParam().to).toStdString()}}}}};
    const Item item = Item::fromJson(record);
    EXPECT_EQ(item.inRange(QString::fromUtf16(GetParam().code)), GetParam().inRange);
}

// Both bounds belong to the range. Codes are compared by value, so 0150 and +150 equal 150 and -0
// lies between -5 and 5. With negative bounds the order is that of numbers: -7 lies between -10
// and -5, -4 does not.
INSTANTIATE_TEST_SUITE_P(
    Numerical, RangeCodes,
    ::testing::Values(RangeCodeCase{"inside", u"100", u"200", u"150", true},
                      RangeCodeCase{"leading_zero", u"100", u"200", u"0150", true},
                      RangeCodeCase{"plus_sign", u"100", u"200", u"+150", true},
                      RangeCodeCase{"surrounding_space", u"100", u"200", u" 150\t", true},
                      RangeCodeCase{"lower_bound", u"100", u"200", u"100", true},
                      RangeCodeCase{"upper_bound", u"100", u"200", u"200", true},
                      RangeCodeCase{"above", u"100", u"200", u"201", false},
                      RangeCodeCase{"below", u"100", u"200", u"99", false},
                      RangeCodeCase{"letter_in_code", u"100", u"200", u"15A", false},
                      RangeCodeCase{"empty_code", u"100", u"200", u"", false},
                      RangeCodeCase{"inner_space", u"100", u"200", u"1 50", false},
                      RangeCodeCase{"minus_zero", u"-5", u"5", u"-0", true},
                      RangeCodeCase{"below_negative_bound", u"-5", u"5", u"-6", false},
                      RangeCodeCase{"negative_bounds_inside", u"-10", u"-5", u"-7", true},
                      RangeCodeCase{"negative_bounds_above", u"-10", u"-5", u"-4", false}),
    qor_test::CaseName());

// Bounds beyond any machine integer must neither wrap nor saturate.
INSTANTIATE_TEST_SUITE_P(
    Long, RangeCodes,
    ::testing::Values(
        RangeCodeCase{"beyond_64_bits_inside",
                      u"18446744073709551615", u"18446744073709551617", u"18446744073709551616",
                      true},
        RangeCodeCase{"beyond_64_bits_small",
                      u"18446744073709551615", u"18446744073709551617", u"1", false},
        RangeCodeCase{"around_signed_limit_negative",
                      u"9223372036854775807", u"9223372036854775809", u"-9223372036854775808",
                      false},
        RangeCodeCase{"thirty_one_digits_inside",
                      u"1000000000000000000000000000000", u"2000000000000000000000000000000",
                      u"1999999999999999999999999999999", true},
        RangeCodeCase{"thirty_two_digits_beyond",
                      u"1000000000000000000000000000000", u"2000000000000000000000000000000",
                      u"20000000000000000000000000000000", false},
        RangeCodeCase{"hex_beyond_64_bits_inside",
                      u"0xFFFFFFFFFFFFFFFFFF", u"4722366482869645213696",
                      u"4722366482869645213695", true},
        RangeCodeCase{"hex_beyond_64_bits_below",
                      u"0xFFFFFFFFFFFFFFFFFF", u"4722366482869645213696",
                      u"4722366482869645213694", false}),
    qor_test::CaseName());

// Bounds and code may use different bases, since the value decides: 0x10 to 0x20 is 16 to 32, so
// 26 is inside and 0x21, which is 33, is not. A prefix without digits is not a number.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, RangeCodes,
    ::testing::Values(RangeCodeCase{"hex_lower", u"0x10", u"0x20", u"0x1a", true},
                      RangeCodeCase{"hex_upper", u"0x10", u"0x20", u"0x1A", true},
                      RangeCodeCase{"decimal_inside_hex", u"0x10", u"0x20", u"26", true},
                      RangeCodeCase{"hex_beyond", u"0x10", u"0x20", u"0x21", false},
                      RangeCodeCase{"negative_hex", u"0x10", u"0x20", u"-0x18", false},
                      RangeCodeCase{"hex_prefix_only", u"0x10", u"0x20", u"0x", false},
                      RangeCodeCase{"hex_in_decimal_bounds", u"16", u"32", u"0x10", true}),
    qor_test::CaseName());

// Letters and digits of a code are looked at apart: A1B50 leaves the letters AB and the digits
// 150, which puts it between AB100 and AB200. Letters must match in case, and a code without
// digits fails. If the bounds disagree in their letters, no code is inside, not even one that
// matches one of them.
INSTANTIATE_TEST_SUITE_P(
    Alphanumerical, RangeCodes,
    ::testing::Values(RangeCodeCase{"inside", u"AB100", u"AB200", u"AB150", true},
                      RangeCodeCase{"digit_among_letters", u"AB100", u"AB200", u"A1B50", true},
                      RangeCodeCase{"lower_bound", u"AB100", u"AB200", u"AB100", true},
                      RangeCodeCase{"other_prefix", u"AB100", u"AB200", u"AC150", false},
                      RangeCodeCase{"beyond_upper", u"AB100", u"AB200", u"AB250", false},
                      RangeCodeCase{"lower_case", u"AB100", u"AB200", u"ab150", false},
                      RangeCodeCase{"prefix_only", u"AB100", u"AB200", u"AB", false},
                      RangeCodeCase{"bounds_differ_in_prefix", u"AB100", u"AC200", u"AB150", false},
                      RangeCodeCase{"upper_prefix_of_differing_bounds",
                                    u"AB100", u"AC200", u"AC150", false},
                      RangeCodeCase{"empty_lower_bound", u"", u"AB200", u"AB150", false}),
    qor_test::CaseName());

TEST(ItemRange, LooksAtEveryRangeInOrder)
{
    // The first preference has an empty lower bound and the other two match different codes, so a
    // search that stopped at the first range would fail.
    const Item item = Item::fromJson(Json::parse(R"({"_id": "i", "coreItem": "c",
        "itemPreferences": [{"_id": "1", "idFrom": "", "idTo": "9"},
                            {"_id": "2", "idFrom": "100", "idTo": "200"},
                            {"_id": "3", "idFrom": "X10", "idTo": "X20"}]})"));
    EXPECT_FALSE(item.preferences()[0].isRange());
    EXPECT_TRUE(item.inRange(u"150"_s));
    EXPECT_TRUE(item.inRange(u"X15"_s));
    // The code 5 would lie under the upper bound 9 of the first preference, but an empty lower
    // bound does not mean an open range.
    EXPECT_FALSE(item.inRange(u"5"_s));

    const ItemPreferenceRange range = *item.preferences()[1].asRange();
    // Plain numbers also form an alphanumerical range with no letters, so 150 passes this check as
    // well as the numerical one.
    EXPECT_TRUE(range.isInAlphanumericalRange(u"150"_s));
    EXPECT_FALSE(range.isInNumericalRange(u"1x50"_s));
    // The bounds X10 and X20 are not numbers, so the numerical check refuses even a code that the
    // item as a whole accepts.
    EXPECT_FALSE(item.preferences()[2].asRange()->isInNumericalRange(u"X15"_s));
    EXPECT_FALSE(item.preferences()[0].asName().has_value());
}

namespace {

// The parts of an id that ends in "-<microseconds>-<random>".
struct UidIdParts
{
    // What stands before the last two parts: a code, which may itself contain dashes, or an index.
    QString head;
    qint64 micros = 0;
    int random = 0;
};

// Works from the end because the head may hold dashes. For "AB-1-50-1500" the last dash is at 7
// and the one before it at 4, which gives the head "AB-1", 50 microseconds and the random part
// 1500.
UidIdParts splitUidId(const QString &id)
{
    const qsizetype second = id.lastIndexOf(u'-');
    // Starting one place before the last dash keeps the search from finding that same dash again.
    const qsizetype first = id.lastIndexOf(u'-', second - 1);
    bool microsOk = false;
    bool randomOk = false;
    UidIdParts parts{id.left(first), id.mid(first + 1, second - first - 1).toLongLong(&microsOk),
                     id.mid(second + 1).toInt(&randomOk)};
    // Reports a malformed id but does not stop the test, so the parts are returned even then and
    // hold 0 where a number could not be read.
    EXPECT_TRUE(microsOk && randomOk) << id.toStdString();
    return parts;
}

} // namespace

TEST(ItemUidIds, CarryTheCodeOrIndexTheClockAndARandomPart)
{
    // A uid made from a code is not internal, while the two made below from a number or an item
    // are.
    const ItemUid uid = ItemUid::fromCode(u"AB-1"_s, {.condition = ItemConditions::dirty,
                                                      .parentId = u"line"_s,
                                                      .state = UidStates::confirmed});
    EXPECT_EQ(splitUidId(uid.id()).head, u"AB-1"_s);
    EXPECT_EQ(uid.code(), u"AB-1"_s);
    EXPECT_FALSE(uid.isInternal());
    EXPECT_EQ(uid.toString(), u"itemUid{\"AB-1\": confirmed/dirty-line}"_s);
    EXPECT_TRUE(uid.isNotEmpty());
    EXPECT_FALSE(uid.isEmpty());

    // The index 3 goes into the id only; the code is the text passed in. No state is given, and it
    // starts as pending.
    const ItemUid numbered = ItemUid::fromNumber(ItemConditions::broken, 3, u"N-7"_s, u"p"_s);
    EXPECT_EQ(splitUidId(numbered.id()).head, u"3"_s);
    EXPECT_EQ(numbered.code(), u"N-7"_s);
    EXPECT_EQ(numbered.parentId(), u"p"_s);
    EXPECT_EQ(numbered.condition(), ItemConditions::broken);
    EXPECT_EQ(numbered.state(), UidStates::pending);
    EXPECT_TRUE(numbered.isInternal());

    const CoreItem core = CoreItem::createNew({.id = u"c"_s, .name = u"Core"_s});
    const ItemUid named =
        ItemUid::fromItem(ItemConditions::whole, 0,
                          Item::createNew(core, {.name = u"Europallet-A"_s}), u"p"_s);
    EXPECT_EQ(splitUidId(named.id()).head, u"0"_s);
    // The code is the item's name cut to its first eight characters. "Crate-12" below has exactly
    // eight and stays whole.
    EXPECT_EQ(named.code(), u"Europall"_s);
    EXPECT_TRUE(named.isInternal());
    EXPECT_EQ(ItemUid::fromItem(ItemConditions::whole, 0,
                                Item::createNew(core, {.name = u"Crate-12"_s}), u"p"_s)
                  .code(),
              u"Crate-12"_s);
    // Without a name of its own the item is called by its core item.
    EXPECT_EQ(ItemUid::fromItem(ItemConditions::whole, 0, Item::createNew(core), u"p"_s).code(),
              u"Core"_s);
}

TEST(ItemUidIds, NeverRepeatAndDrawTheRandomPartFrom1000To2000)
{
    QSet<QString> ids;
    // Collected apart from the ids to show that the clock part alone is different each time.
    // Uniqueness must not depend on the random part, which has just 1001 values.
    QSet<qint64> micros;
    // The extremes start at the opposite ends, so they settle on the smallest and largest draws. A
    // draw outside 1000 to 2000 would push one of them past its expected value.
    int lowest = 2000;
    int highest = 1000;
    constexpr int kCount = 20000;
    for (int i = 0; i < kCount; ++i) {
        const ItemUid uid = ItemUid::fromCode(u"same"_s);
        const UidIdParts parts = splitUidId(uid.id());
        ids.insert(uid.id());
        micros.insert(parts.micros);
        lowest = qMin(lowest, parts.random);
        highest = qMax(highest, parts.random);
    }
    EXPECT_EQ(ids.size(), kCount);
    EXPECT_EQ(micros.size(), kCount);
    // 20000 draws from 1001 values reach both ends with near certainty.
    EXPECT_EQ(lowest, 1000);
    EXPECT_EQ(highest, 2000);
}

// A page holds hundreds of thousands of core items: their repeated texts must be one copy, and
// sharing must never give one core item another's values, however many distinct texts pass.
TEST(CoreItemPage, RepeatedTextsAreSharedAndEachKeepsItsOwn)
{
    const char *const types[] = {"pallet", "crate", "box"};
    const char *const statuses[] = {"consolidated", "missing", "unknown"};
    std::vector<CoreItem> page;
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        Json record = Json::parse(R"({"photo": "", "value": 1})");
        record["_id"] = "c" + std::to_string(i);
        record["name"] = "Pallet " + std::to_string(i);
        record["gs1code"] = "87" + std::to_string(i);
        // An odd record has an EAN code equal to its GS1 code, an even one a different code.
        // Sharing between the two can thus be checked without hiding a mix-up.
        record["ean"] = {{"code", i % 2 ? "87" + std::to_string(i) : "40" + std::to_string(i)}};
        record["type"] = types[i % 3];
        record["material"] = Json::array({"wood", types[(i + 1) % 3]});
        record["extStatus"] = statuses[i % 3];
        page.push_back(CoreItem::fromJson(record));
    }
    using C = ItemConditions;
    // Lined up with the statuses above by index; "unknown" is not a condition name and therefore
    // gives whole.
    const C extra[] = {C::consolidated, C::missing, C::whole};
    for (int i = 0; i < count; ++i) {
        const CoreItem &core = page[std::size_t(i)];
        // Adds the index to any failure message below. The assertions stop at the first wrong core
        // item, so one fault does not print thousands of lines.
        SCOPED_TRACE(i);
        ASSERT_EQ(core.id(), u"c"_s + QString::number(i));
        ASSERT_EQ(core.name(), u"Pallet "_s + QString::number(i));
        ASSERT_EQ(core.ean().code(), (i % 2 ? u"87"_s : u"40"_s) + QString::number(i));
        ASSERT_EQ(core.type(), QStringList {QString::fromLatin1(types[i % 3])});
        ASSERT_EQ(
            core.material(), (QStringList {u"wood"_s, QString::fromLatin1(types[(i + 1) % 3])}));
        ASSERT_EQ(core.conditions(), (QList<C> {C::whole, C::dirty, C::broken, extra[i % 3]}));
    }
    // The last core items came after the pool of recent texts started afresh.
    const CoreItem &last = page.back();
    // Types, materials and statuses repeat every three records. Indexes 2999 and 2996 both leave 2
    // when divided by 3, so these two core items have equal lists.
    const CoreItem &alike = page[page.size() - 4];
    // Compares addresses, not contents: the pointers are equal only if both lists use the same
    // storage. Reading through constData does not detach a shared list, as a non-const access
    // could.
    EXPECT_EQ(last.type().constData(), alike.type().constData());
    EXPECT_EQ(last.material().constData(), alike.material().constData());
    EXPECT_EQ(last.conditions().constData(), alike.conditions().constData());
    // An EAN that is the GS1 code is that text.
    EXPECT_TRUE(page[1].ean().code().isSharedWith(page[1].gs1code()));
}

// Search strings are made when first asked for, and entities are read on one thread and
// searched on others.
TEST(ItemSearch, MadeOnceWhateverThreadAsksFirst)
{
    const Item item = Item::fromJson(Json::parse(
        R"({"_id": "i1", "name": "Blue Crate", "number": "BC-1",
            "coreItem": {"_id": "c1", "name": "Crate", "gs1code": "871", "material": "plastic"}})"));
    // Sized before the threads start, so each thread writes to its own element and the vector
    // never moves meanwhile. The loop index is captured by value because it changes while the
    // threads run.
    std::vector<const QString *> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &item.searchString(); });
    // The pointers may be read only after every thread has finished.
    for (std::thread &thread : threads)
        thread.join();
    // Equal addresses show that the threads were given one and the same string, not equal copies.
    for (const QString *text : seen)
        EXPECT_EQ(text, seen.front());
    EXPECT_EQ(*seen.front(),
        u"blue crate bc-1 crate 871  plastic itemconditions.whole itemconditions.dirty "
        u"itemconditions.broken"_s);
}
