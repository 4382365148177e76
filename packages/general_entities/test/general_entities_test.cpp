/*
 * Checks the emptiness rules, the text forms and the copying behaviour of the general entities
 * against literal values, so a changed format or number fails a test.
 */
#include <general_entities/data_value.h>
#include <general_entities/display_content.h>
#include <general_entities/paginated_list.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DataValue, EmptinessAndTextForm)
{
    // Display text, search text and selection are all set, so only the missing identifier can make
    // this value empty.
    const DataValue noId(QString(), u"Shown"_s, u"shown"_s, true);
    EXPECT_TRUE(noId.isEmpty());
    EXPECT_EQ(noId.toString(), u"Empty"_s);

    const DataValue value(u"c1"_s, u"Acme"_s, u"acme depot"_s, true);
    EXPECT_TRUE(value.isNotEmpty());
    EXPECT_EQ(value.toString(), u"DataValue: c1 => Acme"_s);

    EXPECT_TRUE(DataValue::empty().isEmpty());
    EXPECT_FALSE(DataValue::empty().isSelected());
    EXPECT_TRUE(DataValue::empty().isSameObject(DataValue::empty()));
}

TEST(DataValue, SelectionMakesNewValues)
{
    const DataValue value(u"c1"_s, u"Acme"_s, u"acme"_s, true);
    EXPECT_FALSE(value.deSelect().isSelected());
    EXPECT_TRUE(value.deSelect().select().isSelected());

    // Two toggles restore the content of all four fields, but each builds a new block, so the
    // result matches by content and not by identity. A plain copy keeps the identity.
    const DataValue twice = value.toggle().toggle();
    EXPECT_EQ(twice.identifier(), value.identifier());
    EXPECT_EQ(twice.displayValue(), value.displayValue());
    EXPECT_EQ(twice.searchString(), value.searchString());
    EXPECT_EQ(twice.isSelected(), value.isSelected());
    EXPECT_FALSE(twice.isSameObject(value));
    EXPECT_TRUE(DataValue(value).isSameObject(value));
}

TEST(DisplayContent, EmptinessAndTextForm)
{
    // Either reason is enough alone: the placeholder type despite the key "k", or, below, a
    // missing key despite the type value.
    EXPECT_TRUE(DisplayContent(DisplayContentTypes::placeholder, u"L"_s, u"k"_s, true, false, true, 1)
                    .isEmpty());
    EXPECT_TRUE(DisplayContent(DisplayContentTypes::value, u"L"_s, QString(), true, false, true, 1)
                    .isEmpty());
    const DisplayContent content(DisplayContentTypes::multiLine, u"Content"_s, u"content"_s, true,
                                 false, true, 1);
    EXPECT_TRUE(content.isNotEmpty());
    EXPECT_EQ(content.toString(), u"content (multiLine) -> true (locked: false visible: true)"_s);
    EXPECT_EQ(enumText(DisplayContentTypes::summary), u"DisplayContentTypes.summary"_s);
    // Pins the numbers, so renumbering the enumerators fails here even when their names stay.
    EXPECT_EQ(int(DisplayContentTypes::summary), 9);
    EXPECT_EQ(int(DisplayContentTypes::value), 8);
}

TEST(PaginatedList, TextFormNamesOnlyTheTotal)
{
    QList<int> page(20, 7);
    EXPECT_EQ(PaginatedList<int>(120, page).toString(), u"PaginatedList{total: 120}"_s);
}
