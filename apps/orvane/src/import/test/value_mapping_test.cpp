#include "../../../local_data/test/foreign_store_access.h"
#include "../../../local_data/test/store_folder_test.h"

#include <import/mapped_values_controller.h>
#include <import/value_mapping.h>

#include <local_data/entity_value_maps_manager.h>

#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>
#include <qor_test_support/wait_until.h>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using testing_support::await;

inline void PrintTo(ValueMapStates state, std::ostream *os)
{
    *os << enumName(state).toStdString();
}

inline void PrintTo(MappingTypes type, std::ostream *os)
{
    *os << enumName(type).toStdString();
}

namespace {

ColumnMapping columnOf(MappingTypes type, int column = 1, const QString &field = u"sender"_s)
{
    return ColumnMapping(field, type, EntityTypes::transaction, column, u"Sender"_s);
}

DataValue entity(const QString &id, const QString &name)
{
    return DataValue(id, name, name.toLower(), false);
}

// ---------------------------------------------------------------------------------------------
// ValueMapping

struct ValidCase
{
    const char *name;
    MappingTypes type;
    ValueMapStates state;
    bool hasEntity;
    bool isValid;
};

void PrintTo(const ValidCase &c, std::ostream *os)
{
    *os << enumName(c.type).toStdString() << ", " << enumName(c.state).toStdString()
        << (c.hasEntity ? ", with entity" : ", no entity");
}

class ValueMappingValidity : public ::testing::TestWithParam<ValidCase>
{
};

TEST_P(ValueMappingValidity, FollowsTypeStateAndEntity)
{
    const ValidCase &c = GetParam();
    const ValueMapping mapping(u"Berlin"_s,
        c.hasEntity ? entity(u"L1"_s, u"Berlin"_s) : DataValue::empty(), columnOf(c.type), {0},
        c.state);
    EXPECT_EQ(mapping.isValid(), c.isValid);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueMappingValidity,
    ::testing::Values(ValidCase {"string_unset",
        MappingTypes::string, ValueMapStates::unset, false, true},
        ValidCase {"entity_value_unset",
            MappingTypes::entityValue, ValueMapStates::unset, false, true},
        ValidCase {"group_by_unset", MappingTypes::groupBy, ValueMapStates::unset, false, true},
        ValidCase {"parsed_date_editing",
            MappingTypes::parsedDate, ValueMapStates::editing, false, true},
        ValidCase {"entity_id_unset", MappingTypes::entityId, ValueMapStates::unset, false, false},
        ValidCase {"entity_id_selected_without_entity",
            MappingTypes::entityId, ValueMapStates::selected, false, false},
        ValidCase {"entity_id_editing",
            MappingTypes::entityId, ValueMapStates::editing, false, false},
        ValidCase {"entity_id_ignored",
            MappingTypes::entityId, ValueMapStates::ignored, false, true},
        ValidCase {"entity_id_selected",
            MappingTypes::entityId, ValueMapStates::selected, true, true},
        ValidCase {"enum_value_unset",
            MappingTypes::enumValue, ValueMapStates::unset, false, false},
        ValidCase {"enum_value_prefilled",
            MappingTypes::enumValue, ValueMapStates::prefilled, true, true},
        ValidCase {"not_set", MappingTypes::notSet, ValueMapStates::unset, false, false}),
    qor_test::CaseName());

TEST(ValueMapping, CanEditOnlyEntityIdColumns)
{
    for (const MappingTypes type : enumValues<MappingTypes>()) {
        const ValueMapping mapping(
            u"x"_s, DataValue::empty(), columnOf(type), {}, ValueMapStates::unset);
        EXPECT_EQ(mapping.canEdit(), type == MappingTypes::entityId)
            << enumName(type).toStdString();
    }
}

TEST(ValueMapping, MadeFromACellAndChangedByCopy)
{
    const ColumnMapping column = columnOf(MappingTypes::entityId);
    const ValueMapping fromCell
        = ValueMapping::fromImportedValue(column, ImportedValue(u"Berlin"_s, 1, 4, false, 1));
    EXPECT_EQ(fromCell.rawValue(), u"Berlin"_s);
    EXPECT_EQ(fromCell.rowUsages(), QList<RowKey>({rowKeyOf(1, 4)}));
    EXPECT_EQ(fromCell.state(), ValueMapStates::unset);
    EXPECT_TRUE(fromCell.mappedEntity().isSameObject(DataValue::empty()));
    EXPECT_EQ(fromCell.columnMapping().header(), u"Sender"_s);
    EXPECT_EQ(fromCell.toString(), u"ValueMapping => \"Berlin\" in \"Sender\" to:  ()"_s);

    const ValueMapping changed = fromCell.withChanges(
        {.mappedEntity = entity(u"L1"_s, u"Berlin Harbor"_s), .state = ValueMapStates::selected});
    EXPECT_EQ(changed.rawValue(), u"Berlin"_s);
    EXPECT_EQ(changed.rowUsages(), fromCell.rowUsages());
    EXPECT_EQ(changed.columnMapping().columnIndex(), 1);
    EXPECT_EQ(changed.state(), ValueMapStates::selected);
    EXPECT_EQ(
        changed.toString(), u"ValueMapping => \"Berlin\" in \"Sender\" to: Berlin Harbor (L1)"_s);
    EXPECT_EQ(fromCell.state(), ValueMapStates::unset);
    EXPECT_EQ(changed.withChanges({.rowUsages = QList<RowKey> {2, 5}}).rowUsages(),
        QList<RowKey>({2, 5}));

    EXPECT_TRUE(ValueMapping::placeholder().isSameObject(ValueMapping::placeholder()));
    EXPECT_TRUE(ValueMapping::placeholder().isEmpty());
    EXPECT_EQ(ValueMapping::placeholder().columnMapping().columnIndex(), -1);
    EXPECT_TRUE(ValueMapping::placeholder().rowUsages().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// MappedValuesController

/// One source with a header row, its cells, a real store in a temporary folder, and candidates
/// found by lower-case name or id.
class ValueMappingTest : public StoreFolderTest
{
protected:
    void SetUp() override
    {
        StoreFolderTest::SetUp();
        store = std::make_unique<EntityValueMapsManager>();
        await(store->initDataBase());
        ASSERT_TRUE(store->dbIsReady());
        // The store's own connection: its statements queue with the store's.
        _database = await(openDatabase(ADatabaseManager::databasePath(), 1));
    }
    void TearDown() override
    {
        controllers.clear();
        store.reset();
        _database = {};
        StoreFolderTest::TearDown();
    }

    /// The data cells of column 1, one per row from row 0, under the header "Sender"; column 0
    /// holds a number per row.
    void setColumn(const QStringList &texts, int sheet = 0)
    {
        for (int column = 0; column < 2; ++column)
            values.append(ImportedValue(column ? u"Sender"_s : u"No"_s, column, 0, true, sheet));
        for (int row = 0; row < texts.size(); ++row) {
            values.append(ImportedValue(QString::number(row), 0, row, false, sheet));
            values.append(ImportedValue(texts.at(row), 1, row, false, sheet));
        }
        cells = ImportedCells::build(values);
    }

    void addCandidate(const QString &id, const QString &name)
    {
        const DataValue value = entity(id, name);
        candidates.insert_or_assign(id.toLower(), value);
        candidates.insert_or_assign(name.toLower(), value);
    }

    MappedValuesController &make()
    {
        auto controller = std::make_unique<MappedValuesController>([this] { return column; },
            [this] { return cells; }, [this] { return source; }, [this] { return fileLoading; },
            store.get());
        controller->getEntityDataValue = [this](const QString &text) {
            ++lookups;
            if (onLookup)
                onLookup(text);
            const auto found = candidates.find(text);
            return found == candidates.end() ? DataValue::empty() : found->second;
        };
        controllers.push_back(std::move(controller));
        return *controllers.back();
    }

    void storeChoice(const QString &rawValue, const QString &entityId, ValueMapStates state)
    {
        await(store->persist(EntityValueMap::createNew(
            entityId, EntityTypes::transaction, u"sender"_s, rawValue, u"7"_s, state)));
    }

    /// The stored choices of the field, by raw value.
    std::map<QString, EntityValueMap> stored()
    {
        std::map<QString, EntityValueMap> byRaw;
        for (const EntityValueMap &map :
            await(store->valueMaps(EntityTypes::transaction, u"sender"_s, u"7"_s)))
            byRaw.insert_or_assign(map.rawValue(), map);
        return byRaw;
    }

    static QStringList rawValuesOf(const MappedValuesController &controller)
    {
        QStringList texts;
        for (const ValueMapping &mapping : controller.valueMappings())
            texts.append(mapping.rawValue());
        return texts;
    }

    /// Holds the store's worker until releaseStore(): whatever the store is asked meanwhile
    /// waits, so a load is sure to be waiting for its answer.
    void holdStore()
    {
        _gate = std::promise<void>();
        _held.emplace(_database.transaction(
            [open = _gate.get_future().share()](SqliteSession &) { open.wait(); }));
    }
    void releaseStore()
    {
        _gate.set_value();
        await(std::move(*_held));
        _held.reset();
    }

    /// Replaces the table of choices with one whose rows the store cannot read back (an id
    /// that is no number), as a damaged or foreign database file holds it.
    void damageStoredChoices()
    {
        storeUnreadableValueChoice(_database, u"Berlin"_s, u"sender"_s, u"L1"_s);
    }

    /// Runs the event loop until `condition` holds.
    static bool waitUntil(const std::function<bool()> &condition)
    {
        return testing_support::waitUntil(condition, std::chrono::seconds(5));
    }

    ColumnMapping column = columnOf(MappingTypes::entityId);
    ImportedValues values;
    ImportedCellsPointer cells = ImportedCells::empty();
    MappingSource source
        = MappingSource::createNew(u".xlsx"_s, u"Book"_s, u"7"_s, u"/in/Book.xlsx"_s);
    bool fileLoading = false;
    std::map<QString, DataValue> candidates;
    int lookups = 0;
    std::function<void(const QString &)> onLookup;
    std::unique_ptr<EntityValueMapsManager> store;
    std::vector<std::unique_ptr<MappedValuesController>> controllers;

private:
    SqliteDatabase _database;
    std::promise<void> _gate;
    std::optional<QCoro::Task<>> _held;
};

TEST_F(ValueMappingTest, StringFieldHasNoMappingsAndIsValidAtOnce)
{
    column = columnOf(MappingTypes::string);
    setColumn({u"Berlin"_s, u"Hamburg"_s});
    MappedValuesController &controller = make();
    EXPECT_TRUE(controller.isValid());
    await(controller.loadValues());
    EXPECT_TRUE(controller.valueMappings().isEmpty());
    EXPECT_TRUE(controller.isValid());
    EXPECT_EQ(lookups, 0);
}

TEST_F(ValueMappingTest, LetterCaseKeepsValuesApartAndAStoredChoiceInOtherLettersIsASuggestion)
{
    QStringList texts(10, u"Hamburg"_s);
    texts[3] = u"Capital"_s;
    texts[7] = u"Capital"_s;
    texts[9] = u"CAPITAL"_s;
    setColumn(texts);
    addCandidate(u"L1"_s, u"Berlin"_s);
    storeChoice(u"capital"_s, u"L1"_s, ValueMapStates::selected);
    MappedValuesController &controller = make();
    await(controller.loadValues());

    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Hamburg"_s, u"Capital"_s, u"CAPITAL"_s}));
    // Neither text is the one chosen: each is offered the choice as a suggestion of its own.
    const ValueMapping capital = controller.getMappedValue(u"Capital"_s);
    EXPECT_EQ(capital.rowUsages(), QList<RowKey>({3, 7}));
    EXPECT_EQ(capital.state(), ValueMapStates::prefilled);
    EXPECT_EQ(capital.mappedEntity().identifier(), u"L1"_s);
    const ValueMapping caps = controller.getMappedValue(u"CAPITAL"_s);
    EXPECT_EQ(caps.rowUsages(), QList<RowKey>({9}));
    EXPECT_EQ(caps.state(), ValueMapStates::prefilled);
    EXPECT_EQ(caps.mappedEntity().identifier(), u"L1"_s);
    EXPECT_EQ(controller.getMappedValue(u"Hamburg"_s).rowUsages().size(), 7);
    EXPECT_TRUE(controller.getMappedValue(u"capital"_s).isSameObject(ValueMapping::placeholder()));
    EXPECT_EQ(controller.importedEntries(), 10);
    EXPECT_FALSE(controller.isValid());
    EXPECT_EQ(stored().at(u"capital"_s).state(), ValueMapStates::selected);
    EXPECT_EQ(stored().at(u"CAPITAL"_s).state(), ValueMapStates::prefilled);
}

TEST_F(ValueMappingTest, RowUsagesAreRowsOfTheirOwnSheetEachOnce)
{
    // Row 2 of the first and of the second sheet hold the same text; a hand-made list may
    // also bring a row twice or out of order.
    values = {ImportedValue(u"Sender"_s, 1, 0, true, 0), ImportedValue(u"Berlin"_s, 1, 2, false, 0),
        ImportedValue(u"Sender"_s, 1, 0, true, 1), ImportedValue(u"Berlin"_s, 1, 2, false, 1),
        ImportedValue(u"Berlin"_s, 1, 2, false, 1), ImportedValue(u"Berlin"_s, 1, 1, false, 0),
        ImportedValue(u"Berlin"_s, 1, 2, false, 0), ImportedValue(u"Hamburg"_s, 2, 5, false, 0)};
    cells = ImportedCells::build(values);
    MappedValuesController &controller = make();
    await(controller.loadValues());

    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Berlin"_s}));
    EXPECT_EQ(controller.getMappedValue(u"Berlin"_s).rowUsages(),
        QList<RowKey>({rowKeyOf(0, 2), rowKeyOf(1, 2), rowKeyOf(0, 1)}));
    EXPECT_EQ(controller.importedEntries(), 4);
}

TEST_F(ValueMappingTest, ALargeColumnKeepsFirstMetOrderAndEveryRow)
{
    QStringList texts;
    for (int row = 0; row < 60000; ++row)
        texts.append(u"Town "_s + QString::number((row * 7) % 2000));
    setColumn(texts);
    MappedValuesController &controller = make();
    await(controller.loadValues());

    const QList<ValueMapping> mappings = controller.valueMappings();
    ASSERT_EQ(mappings.size(), 2000);
    EXPECT_EQ(mappings.at(1).rawValue(), u"Town 7"_s);
    const ValueMapping town = controller.getMappedValue(u"Town 14"_s);
    ASSERT_EQ(town.rowUsages().size(), 30);
    EXPECT_EQ(town.rowUsages().at(0), 2);
    EXPECT_EQ(town.rowUsages().at(1), 2002);
    EXPECT_EQ(controller.importedEntries(), 60000);
}

struct GoneCase
{
    const char *name;
    ValueMapStates state;
    bool isValid;
};

void PrintTo(const GoneCase &c, std::ostream *os)
{
    *os << enumName(c.state).toStdString();
}

class StoredChoiceOfAGoneEntity : public ValueMappingTest,
                                  public ::testing::WithParamInterface<GoneCase>
{
};

TEST_P(StoredChoiceOfAGoneEntity, BindsEmptyWithTheStoredState)
{
    setColumn({u"Berlin"_s});
    storeChoice(u"Berlin"_s, u"L404"_s, GetParam().state);
    MappedValuesController &controller = make();
    await(controller.loadValues());
    const ValueMapping berlin = controller.getMappedValue(u"Berlin"_s);
    EXPECT_EQ(berlin.state(), GetParam().state);
    EXPECT_TRUE(berlin.mappedEntity().isEmpty());
    EXPECT_EQ(controller.isValid(), GetParam().isValid);
}

INSTANTIATE_TEST_SUITE_P(States, StoredChoiceOfAGoneEntity,
    ::testing::Values(GoneCase {"selected", ValueMapStates::selected, false},
        GoneCase {"prefilled", ValueMapStates::prefilled, false},
        GoneCase {"ignored", ValueMapStates::ignored, true}),
    qor_test::CaseName());

TEST_F(ValueMappingTest, GroupingFieldIsValidOnceTheFileIsRead)
{
    column = columnOf(MappingTypes::groupBy);
    setColumn({u"G1"_s, u"G2"_s, u"G1"_s});
    MappedValuesController &controller = make();
    await(controller.loadValues());
    EXPECT_EQ(controller.valueMappings().size(), 2);
    fileLoading = true;
    EXPECT_TRUE(controller.isImportingValues());
    EXPECT_FALSE(controller.isValid());
    fileLoading = false;
    EXPECT_TRUE(controller.isValid());
}

TEST_F(ValueMappingTest, OneOpenValueMakesTheFieldInvalidUntilIgnored)
{
    setColumn({u"Berlin"_s, u"Atlantis"_s});
    addCandidate(u"L1"_s, u"Berlin"_s);
    MappedValuesController &controller = make();
    await(controller.loadValues());
    EXPECT_EQ(controller.getMappedValue(u"Berlin"_s).state(), ValueMapStates::prefilled);
    EXPECT_EQ(controller.getMappedValue(u"Atlantis"_s).state(), ValueMapStates::unset);
    EXPECT_FALSE(controller.isValid());

    controller.ignoreValue(controller.getMappedValue(u"Atlantis"_s));
    EXPECT_TRUE(controller.isValid());
    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Berlin"_s, u"Atlantis"_s}));
    ASSERT_TRUE(waitUntil([this] { return stored().contains(u"Atlantis"_s); }));
    EXPECT_EQ(stored().at(u"Atlantis"_s).state(), ValueMapStates::ignored);
    EXPECT_EQ(stored().at(u"Atlantis"_s).entityId(), QString());
}

TEST_F(ValueMappingTest, FieldsWithoutAColumnOrNotSetUp)
{
    // A mandatory field not mapped yet: never loaded, so nothing to map.
    column = columnOf(MappingTypes::notSet, -1);
    MappedValuesController &notSet = make();
    EXPECT_TRUE(notSet.isNotSetUp());
    EXPECT_FALSE(notSet.isImportingValues());
    EXPECT_TRUE(notSet.valueMappings().isEmpty());
    EXPECT_TRUE(notSet.isValid());
    fileLoading = true;
    EXPECT_TRUE(notSet.isImportingValues());
    fileLoading = false;

    column = ColumnMapping::placeholder();
    MappedValuesController &noColumn = make();
    EXPECT_TRUE(noColumn.isImportingValues());
    EXPECT_FALSE(noColumn.isValid());
    EXPECT_FALSE(noColumn.isAssigned());
}

TEST_F(ValueMappingTest, QueriesFollowTheCurrentColumnMapping)
{
    MappedValuesController &controller = make();
    EXPECT_EQ(controller.fieldName(), u"sender"_s);
    EXPECT_EQ(controller.columnName(), u"Sender"_s);
    EXPECT_TRUE(controller.isAssigned());
    EXPECT_TRUE(controller.hasDetails());
    column = ColumnMapping(u"date"_s, MappingTypes::parsedDate, EntityTypes::transaction, 2, {});
    EXPECT_EQ(controller.fieldName(), u"date"_s);
    EXPECT_FALSE(controller.isAssigned());
    EXPECT_TRUE(controller.isDateMap());
    column = columnOf(MappingTypes::entityValue);
    EXPECT_TRUE(controller.isValueMap());
    EXPECT_FALSE(controller.hasDetails());
    column = columnOf(MappingTypes::groupBy);
    EXPECT_TRUE(controller.isGroupingVariable());
    column = columnOf(MappingTypes::string);
    EXPECT_TRUE(controller.isStringMap());
    EXPECT_FALSE(controller.hasDetails());
}

TEST_F(ValueMappingTest, PlainDisposeKeepsNotifyingForcedDisposeEndsIt)
{
    setColumn({u"Berlin"_s});
    MappedValuesController &controller = make();
    int changes = 0;
    QObject::connect(&controller, &ChangeNotifier::changed, &controller, [&changes] { ++changes; });
    await(controller.loadValues());
    EXPECT_EQ(changes, 1);

    controller.dispose();
    EXPECT_FALSE(controller.isDisposed());
    controller.ignoreValue(controller.getMappedValue(u"Berlin"_s));
    EXPECT_EQ(changes, 2);

    controller.dispose(true);
    controller.dispose(true);
    EXPECT_TRUE(controller.isDisposed());
    controller.editValue(controller.getMappedValue(u"Berlin"_s));
    EXPECT_EQ(changes, 2);
}

TEST_F(ValueMappingTest, AFieldCountsAsImportingUntilItsValuesAreLoaded)
{
    // A field with no values yet would count as mapped (nothing in it is open), so until its
    // values are there it is neither done nor valid, however its load was started.
    setColumn({u"Berlin"_s});
    MappedValuesController &controller = make();
    int changes = 0;
    QObject::connect(&controller, &ChangeNotifier::changed, &controller, [&changes] { ++changes; });
    EXPECT_TRUE(controller.isImportingValues());
    EXPECT_FALSE(controller.isValid());

    holdStore();
    auto first = controller.loadValues();
    EXPECT_FALSE(first.isReady());
    EXPECT_TRUE(controller.isImportingValues());
    EXPECT_FALSE(controller.isValid());
    releaseStore();
    await(std::move(first));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(controller.isImportingValues());

    holdStore();
    controller.reloadValues();
    EXPECT_TRUE(controller.isImportingValues());
    EXPECT_FALSE(controller.isValid());
    EXPECT_EQ(changes, 2);
    releaseStore();
    ASSERT_TRUE(waitUntil([&controller] { return !controller.isImportingValues(); }));
    EXPECT_EQ(changes, 3);

    // Other cells (the file read again): loaded for the old ones, the field is not done.
    values.clear();
    setColumn({u"Berlin"_s, u"Atlantis"_s});
    EXPECT_TRUE(controller.isImportingValues());
    EXPECT_FALSE(controller.isValid());

    // Refused while the file is being read.
    fileLoading = true;
    controller.reloadValues();
    EXPECT_EQ(changes, 3);
}

TEST_F(ValueMappingTest, AStartedFirstLoadCountsAsImportingUntilItEnds)
{
    // The fields controller starts the first load this way: until the values are there the
    // field is not valid, and a progress row's reload does not start a second load.
    setColumn({u"Berlin"_s});
    MappedValuesController &controller = make();
    int changes = 0;
    QObject::connect(&controller, &ChangeNotifier::changed, &controller, [&changes] { ++changes; });
    holdStore();
    controller.startLoading();
    EXPECT_TRUE(controller.isImportingValues());
    EXPECT_FALSE(controller.isValid());
    controller.reloadValues();
    EXPECT_EQ(changes, 0);
    releaseStore();
    ASSERT_TRUE(waitUntil([&controller] { return !controller.isImportingValues(); }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller.valueMappings().size(), 1);
}

// The file's cells arrive while the first load, started before them, waits for the stored
// choices: the values of the new cells are loaded and bound, whether or not a view asks again
// once the read is done, and until then the field is not valid.
class CellsArrivingDuringALoad : public ValueMappingTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CellsArrivingDuringALoad, AreLoadedWithTheirStoredChoices)
{
    const bool viewAsksAgain = GetParam();
    storeChoice(u"Berlin"_s, u"L1"_s, ValueMapStates::selected);
    addCandidate(u"L1"_s, u"Berlin Harbor"_s);
    MappedValuesController &controller = make();
    holdStore();
    controller.startLoading();
    setColumn({u"Berlin"_s, u"Berlin"_s});
    if (viewAsksAgain)
        controller.reloadIfOutdated();
    EXPECT_TRUE(controller.isImportingValues());
    EXPECT_FALSE(controller.isValid());
    releaseStore();
    ASSERT_TRUE(waitUntil([&controller] { return !controller.isImportingValues(); }));

    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Berlin"_s}));
    const ValueMapping berlin = controller.getMappedValue(u"Berlin"_s);
    EXPECT_EQ(berlin.state(), ValueMapStates::selected);
    EXPECT_EQ(berlin.mappedEntity().identifier(), u"L1"_s);
    EXPECT_TRUE(controller.isValid());
    EXPECT_TRUE(controller.isLoadedForCurrentColumn());
}

INSTANTIATE_TEST_SUITE_P(ViewAsksAgain, CellsArrivingDuringALoad, ::testing::Bool(),
    ::testing::PrintToStringParamName());

TEST_F(ValueMappingTest, SelectingAndIgnoringAreStoredEditingIsNot)
{
    setColumn({u"Berlin"_s, u"Hamburg"_s});
    MappedValuesController &controller = make();
    await(controller.loadValues());
    int changes = 0;
    QObject::connect(&controller, &ChangeNotifier::changed, &controller, [&changes] { ++changes; });

    controller.setSelectedValue(
        controller.getMappedValue(u"Berlin"_s), entity(u"L1"_s, u"Berlin"_s));
    EXPECT_EQ(changes, 1);
    controller.ignoreValue(controller.getMappedValue(u"Hamburg"_s));
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(waitUntil([this] { return stored().size() == 2; }));
    EXPECT_EQ(stored().at(u"Berlin"_s).entityId(), u"L1"_s);
    EXPECT_EQ(stored().at(u"Berlin"_s).state(), ValueMapStates::selected);
    EXPECT_EQ(stored().at(u"Hamburg"_s).state(), ValueMapStates::ignored);

    controller.editValue(controller.getMappedValue(u"Berlin"_s));
    EXPECT_EQ(changes, 4);
    const ValueMapping berlin = controller.getMappedValue(u"Berlin"_s);
    EXPECT_EQ(berlin.state(), ValueMapStates::editing);
    EXPECT_TRUE(berlin.mappedEntity().isEmpty());
    EXPECT_EQ(berlin.rowUsages(), QList<RowKey>({0}));
    EXPECT_EQ(stored().at(u"Berlin"_s).state(), ValueMapStates::selected);

    // A value the list does not hold goes to the front; the others are still found.
    const ValueMapping paris(u"Paris"_s, DataValue::empty(), column, {}, ValueMapStates::unset);
    controller.setSelectedValue(paris, entity(u"L3"_s, u"Paris"_s));
    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Paris"_s, u"Berlin"_s, u"Hamburg"_s}));
    EXPECT_EQ(controller.getMappedValue(u"Hamburg"_s).state(), ValueMapStates::ignored);
    EXPECT_EQ(controller.getMappedValue(u"Paris"_s).mappedEntity().identifier(), u"L3"_s);
    controller.ignoreValue(controller.getMappedValue(u"Paris"_s));
    EXPECT_EQ(controller.valueMappings().size(), 3);
    EXPECT_EQ(controller.getMappedValue(u"Paris"_s).state(), ValueMapStates::ignored);
}

TEST_F(ValueMappingTest, PrefilledValuesAreStoredOnceAndBindOnTheNextImport)
{
    setColumn({u"Berlin"_s, u"Hamburg"_s, u"Berlin"_s, u"Atlantis"_s});
    addCandidate(u"L1"_s, u"Berlin"_s);
    addCandidate(u"L2"_s, u"Hamburg"_s);
    MappedValuesController &first = make();
    await(first.loadValues());
    EXPECT_EQ(first.getMappedValue(u"Berlin"_s).state(), ValueMapStates::prefilled);
    EXPECT_EQ(first.getMappedValue(u"Hamburg"_s).mappedEntity().identifier(), u"L2"_s);
    ASSERT_EQ(stored().size(), 2u);
    EXPECT_EQ(stored().at(u"Berlin"_s).entityId(), u"L1"_s);
    EXPECT_EQ(stored().at(u"Hamburg"_s).state(), ValueMapStates::prefilled);

    // The next import of the source, in a new run: the names no longer match, the ids do.
    store = std::make_unique<EntityValueMapsManager>();
    await(store->initDataBase());
    candidates.clear();
    candidates.insert_or_assign(u"l1"_s, entity(u"L1"_s, u"Berlin Harbor"_s));
    candidates.insert_or_assign(u"l2"_s, entity(u"L2"_s, u"Hamburg Harbor"_s));
    MappedValuesController &second = make();
    await(second.loadValues());
    EXPECT_EQ(second.getMappedValue(u"Berlin"_s).mappedEntity().displayValue(), u"Berlin Harbor"_s);
    EXPECT_EQ(second.getMappedValue(u"Hamburg"_s).state(), ValueMapStates::prefilled);
    EXPECT_EQ(second.getMappedValue(u"Atlantis"_s).state(), ValueMapStates::unset);
    EXPECT_EQ(stored().size(), 2u);
}

// A pre-filled value is a suggestion: it counts as one until the user confirms, changes or
// ignores it, and a confirmed suggestion is stored and bound again as the user's own choice.
TEST_F(ValueMappingTest, PrefilledValuesCountAsSuggestionsUntilTheUserDecides)
{
    setColumn({u"Berlin"_s, u"Hamburg"_s, u"Depot Oost"_s, u"Atlantis"_s, u"Berlin"_s});
    addCandidate(u"L1"_s, u"Berlin"_s);
    addCandidate(u"L2"_s, u"Hamburg"_s);
    candidates.insert_or_assign(u"depot oost"_s, entity(u"L1"_s, u"Berlin"_s));
    MappedValuesController &controller = make();
    await(controller.loadValues());
    EXPECT_EQ(controller.prefilledCount(), 3);
    EXPECT_TRUE(controller.getMappedValue(u"Depot Oost"_s).isValid()) << "a suggestion is mapped";

    const ValueMapping guess = controller.getMappedValue(u"Depot Oost"_s);
    controller.setSelectedValue(guess, guess.mappedEntity());
    EXPECT_EQ(controller.prefilledCount(), 2);
    controller.setSelectedValue(
        controller.getMappedValue(u"Hamburg"_s), entity(u"L1"_s, u"Berlin"_s));
    EXPECT_EQ(controller.prefilledCount(), 1);
    controller.ignoreValue(controller.getMappedValue(u"Berlin"_s));
    EXPECT_EQ(controller.prefilledCount(), 0);
    controller.editValue(controller.getMappedValue(u"Atlantis"_s));
    EXPECT_EQ(controller.prefilledCount(), 0);

    // The choices are stored in order; the last one is the ignored value.
    ASSERT_TRUE(
        waitUntil([this] { return stored().at(u"Berlin"_s).state() == ValueMapStates::ignored; }));
    EXPECT_EQ(stored().at(u"Depot Oost"_s).state(), ValueMapStates::selected);
    EXPECT_EQ(stored().at(u"Depot Oost"_s).entityId(), u"L1"_s);

    // The next import binds the confirmed value as chosen and suggests nothing over it.
    MappedValuesController &next = make();
    await(next.loadValues());
    EXPECT_EQ(next.getMappedValue(u"Depot Oost"_s).state(), ValueMapStates::selected);
    EXPECT_EQ(next.prefilledCount(), 0);
}

TEST_F(ValueMappingTest, UserChoicesBetweenPrefillStretchesAreKept)
{
    setColumn({u"Alpha"_s, u"Beta"_s, u"Gamma"_s});
    addCandidate(u"L1"_s, u"Alpha"_s);
    addCandidate(u"L2"_s, u"Beta"_s);
    addCandidate(u"L3"_s, u"Gamma"_s);
    // A slow lookup: the load hands the event loop back after each value.
    onLookup = [](const QString &) { QThread::msleep(30); };
    MappedValuesController &controller = make();
    auto load = controller.loadValues();
    ASSERT_TRUE(waitUntil([this] { return lookups == 1; }));
    EXPECT_EQ(controller.getMappedValue(u"Alpha"_s).state(), ValueMapStates::prefilled);

    // Between two stretches: one value already pre-filled, two still open.
    controller.setSelectedValue(controller.getMappedValue(u"Alpha"_s), entity(u"L9"_s, u"Other"_s));
    controller.editValue(controller.getMappedValue(u"Beta"_s));
    controller.ignoreValue(controller.getMappedValue(u"Gamma"_s));
    await(std::move(load));

    EXPECT_EQ(controller.getMappedValue(u"Alpha"_s).mappedEntity().identifier(), u"L9"_s);
    EXPECT_EQ(controller.getMappedValue(u"Beta"_s).state(), ValueMapStates::editing);
    EXPECT_EQ(controller.getMappedValue(u"Gamma"_s).state(), ValueMapStates::ignored);
    EXPECT_TRUE(controller.getMappedValue(u"Gamma"_s).mappedEntity().isEmpty());
    EXPECT_FALSE(controller.isImportingValues());
    // The pre-fill's single store must not come after the user's own ones.
    ASSERT_TRUE(waitUntil([this] { return stored().size() == 2; }));
    EXPECT_EQ(stored().at(u"Alpha"_s).entityId(), u"L9"_s);
    EXPECT_EQ(stored().at(u"Alpha"_s).state(), ValueMapStates::selected);
    EXPECT_EQ(stored().at(u"Gamma"_s).state(), ValueMapStates::ignored);
}

TEST_F(ValueMappingTest, AChoiceMadeWhileTheStoreAnswersIsNotReplacedByTheOlderStoredOne)
{
    setColumn({u"Berlin"_s, u"Hamburg"_s});
    addCandidate(u"L1"_s, u"Berlin"_s);
    addCandidate(u"L2"_s, u"Hamburg"_s);
    storeChoice(u"Berlin"_s, u"L1"_s, ValueMapStates::selected);
    MappedValuesController &controller = make();
    holdStore();
    auto load = controller.loadValues();
    ASSERT_FALSE(load.isReady());
    controller.ignoreValue(controller.getMappedValue(u"Berlin"_s));
    controller.editValue(controller.getMappedValue(u"Hamburg"_s));
    releaseStore();
    await(std::move(load));

    EXPECT_EQ(controller.getMappedValue(u"Berlin"_s).state(), ValueMapStates::ignored);
    EXPECT_TRUE(controller.getMappedValue(u"Berlin"_s).mappedEntity().isEmpty());
    EXPECT_EQ(controller.getMappedValue(u"Hamburg"_s).state(), ValueMapStates::editing);
    EXPECT_EQ(stored().at(u"Berlin"_s).state(), ValueMapStates::ignored);
    EXPECT_FALSE(stored().contains(u"Hamburg"_s));
}

TEST_F(ValueMappingTest, StoredChoicesThatCannotBeReadEndTheLoadWithAnError)
{
    setColumn({u"Berlin"_s, u"Hamburg"_s});
    addCandidate(u"L2"_s, u"Hamburg"_s);
    damageStoredChoices();
    MappedValuesController &controller = make();
    int changes = 0;
    bool sawImporting = false;
    QObject::connect(
        &controller, &ChangeNotifier::changed, &controller, [&changes, &sawImporting, &controller] {
            ++changes;
            sawImporting = sawImporting || controller.isImportingValues();
        });

    // The store may answer before reloadValues() returns (its worker thread can be done by the
    // time the load awaits it), so the importing state is seen through the notifications.
    controller.reloadValues();
    ASSERT_TRUE(waitUntil([&controller] { return !controller.isImportingValues(); }));
    EXPECT_TRUE(sawImporting);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(controller.loadError().startsWith(u"The stored choices could not be read: "_s))
        << controller.loadError().toStdString();
    // The list stands, unbound; nothing is pre-filled, since a pre-fill would be stored over
    // the choices that could not be read.
    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Berlin"_s, u"Hamburg"_s}));
    EXPECT_EQ(controller.getMappedValue(u"Hamburg"_s).state(), ValueMapStates::unset);
    EXPECT_EQ(lookups, 0);
    EXPECT_FALSE(controller.isValid());
    controller.ignoreValue(controller.getMappedValue(u"Berlin"_s));
    controller.ignoreValue(controller.getMappedValue(u"Hamburg"_s));
    EXPECT_TRUE(controller.isValid());

    // Once the store reads again, a reload clears the error and goes on as usual.
    await(store->rebuildTable());
    controller.editValue(controller.getMappedValue(u"Hamburg"_s));
    controller.reloadValues();
    ASSERT_TRUE(waitUntil([&controller] { return !controller.isImportingValues(); }));
    EXPECT_TRUE(controller.loadError().isEmpty());
    EXPECT_EQ(controller.getMappedValue(u"Hamburg"_s).state(), ValueMapStates::prefilled);
}

TEST_F(ValueMappingTest, ALargeColumnIsListedAsASmallOneAndAnOlderLoadOfItGivesWay)
{
    // Enough cells for the list to be built away from the interface thread.
    const QStringList cycle {u"Hamburg"_s, u"Berlin"_s, u"Hamburg"_s, u"Paris"_s};
    QStringList texts;
    for (int row = 0; row < 20'000; ++row)
        texts.append(cycle.at(row % cycle.size()));
    setColumn(texts);
    MappedValuesController &controller = make();
    await(controller.loadValues());
    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Hamburg"_s, u"Berlin"_s, u"Paris"_s}));
    const QList<RowKey> paris = controller.getMappedValue(u"Paris"_s).rowUsages();
    ASSERT_EQ(paris.size(), 5'000);
    EXPECT_EQ(paris.first(), rowKeyOf(0, 3));
    EXPECT_EQ(paris.last(), rowKeyOf(0, 19'999));
    EXPECT_EQ(controller.getMappedValue(u"Hamburg"_s).rowUsages().size(), 10'000);

    // A load of the large column still being listed gives way to a newer load of other cells.
    values.clear();
    setColumn(texts + QStringList {u"Rome"_s});
    auto older = controller.loadValues();
    values.clear();
    setColumn({u"Oslo"_s});
    auto newest = controller.loadValues();
    await(std::move(newest));
    await(std::move(older));
    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Oslo"_s}));
}

// A choice the user confirmed is bound by its own raw value only: a later file that also holds
// the value in other letters neither takes it over nor turns it back into a suggestion, and
// the value in other letters gets a row of its own, suggested from the confirmed one.
TEST_F(ValueMappingTest, AConfirmedChoiceStaysConfirmedBesideTheSameValueInOtherLetters)
{
    // By name the mapper would suggest L1 for both; the user chose L2.
    addCandidate(u"L1"_s, u"Harbor Rotterdam"_s);
    addCandidate(u"L2"_s, u"Rotterdam Quay"_s);
    storeChoice(u"Harbor Rotterdam"_s, u"L2"_s, ValueMapStates::selected);
    setColumn({u"HARBOR ROTTERDAM"_s, u"Harbor Rotterdam"_s, u"HARBOR ROTTERDAM"_s});
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load == 0 ? "the file's first load" : "the next load");
        MappedValuesController &controller = make();
        await(controller.loadValues());

        const ValueMapping own = controller.getMappedValue(u"Harbor Rotterdam"_s);
        EXPECT_EQ(own.state(), ValueMapStates::selected);
        EXPECT_EQ(own.mappedEntity().identifier(), u"L2"_s);
        const ValueMapping other = controller.getMappedValue(u"HARBOR ROTTERDAM"_s);
        EXPECT_EQ(other.state(), ValueMapStates::prefilled);
        EXPECT_EQ(other.mappedEntity().identifier(), u"L2"_s);
        EXPECT_EQ(other.rowUsages(), QList<RowKey>({0, 2}));
        EXPECT_EQ(controller.prefilledCount(), 1);

        const std::map<QString, EntityValueMap> rows = stored();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows.at(u"Harbor Rotterdam"_s).state(), ValueMapStates::selected);
        EXPECT_EQ(rows.at(u"Harbor Rotterdam"_s).entityId(), u"L2"_s);
        EXPECT_EQ(rows.at(u"HARBOR ROTTERDAM"_s).state(), ValueMapStates::prefilled);
        EXPECT_EQ(rows.at(u"HARBOR ROTTERDAM"_s).entityId(), u"L2"_s);
    }
}

// An empty cell holds no value: it is never a raw value to map, in any kind of field, nor a
// date that could not be read. "null" is the reader's text of a cell that is there without a
// value.
class EmptyCells : public ValueMappingTest, public ::testing::WithParamInterface<MappingTypes>
{
};

TEST_P(EmptyCells, GiveNoRawValue)
{
    column = columnOf(GetParam());
    setColumn(
        {u"12-03-2024"_s, QString(), u"  "_s, u"null"_s, u"\t"_s, u"12-03-2024"_s, QString()});
    MappedValuesController &controller = make();
    await(controller.loadValues());
    EXPECT_EQ(rawValuesOf(controller), QStringList({u"12-03-2024"_s}));
    EXPECT_EQ(controller.getMappedValue(u"12-03-2024"_s).rowUsages(), QList<RowKey>({0, 5}));
    EXPECT_TRUE(summarizeDates(controller.valueMappings()).unreadable.isEmpty());
    EXPECT_EQ(controller.importedEntries(), 7);
}

INSTANTIATE_TEST_SUITE_P(Types, EmptyCells,
    ::testing::Values(MappingTypes::entityId, MappingTypes::enumValue, MappingTypes::groupBy,
        MappingTypes::parsedDate, MappingTypes::entityValue),
    [](const ::testing::TestParamInfo<MappingTypes> &info) {
        return enumName(info.param).toStdString();
    });

TEST_F(ValueMappingTest, TheNewestOfOverlappingLoadsWins)
{
    // Column 1 holds Berlin and Hamburg, column 2, headed "Origin", holds Paris.
    setColumn({u"Berlin"_s, u"Hamburg"_s});
    values.append(ImportedValue(u"Origin"_s, 2, 0, true, 0));
    values.append(ImportedValue(u"Paris"_s, 2, 0, false, 0));
    cells = ImportedCells::build(values);
    addCandidate(u"L1"_s, u"Berlin"_s);
    addCandidate(u"L2"_s, u"Hamburg"_s);
    addCandidate(u"L3"_s, u"Paris"_s);
    MappedValuesController &controller = make();
    bool importingWhenNewestPrefills = false;
    onLookup = [&controller, &importingWhenNewestPrefills](const QString &text) {
        QThread::msleep(30);
        if (text == u"paris"_s)
            importingWhenNewestPrefills = controller.isImportingValues();
    };

    controller.reloadValues();
    // The older load has pre-filled Berlin and handed the event loop back.
    ASSERT_TRUE(waitUntil([this] { return lookups == 1; }));
    controller.setSelectedValue(
        controller.getMappedValue(u"Hamburg"_s), entity(u"L7"_s, u"Hamburg Harbor"_s));
    // The newer load's question to the store waits until the older load is back from its
    // pause.
    holdStore();
    column = ColumnMapping(
        u"sender"_s, MappingTypes::entityId, EntityTypes::transaction, 2, u"Origin"_s);
    auto newest = controller.loadValues();
    // A choice made while the older load ran is taken over by the newer list.
    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Hamburg"_s, u"Paris"_s}));
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(lookups, 1);
    releaseStore();
    await(std::move(newest));

    EXPECT_EQ(rawValuesOf(controller), QStringList({u"Hamburg"_s, u"Paris"_s}));
    EXPECT_EQ(controller.getMappedValue(u"Hamburg"_s).mappedEntity().identifier(), u"L7"_s);
    EXPECT_EQ(controller.getMappedValue(u"Paris"_s).state(), ValueMapStates::prefilled);
    EXPECT_EQ(lookups, 2);
    // The older load stopped without ending the loading of the newer one.
    EXPECT_TRUE(importingWhenNewestPrefills);
    EXPECT_FALSE(controller.isImportingValues());
    // Nor did it store its pre-fill of a list that is gone.
    ASSERT_TRUE(waitUntil([this] { return stored().size() == 2; }));
    EXPECT_EQ(stored().at(u"Paris"_s).entityId(), u"L3"_s);
    EXPECT_EQ(stored().at(u"Hamburg"_s).state(), ValueMapStates::selected);
    EXPECT_FALSE(stored().contains(u"Berlin"_s));
}

} // namespace
