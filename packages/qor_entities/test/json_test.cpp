/*
 * Pins how JSON members are read into Qt values and how the entity readers log. The optional
 * readers treat a null like an absent member and give the fallback, but raise EntityMappingError
 * for a value of another kind. The last test feeds three entities a record that makes them log and
 * measures the framed block each one writes.
 */
#include <qor_entities/item.h>
#include <qor_entities/json.h>
#include <qor_entities/template.h>
#include <qor_entities/transaction.h>

#include <qor_test_support/log_capture.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace json_read;

TEST(JsonRead, AbsentAndNullReadAsFallbacks)
{
    const Json record = Json::parse(R"({"n": null})");
    EXPECT_EQ(optionalText(record, "n"), QString());
    EXPECT_EQ(optionalText(record, "missing", u"NL"_s), u"NL"_s);
    EXPECT_EQ(optionalInteger(record, "n", 7), 7);
    EXPECT_EQ(optionalNumber(record, "n", 1.5), 1.5);
    EXPECT_TRUE(optionalBool(record, "n", true));
    EXPECT_EQ(optionalArray(record, "n"), nullptr);
    EXPECT_TRUE(optionalTextList(record, "n").isEmpty());
    EXPECT_FALSE(has(record, "n"));
    // Null counts as missing here too, and with no fallback to give, the read has to throw.
    EXPECT_THROW((void)requiredText(record, "n"), EntityMappingError);
    // Not a record at all: every member is absent.
    EXPECT_EQ(find(Json("text"), "n"), nullptr);
}

TEST(JsonRead, WrongKindsRaise)
{
    const Json record = Json::parse(
        R"({"t": "x", "i": 3, "f": 2.0, "b": true, "l": ["a", 1], "o": {}})");
    EXPECT_EQ(optionalText(record, "t"), u"x"_s);
    EXPECT_THROW((void)optionalText(record, "i"), EntityMappingError);
    EXPECT_EQ(optionalInteger(record, "i"), 3);
    // 2.0 is a decimal number, not a whole one.
    EXPECT_THROW((void)optionalInteger(record, "f"), EntityMappingError);
    // A whole number widens to a decimal one, so 3 reads as 3.0; the reverse is refused above.
    EXPECT_EQ(optionalNumber(record, "i"), 3.0);
    EXPECT_THROW((void)optionalNumber(record, "t"), EntityMappingError);
    EXPECT_THROW((void)optionalBool(record, "i"), EntityMappingError);
    EXPECT_THROW((void)optionalArray(record, "o"), EntityMappingError);
    // The list holds "a" and 1: one entry of the wrong kind fails the whole list.
    EXPECT_THROW((void)optionalTextList(record, "l"), EntityMappingError);
}

TEST(JsonRead, TextForms)
{
    EXPECT_EQ(textForm(Json(12)), u"12"_s);
    EXPECT_EQ(textForm(Json(12.5)), u"12.5"_s);
    EXPECT_EQ(textForm(Json(3.0)), u"3.0"_s);
    EXPECT_EQ(textForm(Json("Depot")), u"Depot"_s);
    EXPECT_EQ(textForm(Json::parse(R"({"b": [1, null]})")), uR"({"b":[1,null]})"_s);
    // The ß must come out as its two UTF-8 bytes, C3 9F, not as an ASCII escape.
    EXPECT_EQ(json_write::textList({u"a"_s, u"ß"_s}).dump(), "[\"a\",\"\xC3\x9F\"]");
}

TEST(EntityReaders, LogInTheDefaultLayout)
{
    const std::vector<std::function<void()>> readers {
        [] { (void)Item::fromDynamic(Json::parse(R"({"_id": "i"})")); },
        [] { (void)Transaction::fromDynamic(Json::parse(R"({"_id": "T1"})")); },
        [] { (void)Template::fromDynamic(Json::parse(R"({"name": 5})")); },
    };
    for (const auto &read : readers) {
        // A new capture for each reader keeps the count to that reader's own message.
        LogCapture capture;
        read();
        ASSERT_EQ(capture.count(), 1);
        // The top rule of the framed block is as wide as the layout's lines.
        EXPECT_EQ(capture.messages().first().split(u'\n').first().size(),
            PrettyPrinter::kDefaultLineLength);
    }
}
