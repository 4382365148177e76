// The values the parts of the import pass around: mapping types, column mappings and the
// shared index of a read's cells.
#include <import/column_mapping.h>
#include <import/imported_cells.h>
#include <import/mapping_types.h>

#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct TypeCase
{
    const char16_t *field;
    EntityTypes entityType;
    MappingTypes expected;
};

class MappingTypeOf : public ::testing::TestWithParam<TypeCase>
{};

TEST_P(MappingTypeOf, FollowsTheFieldAndItsEntityType)
{
    const TypeCase &c = GetParam();
    EXPECT_EQ(mappingTypeOf(QString::fromUtf16(c.field), c.entityType), c.expected)
        << QString::fromUtf16(c.field).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fields, MappingTypeOf,
    ::testing::Values(TypeCase{u"id", EntityTypes::transaction, MappingTypes::groupBy},
        TypeCase{u"date", EntityTypes::transaction, MappingTypes::parsedDate},
        TypeCase{u"sender", EntityTypes::transaction, MappingTypes::entityId},
        TypeCase{u"receiver", EntityTypes::transaction, MappingTypes::entityId},
        TypeCase{u"content", EntityTypes::transaction, MappingTypes::entityId},
        TypeCase{u"contentQuantity", EntityTypes::transaction, MappingTypes::entityValue},
        TypeCase{u"status", EntityTypes::transaction, MappingTypes::enumValue},
        TypeCase{u"type", EntityTypes::transaction, MappingTypes::enumValue},
        TypeCase{u"note", EntityTypes::transaction, MappingTypes::string},
        TypeCase{u"no such field", EntityTypes::transaction, MappingTypes::string},
        TypeCase{u"condition", EntityTypes::itemContents, MappingTypes::enumValue},
        TypeCase{u"balance", EntityTypes::itemContents, MappingTypes::enumValue},
        TypeCase{u"initialQuantity", EntityTypes::itemContents, MappingTypes::string},
        TypeCase{u"status", EntityTypes::itemContents, MappingTypes::string},
        TypeCase{u"id", EntityTypes::placeholder, MappingTypes::notSet}));

TEST(ColumnMapping, PlaceholderChangesAndTextForm)
{
    const ColumnMapping &none = ColumnMapping::placeholder();
    EXPECT_EQ(none.mappingType(), MappingTypes::string);
    EXPECT_EQ(none.entityType(), EntityTypes::placeholder);
    EXPECT_EQ(none.columnIndex(), -1);
    EXPECT_FALSE(none.isAssigned());
    EXPECT_FALSE(none.isNotEmpty());
    EXPECT_EQ(none.toString(), u"Empty"_s);

    const ColumnMapping fresh(u"sender"_s, MappingTypes::notSet, EntityTypes::transaction, 0, {});
    const ColumnMapping assigned
        = ColumnMapping::withChanges(fresh, 3, u"From"_s, MappingTypes::entityId);
    EXPECT_EQ(assigned.fieldName(), u"sender"_s);
    EXPECT_EQ(assigned.entityType(), EntityTypes::transaction);
    EXPECT_EQ(assigned.columnIndex(), 3);
    EXPECT_TRUE(assigned.isAssigned());
    EXPECT_EQ(assigned.toString(), u"sender => From (entityId)"_s);
    EXPECT_EQ(ColumnMapping::withChanges(assigned, -1, {}, {}, u"receiver"_s).toString(),
        u"receiver =>  (entityId)"_s);
}

TEST(ImportedCells, RowsOfTwoSheetsStayApart)
{
    const ImportedValues values = {ImportedValue(u"Order"_s, 0, 0, true, 0),
        ImportedValue(u"A-1"_s, 0, 0, false, 0), ImportedValue(u"3"_s, 1, 0, false, 0),
        ImportedValue(u"A-2"_s, 0, 1, false, 0), ImportedValue(u"Order"_s, 0, 0, true, 1),
        ImportedValue(u"B-1"_s, 0, 0, false, 1), ImportedValue(u"7"_s, 1, 0, false, 1)};
    const ImportedCellsPointer cells = ImportedCells::build(values);

    EXPECT_EQ(cells->rowCount(), 3);
    EXPECT_EQ(rowKeyOf(values.at(1)), 0); // the first sheet's key is the row index itself
    EXPECT_NE(rowKeyOf(values.at(5)), rowKeyOf(values.at(1)));

    EXPECT_EQ(cells->cellAt(rowKeyOf(0, 0), 1).value(), u"3"_s);
    EXPECT_EQ(cells->cellAt(rowKeyOf(1, 0), 1).value(), u"7"_s);
    EXPECT_EQ(cells->cellsOfRow(rowKeyOf(1, 0)).size(), 2u);
    EXPECT_TRUE(cells->cellAt(rowKeyOf(0, 1), 1) == ImportedValue::placeholder());
    EXPECT_TRUE(cells->cellAt(rowKeyOf(5, 5), 0) == ImportedValue::placeholder());

    QStringList firstColumn;
    for (const qsizetype position : cells->dataCellsOfColumn(0))
        firstColumn.append(cells->values().at(position).value());
    EXPECT_EQ(firstColumn, (QStringList{u"A-1"_s, u"A-2"_s, u"B-1"_s})); // no headers
    EXPECT_TRUE(cells->dataCellsOfColumn(9).empty());
    EXPECT_EQ(ImportedCells::empty()->rowCount(), 0);
}

} // namespace
