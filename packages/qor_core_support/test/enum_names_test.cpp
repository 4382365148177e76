/*
 * Checks the names, text forms and lookups that ORVANE_ENUM generates, partly at compile time.
 */
#include <qor_core_support/enum_names.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The fallback is not the value 0, so a failed lookup that returned a zero value would be noticed.
ORVANE_ENUM(Sample, second, first, second, delete_, snake_case);

TEST(EnumNames, NamesPositionsAndTextForm)
{
    static_assert(enumCount<Sample> == 4);
    static_assert(enumNameView(Sample::first).size() == 5);
    EXPECT_EQ(enumName(Sample::snake_case), u"snake_case"_s);
    // A trailing underscore only escapes a keyword; the name is the keyword itself.
    EXPECT_EQ(enumName(Sample::delete_), u"delete"_s);
    EXPECT_EQ(enumText(Sample::delete_), u"Sample.delete"_s);
    // Values count from 0 in declared order, so index 3 is snake_case.
    EXPECT_EQ(int(enumValues<Sample>()[3]), 3);
}

TEST(EnumNames, LookupIsExactWithFallback)
{
    EXPECT_EQ(enumFromName<Sample>(u"delete"), Sample::delete_);
    EXPECT_EQ(enumFromName<Sample>(u"snake_case"), Sample::snake_case);
    // Near misses: wrong case, a leading space, nothing, and the source spelling with its
    // underscore.
    for (auto name : {u"Delete"_s, u" first"_s, u""_s, u"delete_"_s})
        EXPECT_EQ(enumFromName<Sample>(name), Sample::second) << name.toStdString();
    EXPECT_EQ(findEnumByName<Sample>(u"FIRST", Qt::CaseInsensitive), Sample::first);
    EXPECT_FALSE(findEnumByName<Sample>(u"FIRST").has_value());
}
