#include <reader/imported_value.h>
#include <reader/worker_types.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

TEST(ImportedValue, TextFormsOfItsPosition)
{
    const ImportedValue header(QStringLiteral("Name"), 2, 7, true);
    EXPECT_EQ(header.column(), QStringLiteral("2"));
    EXPECT_EQ(header.row(), QStringLiteral("header"));
    EXPECT_EQ(header.rowIndex(), -1);

    const ImportedValue cell(QStringLiteral("12"), 0, 41, false, 3);
    EXPECT_EQ(cell.row(), QStringLiteral("41"));
    EXPECT_EQ(cell.sheetIndex(), 3);

    const ImportedValue placeholder = ImportedValue::placeholder();
    EXPECT_EQ(placeholder.value(), QString());
    EXPECT_EQ(placeholder.column(), QString());
    EXPECT_EQ(placeholder.row(), QString());
    EXPECT_FALSE(placeholder.isHeader());
}

struct EmptinessCase
{
    const char *value;
    int column;
    bool isEmpty;
    bool isNotEmpty;
};

class ImportedValueEmptiness : public ::testing::TestWithParam<EmptinessCase>
{};

TEST_P(ImportedValueEmptiness, NeedsBothValueAndColumn)
{
    const auto c = GetParam();
    const ImportedValue v(QString::fromUtf8(c.value), c.column, 0, false);
    EXPECT_EQ(v.isEmpty(), c.isEmpty);
    EXPECT_EQ(v.isNotEmpty(), c.isNotEmpty);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportedValueEmptiness,
                         ::testing::Values(EmptinessCase{"", -1, true, false},
                                           EmptinessCase{"", 0, false, false},
                                           EmptinessCase{"x", -1, false, false},
                                           EmptinessCase{"x", 0, false, true}));

TEST(WorkerTypes, TextFormIsEnumDotValue)
{
    EXPECT_EQ(toString(WorkerTypes::json), QStringLiteral("WorkerTypes.json"));
    EXPECT_EQ(toString(WorkerTypes::excel), QStringLiteral("WorkerTypes.excel"));
}
