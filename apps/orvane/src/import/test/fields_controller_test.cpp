// The fields controller and the builders over real workbooks and a real database file.
#include "../../../local_data/test/foreign_store_access.h"
#include "fields_fixture.h"

#include <import/entity_fields_values_mapper.h>
#include <import/fields_controller.h>
#include <import/mapped_values_controller.h>

#include <local_data/database_manager.h>
#include <local_data/local_store_exception.h>
#include <local_data/mapping_progress_manager.h>
#include <qor_entities/json.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <qor_interfaces_test/stub_models.h>
#include <sqlite_access/sqlite_database.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/wait_until.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using testing_support::await;

namespace {

using fields_test::Rows;

// Runs the event loop until `done` holds; false when it did not within the time.
bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = 20s)
{
    return testing_support::waitUntil(done, limit);
}

const QStringList header = {u"Order"_s, u"Date"_s, u"From"_s, u"To"_s, u"Item"_s, u"Qty"_s,
    u"Status"_s, u"Amount"_s, u"Pallets"_s};

ColumnMapping mapping(const QString &field, EntityTypes entityType, int column)
{
    return ColumnMapping(
        field, mappingTypeOf(field, entityType), entityType, column, header.value(column));
}

class Fields : public fields_test::FieldsFixture
{
protected:
    void SetUp() override
    {
        FieldsFixture::SetUp();
        _appData.setRelations({fields_test::acmeRelation()});
        _appData.setItems({Item::fromJson(Json::parse(R"({"_id": "itm-1", "name": "Euro pallet",
            "coreItem": {"_id": "ci-pallet", "name": "Euro pallet"}})")),
            Item::fromJson(Json::parse(R"({"_id": "itm-2", "name": "Crate",
            "coreItem": {"_id": "ci-crate", "name": "Crate"}})"))});
        _mappings = {mapping(u"id"_s, EntityTypes::transaction, 0),
            mapping(u"sender"_s, EntityTypes::transaction, 2),
            mapping(u"receiver"_s, EntityTypes::transaction, 3),
            mapping(u"status"_s, EntityTypes::transaction, 6),
            mapping(u"date"_s, EntityTypes::transaction, 1),
            mapping(u"content"_s, EntityTypes::transaction, 4),
            mapping(u"amount"_s, EntityTypes::transaction, 7),
            mapping(u"contentQuantity"_s, EntityTypes::transaction, 8),
            mapping(u"initialQuantity"_s, EntityTypes::itemContents, 5)};
        makeFields();
    }

    // Reads a workbook as the current source and waits until the controller has its cells.
    void readSource(const std::vector<Rows> &sheets, const QString &number = u"7"_s)
    {
        const QString path = _folder.filePath(u"source-"_s + number + u".xlsx"_s);
        workbooks_test::writeSheets(path, sheets);
        readSourceAt(path, number);
    }

    // Writes the workbook and makes it the current source, without waiting for its read.
    void startReading(const std::vector<Rows> &sheets, const QString &number = u"7"_s)
    {
        const QString path = _folder.filePath(u"source-"_s + number + u".xlsx"_s);
        workbooks_test::writeSheets(path, sheets);
        _fields->setSource(MappingSource::createNew(u".xlsx"_s, u"Orders"_s, number, path));
    }

    // The field's value controller with its values loaded for the current read.
    MappedValuesController *loaded(const QString &field, EntityTypes entityType)
    {
        MappedValuesController *values = _fields->getValuesController(field, entityType);
        await(values->loadValues());
        return values;
    }

    static Rows rows(const Rows &data) { return fields_test::withHeader(header, data); }
};

TEST_F(Fields, OneValueControllerPerFieldAndEntityType)
{
    EXPECT_FALSE(_fields->mappingComplete()); // no controller yet
    EXPECT_EQ(_fields->invalidValuesIndex(), -1);

    MappedValuesController *status
        = _fields->getValuesController(u"status"_s, EntityTypes::transaction);
    EXPECT_EQ(_fields->getValuesController(u"status"_s, EntityTypes::transaction), status);
    EXPECT_NE(_fields->getValuesController(u"status"_s, EntityTypes::itemContents), status);

    // A field without a column keeps its one controller and does not hold up completion.
    MappedValuesController *unmapped
        = _fields->getValuesController(u"note"_s, EntityTypes::transaction);
    EXPECT_EQ(_fields->getValuesController(u"note"_s, EntityTypes::transaction), unmapped);
    EXPECT_TRUE(unmapped->isImportingValues());
    EXPECT_EQ(_fields->valueControllers().size(), 3);
}

TEST_F(Fields, GroupsInFirstOccurrenceOrderAcrossSheets)
{
    readSource({rows({{u"A-1"_s, u"01-03-2024"_s}, {u"B-7"_s, u"02-03-2024"_s},
                    {u"A-1"_s, u"03-03-2024"_s}}),
        rows({{u"C-3"_s, u"04-03-2024"_s}, {u"A-1"_s, u"05-03-2024"_s}})});
    loaded(u"id"_s, EntityTypes::transaction);

    const QList<ValueMapping> groups = _fields->content();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(0).rawValue(), u"A-1"_s);
    EXPECT_EQ(groups.at(1).rawValue(), u"B-7"_s);
    EXPECT_EQ(groups.at(2).rawValue(), u"C-3"_s);
    // Row 1 of the second sheet is its own row, not row 1 of the first.
    EXPECT_EQ(
        groups.at(0).rowUsages(), (QList<RowKey> {rowKeyOf(0, 0), rowKeyOf(0, 2), rowKeyOf(1, 1)}));
    EXPECT_EQ(groups.at(1).rowUsages(), QList<RowKey> {rowKeyOf(0, 1)});
    EXPECT_EQ(_fields->contentLength(), 3);

    // The last row of the group gives the date: the second sheet's.
    EXPECT_EQ(_fields->buildTransaction(0).date(), u"05-03-2024"_s);
    EXPECT_EQ(_fields->buildTransaction(1).date(), u"02-03-2024"_s);
}

QStringList rawValuesOf(const MappedValuesController *values)
{
    QStringList texts;
    for (const ValueMapping &mapping : values->valueMappings())
        texts << mapping.rawValue();
    return texts;
}

TEST_F(Fields, ASheetFeedsAFieldOnlyWhereItsHeaderRowHoldsTheFieldsHeader)
{
    // Beside the deliveries, a sheet of drivers (other things under the same column indexes)
    // and a sheet of deliveries whose date column moved.
    const Rows drivers
        = {{u"Name"_s, u"Plate"_s, u"Phone"_s}, {u"J. Smit"_s, u"AB-12-CD"_s, u"0612345678"_s},
            {u"K. Bos"_s, u"XY-99-ZZ"_s, u"0687654321"_s}};
    const Rows moved
        = {{u"Order"_s, u"Remark"_s, u"Date"_s}, {u"C-3"_s, u"call first"_s, u"04-03-2024"_s}};
    readSource({rows({{u"A-1"_s, u"01-03-2024"_s}, {u"B-7"_s, u"02-03-2024"_s},
                    {u"A-1"_s, u"03-03-2024"_s}}),
        drivers, moved});
    MappedValuesController *groups = loaded(u"id"_s, EntityTypes::transaction);
    MappedValuesController *dates = loaded(u"date"_s, EntityTypes::transaction);

    EXPECT_EQ(rawValuesOf(groups), (QStringList {u"A-1"_s, u"B-7"_s, u"C-3"_s}));
    EXPECT_EQ(groups->importedEntries(), 4); // the drivers are no rows of the import
    EXPECT_EQ(
        rawValuesOf(dates), (QStringList {u"01-03-2024"_s, u"02-03-2024"_s, u"03-03-2024"_s}));
    // The moved sheet has no "Date" at the date's column: its group keeps the default date
    // rather than its remark.
    EXPECT_EQ(_fields->buildTransaction(2).qord(), u"C-3"_s);
    EXPECT_EQ(_fields->buildTransaction(2).date(), u"01-01-2000"_s);
    EXPECT_EQ(_fields->buildTransaction(0).date(), u"03-03-2024"_s);
}

TEST_F(Fields, BuildsAGroupFromItsMappedColumns)
{
    readSource({rows({
        {u"A-1"_s, u"01-03-2024"_s, u"Acme Depot"_s, u"loc-2"_s, u"Euro pallet"_s, u"12"_s,
            u"accepted"_s, u"5"_s, u"40"_s},
        {u"A-1"_s, u"02-03-2024"_s, u"Acme Depot"_s, u"loc-2"_s, u"Crate"_s, u"12.5"_s,
            u"accepted"_s, u"five"_s, u"41"_s},
        {u"B-7"_s, {}, {}, {}, u"Unknown thing"_s, u"word"_s, u"completed"_s},
        {u"B-7"_s, {}, {}, {}, u"Crate"_s, {}, u"rejected"_s},
    })});
    for (const ColumnMapping &column : _mappings)
        loaded(column.fieldName(), column.entityType());

    MappedValuesController *status
        = _fields->getValuesController(u"status"_s, EntityTypes::transaction);
    status->ignoreValue(status->getMappedValue(u"rejected"_s));
    MappedValuesController *content
        = _fields->getValuesController(u"content"_s, EntityTypes::transaction);
    content->ignoreValue(content->getMappedValue(u"Unknown thing"_s));

    const Transaction first = _fields->buildTransaction(0);
    EXPECT_EQ(first.qord(), u"A-1"_s);
    EXPECT_EQ(first.status(), TransactionStatuses::accepted);
    EXPECT_EQ(first.type(), TransactionTypes::placeholder); // no type column
    EXPECT_EQ(first.date(), u"02-03-2024"_s);
    EXPECT_EQ(first.sender().company().name(), u"Acme"_s);
    EXPECT_EQ(first.sender().location().id(), u"loc-1"_s);
    EXPECT_EQ(first.receiver().location().id(), u"loc-2"_s);
    EXPECT_EQ(first.amount(), 0); // the last row's "five" is no number: no value, the default
    ASSERT_EQ(first.content().size(), 2);
    EXPECT_EQ(first.content().at(0).item().id(), u"itm-1"_s);
    EXPECT_EQ(first.content().at(0).getQuantity(), 12);
    EXPECT_EQ(first.content().at(0).condition(), ItemConditions::missing);
    EXPECT_EQ(first.content().at(1).item().id(), u"itm-2"_s);
    EXPECT_EQ(first.content().at(1).getQuantity(), 0); // 12.5 is not a whole number

    const Transaction second = _fields->buildTransaction(1);
    EXPECT_EQ(second.date(), QString()); // a date column with empty cells gives their text
    EXPECT_EQ(second.status(), TransactionStatuses::completed); // the ignored status is passed
    ASSERT_EQ(second.content().size(), 2);
    EXPECT_TRUE(second.content().at(0).id().isEmpty()); // ignored content: a placeholder line
    EXPECT_TRUE(second.content().at(0).item().id().isEmpty());
    EXPECT_EQ(second.content().at(0).getQuantity(), 0);
}

struct LineCase
{
    const char *itemId;
    qsizetype quantity;
    ItemConditions condition;
    ItemBalances balance;
};

TEST_F(Fields, ALineTakesItsQuantityConditionAndBalanceFromTheChoicesOfItsRow)
{
    // Columns 9 and 10 have no header text; only their index matters to the builders.
    const ColumnMapping contentQuantity(u"contentQuantity"_s, MappingTypes::entityValue,
        EntityTypes::itemContents, 8, header.value(8));
    const ColumnMappings withoutContentQuantity = {mapping(u"id"_s, EntityTypes::transaction, 0),
        mapping(u"content"_s, EntityTypes::transaction, 4),
        mapping(u"initialQuantity"_s, EntityTypes::itemContents, 5),
        mapping(u"condition"_s, EntityTypes::itemContents, 9),
        mapping(u"balance"_s, EntityTypes::itemContents, 10)};
    _mappings = withoutContentQuantity;
    _mappings << mapping(u"contentQuantity"_s, EntityTypes::transaction, 8) << contentQuantity;
    readSource({rows({
        {u"A-1"_s, {}, {}, {}, u"Euro pallet"_s, u"12"_s, {}, {}, u"40"_s, u"dirty"_s, u"sale"_s},
        {u"A-1"_s, {}, {}, {}, u"Crate"_s, {}, {}, {}, u"41"_s, u"kapot"_s,
            u"balance_correction"_s},
        {u"A-1"_s, {}, {}, {}, u"Crate"_s, u"7"_s, {}, {}, u"5"_s, u"scratched"_s, u"returned"_s},
    })});
    for (const ColumnMapping &column : _mappings)
        loaded(column.fieldName(), column.entityType());

    MappedValuesController *condition
        = _fields->getValuesController(u"condition"_s, EntityTypes::itemContents);
    const QList<DataValue> conditions = _mapper->getMap(u"condition"_s, EntityTypes::itemContents);
    const auto broken = std::find_if(conditions.cbegin(), conditions.cend(),
        [](const DataValue &value) { return value.identifier() == u"broken"_s; });
    ASSERT_NE(broken, conditions.cend());
    // The choice counts, not the cell's text.
    condition->setSelectedValue(condition->getMappedValue(u"kapot"_s), *broken);
    condition->ignoreValue(condition->getMappedValue(u"scratched"_s));
    MappedValuesController *balance
        = _fields->getValuesController(u"balance"_s, EntityTypes::itemContents);
    balance->ignoreValue(balance->getMappedValue(u"returned"_s));

    // Ignored choices leave the line as it starts: missing, and the default balance.
    const std::vector<LineCase> expected {
        {"itm-1", 12, ItemConditions::dirty, ItemBalances::sale},
        {"itm-2", 0, ItemConditions::broken, ItemBalances::balance_correction},
        {"itm-2", 7, ItemConditions::missing, ItemBalances::balance},
    };
    const auto checkLines = [&expected](const Transaction &built) {
        ASSERT_EQ(built.content().size(), qsizetype(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const ItemContents &line = built.content().at(qsizetype(i));
            SCOPED_TRACE(i);
            EXPECT_EQ(line.item().id(), QString::fromUtf8(expected[i].itemId));
            EXPECT_EQ(line.getQuantity(), expected[i].quantity);
            EXPECT_EQ(line.condition(), expected[i].condition);
            EXPECT_EQ(line.balance(), expected[i].balance);
        }
    };
    const Transaction built = _fields->buildTransaction(0);
    checkLines(built);

    // A content-quantity column changes nothing in either builder.
    _mappings = withoutContentQuantity;
    const Transaction plain = _fields->buildTransaction(0);
    checkLines(plain);
    EXPECT_EQ(built.amount(), plain.amount());
    EXPECT_EQ(built.qord(), plain.qord());
    EXPECT_EQ(built.status(), plain.status());
}

TEST_F(Fields, DefaultsWithoutColumnsAndAnAmountOfAWholeNumber)
{
    _mappings = {mapping(u"id"_s, EntityTypes::transaction, 0),
        mapping(u"amount"_s, EntityTypes::transaction, 7)};
    readSource({rows({{u"A-1"_s, {}, {}, {}, {}, {}, {}, u"17"_s}})});
    loaded(u"id"_s, EntityTypes::transaction);

    const Transaction built = _fields->buildTransaction(0);
    EXPECT_EQ(built.amount(), 17);
    EXPECT_EQ(built.date(), u"01-01-2000"_s);
    EXPECT_EQ(built.status(), TransactionStatuses::drafted);
    EXPECT_EQ(built.type(), TransactionTypes::placeholder);
    // Without a content column every row still gives a line, on the item of no core item.
    ASSERT_EQ(built.content().size(), 1);
    EXPECT_TRUE(built.content().at(0).item().coreItem().id().isEmpty());
}

TEST_F(Fields, ProgressIsStoredOnceAndReused)
{
    readSource({rows({{u"A-1"_s}, {u"B-7"_s}})});
    loaded(u"id"_s, EntityTypes::transaction);
    ASSERT_TRUE(waitUntil([this] { return _fields->storesAreReady(); }));

    // Two lookups of one group under way together, then a third one later.
    auto first = _fields->getMappingProgress(0);
    auto second = _fields->getMappingProgress(0);
    const MappingProgress a = await(std::move(first));
    const MappingProgress b = await(std::move(second));
    const MappingProgress c = await(_fields->getMappingProgress(0));
    // Every reader gets the whole record, not only the first one to resume.
    for (const MappingProgress &progress : {a, b, c}) {
        EXPECT_EQ(progress.id(), a.id());
        EXPECT_EQ(progress.externalId(), u"A-1"_s);
        EXPECT_EQ(progress.sourceNumber(), u"7"_s);
        EXPECT_EQ(progress.state(), MappingProgressStates::mapped);
    }

    MappingProgressManager store;
    await(store.initDataBase());
    EXPECT_EQ(await(store.matchToMappedEntity(u"A-1"_s, u"7"_s)).size(), 1);

    await(_fields->persistMappingProgress(
        MappingProgress::withChanges(a, MappingProgressStates::uploaded, u"shp-9"_s)));
    EXPECT_EQ(await(_fields->getTransactionMapping(u"shp-9"_s)).externalId(), u"A-1"_s);
    EXPECT_TRUE(await(_fields->getTransactionMapping(u"shp-0"_s)).entityId().isEmpty());
}

TEST_F(Fields, AProgressLookupOutlivedByItsControllerEndsWithAnErrorAndStoresNothing)
{
    // The screen that asked closes while the store is still being read. On a busy machine the
    // store can answer before the lookup first waits, and the lookup then ends while its
    // controller lives: it is made again, each time for another source, until one is still
    // reading when its controller goes.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString number = QString::number(7 + attempt);
        if (attempt > 0)
            makeFields();
        readSource({rows({{u"A-1"_s}})}, number);
        loaded(u"id"_s, EntityTypes::transaction);
        ASSERT_TRUE(waitUntil([this] { return _fields->storesAreReady(); }));

        auto lookup = _fields->getMappingProgress(0);
        _fields.reset();
        try {
            (void)await(std::move(lookup));
            continue; // the store answered before the controller went
        } catch (const LocalStoreException &) {
        }
        MappingProgressManager store;
        await(store.initDataBase());
        EXPECT_TRUE(await(store.matchToMappedEntity(u"A-1"_s, number)).isEmpty());
        return;
    }
    FAIL() << "every lookup was answered before its controller went";
}

TEST_F(Fields, AnUnreadableFileEndsTheReadWithItsError)
{
    const QString path = _folder.filePath(u"broken.xlsx"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no workbook");
    file.close();

    _fields->setSource(MappingSource::createNew(u".xlsx"_s, u"Broken"_s, u"8"_s, path));
    EXPECT_TRUE(_fields->isLoadingFromFile());
    ASSERT_TRUE(waitUntil([this] { return !_fields->isLoadingFromFile(); }));
    EXPECT_TRUE(_fields->loadError().startsWith(u"The file could not be read: "_s));
    EXPECT_EQ(_fields->importedValues()->rowCount(), 0);
    EXPECT_FALSE(_fields->mappingComplete());
}

TEST_F(Fields, OtherFileTypesGiveNoCells)
{
    _fields->setSource(MappingSource::createNew(u".XLSX"_s, u"Loud"_s, u"9"_s, u"x"_s));
    ASSERT_TRUE(waitUntil([this] { return !_fields->isLoadingFromFile(); }));
    EXPECT_TRUE(_fields->loadError().isEmpty());
    EXPECT_EQ(_fields->importedValues()->values().size(), 0);
}

TEST_F(Fields, MappingCompletesWhenEveryMappedFieldIsValid)
{
    readSource({rows({{u"A-1"_s, {}, {}, {}, {}, {}, u"accepted"_s},
        {u"A-2"_s, {}, {}, {}, {}, {}, u"no such state"_s}})});
    MappedValuesController *status = loaded(u"status"_s, EntityTypes::transaction);
    loaded(u"id"_s, EntityTypes::transaction);
    (void)_fields->getValuesController(u"note"_s, EntityTypes::transaction);

    EXPECT_FALSE(_fields->mappingComplete());
    EXPECT_EQ(_fields->invalidValuesIndex(), 0);
    status->ignoreValue(status->getMappedValue(u"no such state"_s));
    EXPECT_TRUE(_fields->mappingComplete());
    EXPECT_EQ(_fields->invalidValuesIndex(), -1);
}

TEST_F(Fields, StoredChoicesThatCannotBeReadDoNotHoldUpTheMapping)
{
    _mappings = {mapping(u"id"_s, EntityTypes::transaction, 0)};
    ASSERT_TRUE(waitUntil([this] { return _fields->storesAreReady(); }));
    // A table whose rows cannot be read back: an id that is no number.
    const SqliteDatabase database = await(openDatabase(ADatabaseManager::databasePath(), 1));
    storeUnreadableValueChoice(database, u"A-1"_s, u"id"_s, u""_s);
    readSource({rows({{u"A-1"_s}, {u"A-2"_s}})});

    MappedValuesController *groups
        = _fields->getValuesController(u"id"_s, EntityTypes::transaction);
    groups->reloadValues();
    ASSERT_TRUE(waitUntil([groups] { return !groups->isImportingValues(); }, 5s));
    EXPECT_FALSE(groups->loadError().isEmpty());
    EXPECT_EQ(_fields->contentLength(), 2);
    EXPECT_TRUE(_fields->mappingComplete());
}

// Holds the store's worker, as a busy store does (other fields' pre-fills, a large write):
// whatever the controllers ask of their tables meanwhile waits until release().
class StoreHold
{
public:
    StoreHold()
        : _database(await(openDatabase(ADatabaseManager::databasePath(), 1)))
    {
        _held.emplace(_database.transaction(
            [open = _gate.get_future().share()](SqliteSession &) { open.wait(); }));
    }
    ~StoreHold()
    {
        if (_held)
            release();
    }
    void release()
    {
        _gate.set_value();
        await(std::move(*_held));
        _held.reset();
    }

private:
    SqliteDatabase _database;
    std::promise<void> _gate;
    std::optional<QCoro::Task<>> _held;
};

// A restart: the screen asks for its fields while the file is read, and the stored choices of
// the earlier session come only after the read. Each field's values are loaded from the cells
// read and bound to those choices; until then no field counts as done and no group is built.
TEST_F(Fields, StoredChoicesAreBoundWhenTheyComeAfterTheFilesRead)
{
    const Rows sheet = {{u"Order"_s, u"Date"_s, u"From"_s, u"To"_s, u"Kind"_s},
        {u"A-1"_s, {}, {}, u"Harbor"_s, u"In"_s}, {u"B-7"_s, {}, {}, u"Harbor"_s, u"In"_s}};
    _mappings = {mapping(u"id"_s, EntityTypes::transaction, 0),
        mapping(u"receiver"_s, EntityTypes::transaction, 3),
        ColumnMapping(u"type"_s, MappingTypes::enumValue, EntityTypes::transaction, 4, u"Kind"_s)};
    ASSERT_TRUE(waitUntil([this] { return _fields->storesAreReady(); }));
    {
        EntityValueMapsManager earlier;
        await(earlier.initDataBase());
        await(earlier.persist(EntityValueMap::createNew(u"loc-2"_s, EntityTypes::transaction,
            u"receiver"_s, u"Harbor"_s, u"7"_s, ValueMapStates::selected)));
        await(earlier.persist(EntityValueMap::createNew(u"inboundShipment"_s,
            EntityTypes::transaction, u"type"_s, u"In"_s, u"7"_s, ValueMapStates::selected)));
    }

    StoreHold busy;
    startReading({sheet});
    QList<MappedValuesController *> fields;
    for (const ColumnMapping &column : _mappings)
        fields << _fields->getValuesController(column.fieldName(), column.entityType());
    ASSERT_TRUE(waitUntil([this] { return !_fields->isLoadingFromFile(); }));
    for (MappedValuesController *values : fields) {
        EXPECT_TRUE(values->isImportingValues()) << values->fieldName().toStdString();
        EXPECT_FALSE(values->isValid()) << values->fieldName().toStdString();
    }
    EXPECT_TRUE(_fields->valuesAreLoading());
    EXPECT_FALSE(_fields->mappingComplete());

    busy.release();
    ASSERT_TRUE(waitUntil([this] { return !_fields->valuesAreLoading(); }));
    EXPECT_EQ(rawValuesOf(fields.at(1)), QStringList({u"Harbor"_s}));
    EXPECT_EQ(fields.at(1)->getMappedValue(u"Harbor"_s).state(), ValueMapStates::selected);
    EXPECT_EQ(fields.at(2)->getMappedValue(u"In"_s).state(), ValueMapStates::selected);
    EXPECT_TRUE(_fields->mappingComplete());
    ASSERT_EQ(_fields->contentLength(), 2);
    for (qsizetype group = 0; group < 2; ++group) {
        const Transaction built = _fields->buildTransaction(group);
        EXPECT_EQ(built.type(), TransactionTypes::inboundShipment);
        EXPECT_EQ(built.receiver().location().id(), u"loc-2"_s);
    }
}

// A file with blank rows between its groups and a total row: the empty cells are no values,
// in any field, and the total row is a group of its own.
TEST_F(Fields, BlankRowsAndATotalRowGiveNoEmptyValues)
{
    readSource({rows({
        {u"A-1"_s, u"01-03-2024"_s, u"Acme Depot"_s, u"loc-2"_s, u"Crate"_s, u"3"_s, u"accepted"_s},
        {},
        {u"  "_s, u" "_s, {}, {}, {}, {}, u"  "_s},
        {u"B-7"_s, u"02-03-2024"_s, u"Acme Depot"_s, u"loc-1"_s, u"Crate"_s, u"4"_s, u"accepted"_s},
        {},
        {u"Total"_s, {}, {}, {}, {}, u"7"_s},
    })});
    for (const char *field : {"id", "date", "sender", "receiver", "content", "status"}) {
        SCOPED_TRACE(field);
        const MappedValuesController *values
            = loaded(QString::fromUtf8(field), EntityTypes::transaction);
        for (const ValueMapping &mapping : values->valueMappings())
            EXPECT_FALSE(mapping.rawValue().trimmed().isEmpty());
    }
    const MappedValuesController *dates
        = _fields->getValuesController(u"date"_s, EntityTypes::transaction);
    EXPECT_EQ(rawValuesOf(dates), (QStringList {u"01-03-2024"_s, u"02-03-2024"_s}));
    EXPECT_TRUE(summarizeDates(dates->valueMappings()).unreadable.isEmpty());
    EXPECT_EQ(rawValuesOf(_fields->getValuesController(u"id"_s, EntityTypes::transaction)),
        (QStringList {u"A-1"_s, u"B-7"_s, u"Total"_s}));
}

} // namespace
