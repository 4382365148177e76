// The values the parts of the import pass around: mapping types, column mappings and the
// shared index of a read's cells.
#include <import/column_mapping.h>
#include <import/imported_cells.h>
#include <import/mapping_types.h>
#include <import/turn_budget.h>

#include <qor_core_support/detach.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One expectation for the mapping type lookup. The text members are plain pointers, so the cases
// must point at string literals or other text that outlives the test run.
struct TypeCase
{
    const char *name;
    const char16_t *field;
    EntityTypes entityType;
    MappingTypes expected;
};

class MappingTypeOf : public ::testing::TestWithParam<TypeCase>
{};

// Runs once per case, passing the field and entity type together because the same field can map
// differently. `status` is an enum value in a transaction but a plain string in item contents. The
// field text is streamed so that a failure shows which lookup went wrong.
TEST_P(MappingTypeOf, FollowsTheFieldAndItsEntityType)
{
    const TypeCase &c = GetParam();
    EXPECT_EQ(mappingTypeOf(QString::fromUtf16(c.field), c.entityType), c.expected)
        << QString::fromUtf16(c.field).toStdString();
}

// The cases also pin the fallbacks: a field name the transaction doesn't know gives `string`,
// while `id` on a placeholder entity gives `notSet` rather than the `groupBy` it has in a
// transaction. The case names are unique and use only letters, digits and underscores, as
// GoogleTest demands of parameter names.
INSTANTIATE_TEST_SUITE_P(Fields, MappingTypeOf,
    ::testing::Values(TypeCase{"transaction_id",
                               u"id", EntityTypes::transaction, MappingTypes::groupBy},
        TypeCase{"transaction_date", u"date", EntityTypes::transaction, MappingTypes::parsedDate},
        TypeCase{"transaction_sender", u"sender", EntityTypes::transaction, MappingTypes::entityId},
        TypeCase{"transaction_receiver",
                 u"receiver", EntityTypes::transaction, MappingTypes::entityId},
        TypeCase{"transaction_content",
                 u"content", EntityTypes::transaction, MappingTypes::entityId},
        TypeCase{"transaction_content_quantity",
                 u"contentQuantity", EntityTypes::transaction, MappingTypes::entityValue},
        TypeCase{"transaction_status",
                 u"status", EntityTypes::transaction, MappingTypes::enumValue},
        TypeCase{"transaction_type", u"type", EntityTypes::transaction, MappingTypes::enumValue},
        TypeCase{"transaction_note", u"note", EntityTypes::transaction, MappingTypes::string},
        TypeCase{"transaction_unknown_field",
                 u"no such field", EntityTypes::transaction, MappingTypes::string},
        TypeCase{"contents_condition",
                 u"condition", EntityTypes::itemContents, MappingTypes::enumValue},
        TypeCase{"contents_balance",
                 u"balance", EntityTypes::itemContents, MappingTypes::enumValue},
        TypeCase{"contents_initial_quantity",
                 u"initialQuantity", EntityTypes::itemContents, MappingTypes::string},
        TypeCase{"contents_status", u"status", EntityTypes::itemContents, MappingTypes::string},
        TypeCase{"placeholder_id", u"id", EntityTypes::placeholder, MappingTypes::notSet}),
    qor_test::CaseName());

TEST(ColumnMapping, PlaceholderChangesAndTextForm)
{
    // The placeholder's mapping type is `string`, the same as an ordinary text field's, so the
    // type can't tell the two apart. Column index -1, `isAssigned()` and `isNotEmpty()` do.
    const ColumnMapping &none = ColumnMapping::placeholder();
    EXPECT_EQ(none.mappingType(), MappingTypes::string);
    EXPECT_EQ(none.entityType(), EntityTypes::placeholder);
    EXPECT_EQ(none.columnIndex(), -1);
    EXPECT_FALSE(none.isAssigned());
    EXPECT_FALSE(none.isNotEmpty());
    EXPECT_EQ(none.toString(), u"Empty"_s);

    const ColumnMapping fresh(u"sender"_s, MappingTypes::notSet, EntityTypes::transaction, 0, {});
    // Field name and entity type aren't passed here and must carry over from `fresh`; only the
    // column, its header text and the mapping type change.
    const ColumnMapping assigned
        = ColumnMapping::withChanges(fresh, 3, u"From"_s, MappingTypes::entityId);
    EXPECT_EQ(assigned.fieldName(), u"sender"_s);
    EXPECT_EQ(assigned.entityType(), EntityTypes::transaction);
    EXPECT_EQ(assigned.columnIndex(), 3);
    EXPECT_TRUE(assigned.isAssigned());
    EXPECT_EQ(assigned.toString(), u"sender => From (entityId)"_s);
    // An empty mapping type argument keeps the old one, so `entityId` stays, whereas the empty
    // header text does replace "From". That leaves nothing between the arrow and the bracket,
    // hence the two spaces.
    EXPECT_EQ(ColumnMapping::withChanges(assigned, -1, {}, {}, u"receiver"_s).toString(),
        u"receiver =>  (entityId)"_s);
}

TEST(ImportedCells, RowsOfTwoSheetsStayApart)
{
    // The arguments are text, column, row, header flag and sheet. Each sheet's header shares row
    // index 0 with its first data row, so only the flag separates them. The data rows are 0 and 1
    // of the first sheet and 0 of the second, which makes three.
    const ImportedValues values = {ImportedValue(u"Order"_s, 0, 0, true, 0),
        ImportedValue(u"A-1"_s, 0, 0, false, 0), ImportedValue(u"3"_s, 1, 0, false, 0),
        ImportedValue(u"A-2"_s, 0, 1, false, 0), ImportedValue(u"Order"_s, 0, 0, true, 1),
        ImportedValue(u"B-1"_s, 0, 0, false, 1), ImportedValue(u"7"_s, 1, 0, false, 1)};
    const ImportedCellsPointer cells = ImportedCells::build(values);

    EXPECT_EQ(cells->rowCount(), 3);
    EXPECT_EQ(rowKeyOf(values.at(1)), 0); // the first sheet's key is the row index itself
    EXPECT_NE(rowKeyOf(values.at(5)), rowKeyOf(values.at(1)));

    // Sheet and row go into the key and the column is passed separately. Both lookups ask for row
    // 0, column 1, and only the sheet decides between "3" and "7".
    EXPECT_EQ(cells->cellAt(rowKeyOf(0, 0), 1).value(), u"3"_s);
    EXPECT_EQ(cells->cellAt(rowKeyOf(1, 0), 1).value(), u"7"_s);
    EXPECT_EQ(cells->cellsOfRow(rowKeyOf(1, 0)).size(), 2u);
    // Row 1 of the first sheet exists but has no cell in column 1, and sheet 5 doesn't exist at
    // all. Both lookups yield the placeholder value.
    EXPECT_TRUE(cells->cellAt(rowKeyOf(0, 1), 1) == ImportedValue::placeholder());
    EXPECT_TRUE(cells->cellAt(rowKeyOf(5, 5), 0) == ImportedValue::placeholder());

    QStringList firstColumn;
    // The index hands out positions in `values()`, not cells, so each one has to be looked up
    // there. They come in list order across both sheets.
    for (const qsizetype position : cells->dataCellsOfColumn(0))
        firstColumn.append(cells->values().at(position).value());
    EXPECT_EQ(firstColumn, (QStringList{u"A-1"_s, u"A-2"_s, u"B-1"_s})); // no headers
    EXPECT_TRUE(cells->dataCellsOfColumn(9).empty());
    EXPECT_EQ(ImportedCells::empty()->rowCount(), 0);
}

TEST(ImportedCells, ARowWhoseCellsAreApartIsStillOneRow)
{
    // A hand-made list may bring a row's cells apart; the reader never does.
    const ImportedValues values = {ImportedValue(u"A-1"_s, 0, 0, false),
        ImportedValue(u"A-2"_s, 0, 1, false), ImportedValue(u"3"_s, 1, 0, false),
        ImportedValue(u"4"_s, 1, 1, false), ImportedValue(u"x"_s, 2, 0, false)};
    // Row 0 has its cells at list positions 0, 2 and 4, and row 1 at 1 and 3. An index that took
    // each run of equal rows as a new row would count five rows instead of two.
    const ImportedCellsPointer cells = ImportedCells::build(values);

    EXPECT_EQ(cells->rowCount(), 2);
    // Plain row numbers serve as keys here because these cells are in the first sheet.
    EXPECT_EQ(cells->cellsOfRow(0).size(), 3u);
    EXPECT_EQ(cells->cellsOfRow(1).size(), 2u);
    EXPECT_EQ(cells->cellAt(0, 1).value(), u"3"_s);
    EXPECT_EQ(cells->cellAt(0, 2).value(), u"x"_s);
    EXPECT_EQ(cells->cellAt(1, 1).value(), u"4"_s);
    EXPECT_TRUE(cells->cellAt(1, 2) == ImportedValue::placeholder());
    EXPECT_EQ(cells->cellsOfRow(7).size(), 0u);

    // Rows far apart (a sparse hand-made list) are found as well.
    const ImportedCellsPointer sparse = ImportedCells::build({ImportedValue(u"a"_s, 0, 3, false),
        ImportedValue(u"b"_s, 0, 900'000, false), ImportedValue(u"c"_s, 1, 3, false, 2)});
    // Row 3 occurs in the first sheet and in sheet 2, and counts twice; with row 900,000 that
    // makes three. The gaps between them add no rows.
    EXPECT_EQ(sparse->rowCount(), 3);
    EXPECT_EQ(sparse->cellAt(900'000, 0).value(), u"b"_s);
    EXPECT_EQ(sparse->cellAt(rowKeyOf(2, 3), 1).value(), u"c"_s);
    EXPECT_TRUE(sparse->cellAt(4, 0) == ImportedValue::placeholder());
}

// ---------------------------------------------------------------------------------------------
// The budget that cooperative loops share per turn of the event loop

constexpr auto kStep = std::chrono::milliseconds(2);

// Steps of 2 ms that ask the budget before each one, noting the turn each step ran in.
QCoro::Task<> cooperativeLoop(int steps, std::vector<quint64> *turns)
{
    // Counts only the steps that ran, so a pass that merely waits for the next turn doesn't use
    // one up.
    int done = 0;
    while (done < steps) {
        if (TurnBudget::isSpent()) {
            co_await TurnBudget::nextTurn();
            // Asks again instead of stepping straight away, since another loop may have resumed
            // first and spent the new turn's budget.
            continue;
        }
        QThread::msleep(kStep.count());
        // Read after `isSpent()`, which is the call that opens a turn, so the step is noted under
        // the turn it ran in.
        turns->push_back(TurnBudget::turnsOpened());
        ++done;
    }
}

TEST(TurnBudget, EndsOnlyWhenTheEventLoopTurns)
{
    // Ends whatever turn earlier code left open, so that the first `isSpent()` below opens a new
    // one and raises the count by one.
    QCoreApplication::processEvents();
    const quint64 before = TurnBudget::turnsOpened();
    EXPECT_FALSE(TurnBudget::isSpent());
    EXPECT_EQ(TurnBudget::turnsOpened(), before + 1);
    // Sleeps one step beyond the budget. Time alone spends the turn but doesn't open another, so
    // the count stays at `before + 1` however often the budget is asked.
    QThread::msleep((TurnBudget::kPerTurn + kStep).count());
    EXPECT_TRUE(TurnBudget::isSpent());
    EXPECT_TRUE(TurnBudget::isSpent());
    EXPECT_EQ(TurnBudget::turnsOpened(), before + 1);

    QCoreApplication::processEvents();
    EXPECT_FALSE(TurnBudget::isSpent());
    EXPECT_EQ(TurnBudget::turnsOpened(), before + 2);
}

TEST(TurnBudget, LoopsRunningTogetherShareOneBudgetPerTurn)
{
    QCoreApplication::processEvents();
    const int steps = 12;
    // The loops write through pointers to these vectors, which therefore have to outlive both
    // coroutines.
    std::vector<quint64> first;
    std::vector<quint64> second;
    detach(cooperativeLoop(steps, &first));
    detach(cooperativeLoop(steps, &second));
    // Bounds the wait at ten seconds, so a loop that never resumes fails the size checks below
    // instead of hanging the test.
    QDeadlineTimer deadline(10'000);
    while ((first.size() < steps || second.size() < steps) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ASSERT_EQ(first.size(), size_t(steps));
    ASSERT_EQ(second.size(), size_t(steps));

    // However the two loops take turns, no turn holds more steps than one budget allows.
    std::map<quint64, int> stepsPerTurn;
    for (const quint64 turn : first)
        ++stepsPerTurn[turn];
    for (const quint64 turn : second)
        ++stepsPerTurn[turn];
    // Dividing two durations gives a whole count, rounded down. With a budget of 8 ms, for
    // example, steps could start at 0, 2, 4 and 6 ms, so 4 would fit.
    const int mostPerTurn = int(TurnBudget::kPerTurn / kStep);
    for (const auto &[turn, count] : stepsPerTurn)
        EXPECT_LE(count, mostPerTurn) << "turn " << turn;
    // The lower bound follows from the cap: 24 steps at no more than 4 a turn would need at least
    // 6 turns. It fails if the loops ran on without yielding.
    EXPECT_GE(stepsPerTurn.size(), size_t(2 * steps / mostPerTurn));
}

} // namespace
