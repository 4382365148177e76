/*
 * Checks one imported cell as a value type: how it reports its position, gives back its text,
 * shares it between copies and compares. The position cases come first, then the ways a text can
 * be stored, then copying and moving, where data pointers are compared to show that no text is
 * duplicated. A parameterized suite covers the four combinations of text and column that decide
 * emptiness. The last test is separate and covers only the text form of the worker type enum.
 */
#include <reader/imported_value.h>
#include <reader/worker_types.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

TEST(ImportedValue, TextFormsOfItsPosition)
{
    // The row 7 passed in is not reported: a header answers "header" and -1 whatever row it was
    // given.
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

// A value keeps only its text's block, so every way a text can be made must come back whole:
// literals and raw data own no block, a text cut at its front does not start its block.
TEST(ImportedValue, GivesBackEveryTextWhole)
{
    QString cut = QStringLiteral("xxlong enough to be cut at its front");
    cut.remove(0, 2);
    // fromRawData refers to the characters without copying them, which works here because a string
    // literal lives as long as the program.
    const QString raw = QString::fromRawData(reinterpret_cast<const QChar *>(u"raw data"), 8);
    // The sharp s literal is split in two because a hex escape takes every hex digit after it, and
    // the "e" would otherwise become part of \x9f.
    const QString texts[] = {QStringLiteral("a literal"), raw, cut, QString(5000, u'\u00e9'),
        QString::fromUtf8("Stra\xc3\x9f" "e 1"), QStringLiteral("1")};
    for (const QString &text : texts) {
        const ImportedValue value(text, 1, 2, false);
        EXPECT_EQ(value.value(), text);
        EXPECT_EQ(value.value().size(), text.size());
        EXPECT_TRUE(value.isNotEmpty());
    }

    // The length 3 is passed explicitly, since a string built from the pointer alone would end at
    // the NUL. The NUL comes back as U+FFFD, so the text keeps its three characters.
    const ImportedValue withNul(QString(reinterpret_cast<const QChar *>(u"a\0b"), 3), 0, 0, false);
    EXPECT_EQ(withNul.value(), QStringLiteral("a\ufffdb"));
}

TEST(ImportedValue, CopiesShareOneText)
{
    // A number formatted at run time owns a heap block, unlike a literal, so equal data pointers
    // below prove that the copy shares it.
    const ImportedValue original(QString::number(123456789), 3, 4, false, 1);
    ImportedValue copy = original;
    EXPECT_EQ(copy, original);
    EXPECT_EQ(copy.value().constData(), original.value().constData());
    ImportedValue moved = std::move(copy);
    EXPECT_EQ(moved.value(), QStringLiteral("123456789"));
    EXPECT_EQ(moved.sheetIndex(), 1);
    // Assigning to the moved-from value must make it whole again.
    copy = moved;
    EXPECT_EQ(copy.value(), QStringLiteral("123456789"));
    // Equal texts in blocks of their own are equal values.
    EXPECT_EQ(ImportedValue(QStringLiteral("123456789"), 3, 4, false, 1), original);
    EXPECT_FALSE(ImportedValue(QStringLiteral("12345678"), 3, 4, false, 1) == original);
    static_assert(sizeof(ImportedValue) == 16);
}

// Both answers are listed because they are not opposites: text without a column, or a column
// without text, is neither empty nor not empty.
struct EmptinessCase
{
    const char *name;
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
                         ::testing::Values(EmptinessCase{"empty_without_column",
                                                         "", -1, true, false},
                                           EmptinessCase{"empty_in_column", "", 0, false, false},
                                           EmptinessCase{"text_without_column",
                                                         "x", -1, false, false},
                                           EmptinessCase{"text_in_column", "x", 0, false, true}),
                         qor_test::CaseName());

TEST(WorkerTypes, TextFormIsEnumDotValue)
{
    EXPECT_EQ(toString(WorkerTypes::json), QStringLiteral("WorkerTypes.json"));
    EXPECT_EQ(toString(WorkerTypes::excel), QStringLiteral("WorkerTypes.excel"));
}
