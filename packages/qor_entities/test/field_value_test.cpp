/*
 * Checks typed reads from a TransactionFieldMap: a matching type gives the value, a monostate
 * entry and an absent key both give an empty optional, and a value of another type throws
 * EntityMappingError.
 */
#include <qor_entities/field_value.h>

#include <qor_entities/json.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FieldValue, AbsentNullAndWrongKind)
{
    const TransactionFieldMap map {{TransactionFields::note, u"n"_s},
                                   {TransactionFields::cmrBol, std::monostate {}},
                                   {TransactionFields::amount, u"5"_s}};
    EXPECT_EQ(fieldValue<QString>(map, TransactionFields::note), u"n"_s);
    EXPECT_FALSE(fieldValue<QString>(map, TransactionFields::cmrBol).has_value());
    EXPECT_FALSE(fieldValue<QString>(map, TransactionFields::name).has_value());
    // The text "5" is not converted, although it would parse as a number.
    EXPECT_THROW((void)fieldValue<qint64>(map, TransactionFields::amount), EntityMappingError);
}
