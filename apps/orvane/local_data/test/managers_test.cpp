/*
 * Checks the table managers of the local store against real SQLite files: their SQL, overwriting
 * by key, recovery from missing or altered tables, the wording of failures and the reading of
 * rows. A test usually gets an opened manager from ready() and then reaches the same file through
 * shared() or a raw connection, to inspect it or tamper with it behind the manager's back. Manager
 * calls are coroutines finished by await(); a repair that a manager starts without waiting is
 * followed with waitUntil(). RowReadingTest adds storedRow(), which plants rows with chosen nulls
 * and bad values.
 */
#include "foreign_store_access.h"
#include "store_folder_test.h"

#include <local_data/entity_field_maps_manager.h>
#include <local_data/entity_value_maps_manager.h>
#include <local_data/imported_files_manager.h>
#include <local_data/local_store_exception.h>
#include <local_data/mapping_progress_manager.h>
#include <local_data/mapping_sources_manager.h>

#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>
#include <qor_test_support/wait_until.h>
#include <sqlite_access_test/failing_writes.h>
#include <sqlite_access_test/raw_connection.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

// The helpers are static and keep no state of their own: what they share is the file at
// ADatabaseManager::databasePath(), so managers made in one test all work on the same tables.
class StoreTest : public StoreFolderTest
{
protected:

    // Creates a manager and waits for its open to finish. The readiness check is an EXPECT, so a
    // manager that is not ready is reported but still returned, and the test goes on.
    template<typename Manager>
    static std::unique_ptr<Manager> ready()
    {
        auto manager = std::make_unique<Manager>();
        await(manager->initDataBase());
        EXPECT_TRUE(manager->dbIsReady());
        return manager;
    }

    /// The store's own connection, for looking at and tampering with the file.
    static SqliteDatabase shared()
    {
        // The version is the 1 that the managers pass to their base class.
        // ManagersDoNothingUntilReady relies on this being the connection on which the managers
        // queue their own work.
        return await(openDatabase(ADatabaseManager::databasePath(), 1));
    }

    // The table name is concatenated because SQL placeholders stand for values and not for
    // identifiers, so pass plain table names. A count gives one row even for an empty table, which
    // makes first() valid; a missing table fails the query instead.
    static qint64 rowCount(const QString &table)
    {
        return await(shared().rawQuery(u"SELECT count(*) AS n FROM "_s + table))
            .first()
            .value(u"n"_s)
            .toLongLong();
    }

    static QStringList columnsOf(const QString &table)
    {
        QStringList names;
        for (const SqliteRow &row :
            await(shared().rawQuery(u"SELECT name FROM pragma_table_info(?)"_s, {table})))
            names.append(row.value(u"name"_s).toString());
        return names;
    }

    /// Runs the event loop until `condition` holds, for work the store starts without waiting.
    static bool waitUntil(const std::function<bool()> &condition)
    {
        // The wait is bounded to five seconds and callers assert the result, so a repair that does
        // not finish fails the test rather than hanging it.
        return testing_support::waitUntil(condition, std::chrono::seconds(5));
    }
};

// Holds a factory instead of a manager, so that each manager is built inside the loop that checks
// it and its base type is enough for the comparison.
struct CreateCase
{
    std::function<std::unique_ptr<ADatabaseManager>()> make;
    QString statement;
};

// Compares the SQL character by character, spacing included. Under IF NOT EXISTS an existing store
// keeps the table it has, so changing a statement here does not alter older files; a new column
// also needs an entry in addedColumns(), as the fingerprint has.
TEST_F(StoreTest, CreateStatementsAreExact)
{
    const std::vector<CreateCase> cases {
        {[] { return std::make_unique<ImportedFilesManager>(); },
            u"CREATE TABLE IF NOT EXISTS importedFiles (id INTEGER PRIMARY KEY ,fileName TEXT ,sourceNumber TEXT ,fileType TEXT ,state TEXT ,path TEXT ,importedAt TEXT ,updatedAt TEXT)"_s},
        {[] { return std::make_unique<MappingSourcesManager>(); },
            u"CREATE TABLE IF NOT EXISTS mappingSources (id INTEGER PRIMARY KEY ,number TEXT ,name TEXT ,fileType TEXT ,filePath TEXT ,state TEXT )"_s},
        {[] { return std::make_unique<EntityFieldMapsManager>(); },
            u"CREATE TABLE IF NOT EXISTS entityFieldMaps(id INTEGER PRIMARY KEY ,entityType TEXT ,columnName TEXT ,sourceNumber TEXT ,fieldName TEXT)"_s},
        {[] { return std::make_unique<EntityValueMapsManager>(); },
            u"CREATE TABLE IF NOT EXISTS entityValueMaps (id INTEGER PRIMARY KEY ,entityType TEXT ,rawValue TEXT ,sourceNumber TEXT ,fieldName TEXT ,state TEXT ,entityId TEXT)"_s},
        {[] { return std::make_unique<MappingProgressManager>(); },
            u"CREATE TABLE IF NOT EXISTS mappingProgresses (id INTEGER PRIMARY KEY ,entityId TEXT ,sourceNumber TEXT ,state TEXT ,externalId TEXT ,importedAt TEXT ,updatedAt TEXT ,fingerprint TEXT)"_s},
    };
    for (const CreateCase &c : cases) {
        const auto manager = c.make();
        EXPECT_EQ(manager->createTableQuery(), c.statement);
        EXPECT_EQ(manager->version(), 1);
        // Constructing a manager does not open the store: it becomes ready through initDataBase(),
        // which is not called here.
        EXPECT_FALSE(manager->dbIsReady());
    }
}

TEST_F(StoreTest, FreshFileGetsAllFiveTables)
{
    ImportedFilesManager files;
    MappingSourcesManager sources;
    EntityFieldMapsManager fields;
    EntityValueMapsManager values;
    MappingProgressManager progress;
    // Started together: the later opens join the first while it is still running.
    auto a = files.initDataBase();
    auto b = sources.initDataBase();
    auto c = fields.initDataBase();
    auto d = values.initDataBase();
    auto e = progress.initDataBase();
    // Tasks can be moved but not copied, so the loop goes over their addresses and moves each one
    // into await().
    for (auto *task : {&a, &b, &c, &d, &e})
        await(std::move(*task));

    QStringList tables;
    // Sorting by name makes the result independent of which manager created its table first, and
    // comparing the whole list also shows that no extra table appears.
    for (const SqliteRow &row : await(shared().rawQuery(
             u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s)))
        tables.append(row.value(u"name"_s).toString());
    EXPECT_EQ(tables,
        QStringList({u"entityFieldMaps"_s, u"entityValueMaps"_s, u"importedFiles"_s,
            u"mappingProgresses"_s, u"mappingSources"_s}));
    for (const ADatabaseManager *manager : std::initializer_list<const ADatabaseManager *> {
             &files, &sources, &fields, &values, &progress})
        EXPECT_TRUE(manager->dbIsReady());
    EXPECT_EQ(await(shared().rawQuery(u"PRAGMA user_version"_s)).first().value(u"user_version"_s),
        QVariant(qint64(1)));
    EXPECT_EQ(ADatabaseManager::databasePath(),
        QDir::toNativeSeparators(tempPath(u"databases/excel_mapper.db"_s)));
}

// A field map is keyed by entity type, field name and source number, not by id or column name. The
// second write therefore finds the row of the first and changes its column from "Date" to "Shipped
// on" while the first id stays.
TEST_F(StoreTest, PersistOfAFieldOverwritesItsColumnAndKeepsTheId)
{
    const auto manager = ready<EntityFieldMapsManager>();
    const auto first
        = EntityFieldMap::createNew(u"Date"_s, EntityTypes::transaction, u"date"_s, u"1"_s);
    await(manager->persist(first));
    await(manager->persist(
        EntityFieldMap::createNew(u"Shipped on"_s, EntityTypes::transaction, u"date"_s, u"1"_s)));
    // Another entity type or source is another field.
    await(manager->persist(
        EntityFieldMap::createNew(u"Date"_s, EntityTypes::itemContents, u"date"_s, u"1"_s)));
    await(manager->persist(
        EntityFieldMap::createNew(u"Date"_s, EntityTypes::transaction, u"date"_s, u"2"_s)));

    const QList<EntityFieldMap> stored
        = await(manager->fetchByField(EntityTypes::transaction, u"date"_s, u"1"_s));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().id(), first.id());
    EXPECT_EQ(stored.first().columnName(), u"Shipped on"_s);
    // Four writes hit three keys, so the table has three rows. Source "1" owns two of them, the
    // transaction field and the itemContents field; the third belongs to source "2".
    EXPECT_EQ(await(manager->entityFieldMaps(u"1"_s)).size(), 2);
    EXPECT_EQ(rowCount(u"entityFieldMaps"_s), 3);
}

// The key is file type plus number. The renamed source lands on its own row, while the ".csv"
// source with the same number 7 gets another, so three writes leave two sources. The unchanged
// file path shows that the ".csv" write did not touch the ".xlsx" row.
TEST_F(StoreTest, PersistOfASourceUpdatesTheRowOfItsTypeAndNumber)
{
    const auto manager = ready<MappingSourcesManager>();
    const auto source
        = MappingSource::createNew(u".xlsx"_s, u"Book.xlsx"_s, u"7"_s, u"/in/Book.xlsx"_s);
    await(manager->persist(source));
    await(manager->persist(
        MappingSource::withChanges(source, u"Orders"_s, MappingSourceStates::mapped)));
    await(manager->persist(
        MappingSource::createNew(u".csv"_s, u"Book.csv"_s, u"7"_s, u"/in/Book.csv"_s)));

    const QList<MappingSource> stored = await(manager->fetchUnique(source));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().id(), source.id());
    EXPECT_EQ(stored.first().name(), u"Orders"_s);
    EXPECT_EQ(stored.first().state(), MappingSourceStates::mapped);
    EXPECT_EQ(stored.first().filePath(), u"/in/Book.xlsx"_s);
    EXPECT_EQ(await(manager->sources()).size(), 2);
}

TEST_F(StoreTest, PersistByIdUpdatesFilesValuesAndProgress)
{
    const auto files = ready<ImportedFilesManager>();
    const auto file = ImportedFile::fromXFile(XFile {u"/in/Book.xlsx"_s});
    await(files->persist(file));
    // withChanges() keeps the file's id, so this write updates the row above instead of adding a
    // second one.
    await(files->persist(ImportedFile::withChanges(file, u"7"_s)));
    const QList<ImportedFile> storedFiles = await(files->importedFiles());
    ASSERT_EQ(storedFiles.size(), 1);
    EXPECT_EQ(storedFiles.first().sourceNumber(), u"7"_s);

    const auto values = ready<EntityValueMapsManager>();
    const auto value = EntityValueMap::createNew(u"L1"_s, EntityTypes::transaction, u"location"_s,
        u"Berlin"_s, u"7"_s, ValueMapStates::selected);
    // Value maps are matched by what they map and not by id: the record written next is newly
    // created, yet the row keeps the id of this one while its entity and state change.
    await(values->persist(value));
    await(values->persist(EntityValueMap::createNew(u"L2"_s, EntityTypes::transaction,
        u"location"_s, u"Berlin"_s, u"7"_s, ValueMapStates::prefilled)));
    const QList<EntityValueMap> storedValues = await(values->fetchUnique(value));
    ASSERT_EQ(storedValues.size(), 1);
    EXPECT_EQ(storedValues.first().id(), value.id());
    EXPECT_EQ(storedValues.first().entityId(), u"L2"_s);
    EXPECT_EQ(storedValues.first().state(), ValueMapStates::prefilled);

    const auto progress = ready<MappingProgressManager>();
    const auto group = MappingProgress::createNew(u"G1"_s, u"7"_s);
    await(progress->persist(group));
    // The changed copy has the id of the group, which is the key for progress rows, so state and
    // entity change in place.
    await(progress->persist(
        MappingProgress::withChanges(group, MappingProgressStates::uploaded, u"S1"_s)));
    const QList<MappingProgress> storedGroups = await(progress->fetchUnique(group));
    ASSERT_EQ(storedGroups.size(), 1);
    EXPECT_EQ(storedGroups.first().state(), MappingProgressStates::uploaded);
    EXPECT_EQ(storedGroups.first().entityId(), u"S1"_s);
}

// Writes 52 maps over one stored row. Fifty towns are new, "Berlin" matches the row stored
// beforehand, and the second "Town 0" matches the one written earlier in the same list, so 1 + 50
// = 51 rows remain. Each matched row keeps its first id and takes the later entity.
TEST_F(StoreTest, PersistManyStoresNewMapsAndUpdatesExistingKeysInPlace)
{
    const auto values = ready<EntityValueMapsManager>();
    const auto berlin = EntityValueMap::createNew(u"L1"_s, EntityTypes::transaction, u"location"_s,
        u"Berlin"_s, u"7"_s, ValueMapStates::selected);
    await(values->persist(berlin));

    QList<EntityValueMap> maps;
    for (int i = 0; i < 50; ++i)
        maps.append(
            EntityValueMap::createNew(u"L"_s + QString::number(100 + i), EntityTypes::transaction,
                u"location"_s, u"Town "_s + QString::number(i), u"7"_s, ValueMapStates::prefilled));
    maps.append(EntityValueMap::createNew(u"L2"_s, EntityTypes::transaction, u"location"_s,
        u"Berlin"_s, u"7"_s, ValueMapStates::prefilled));
    // Twice the same key in one list: the second write finds the first one's row.
    maps.append(EntityValueMap::createNew(u"L3"_s, EntityTypes::transaction, u"location"_s,
        u"Town 0"_s, u"7"_s, ValueMapStates::prefilled));
    await(values->persistMany(maps));

    EXPECT_EQ(rowCount(u"entityValueMaps"_s), 51);
    const QList<EntityValueMap> stored = await(values->fetchUnique(berlin));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().id(), berlin.id());
    EXPECT_EQ(stored.first().entityId(), u"L2"_s);
    EXPECT_EQ(stored.first().state(), ValueMapStates::prefilled);
    // maps.first() is the first "Town 0"; its id survives although the entity is the "L3" of the
    // last map in the list.
    const QList<EntityValueMap> town = await(values->fetchUnique(maps.first()));
    ASSERT_EQ(town.size(), 1);
    EXPECT_EQ(town.first().id(), maps.first().id());
    EXPECT_EQ(town.first().entityId(), u"L3"_s);
}

// Persisting means looking for the key and then writing. If overlapping calls could interleave
// between those steps, each would find no row and add its own. The surviving row must have the id
// of the first call and the name of the last, which shows that the calls take effect in the order
// they were started, even across two managers.
TEST_F(StoreTest, OverlappingPersistsOfOneKeyLeaveOneRow)
{
    const auto first = ready<MappingSourcesManager>();
    const auto second = ready<MappingSourcesManager>();
    const auto a = MappingSource::createNew(u".xlsx"_s, u"a"_s, u"7"_s, u"/a.xlsx"_s);
    // None is awaited before the next starts, on two managers of one table.
    auto p1 = first->persist(a);
    auto p2 = second->persist(MappingSource::createNew(u".xlsx"_s, u"b"_s, u"7"_s, u"/a.xlsx"_s));
    auto p3 = first->persist(MappingSource::createNew(u".xlsx"_s, u"c"_s, u"7"_s, u"/a.xlsx"_s));
    await(std::move(p1));
    await(std::move(p2));
    await(std::move(p3));
    const QList<MappingSource> sources = await(first->sources());
    ASSERT_EQ(sources.size(), 1);
    EXPECT_EQ(sources.first().id(), a.id());
    EXPECT_EQ(sources.first().name(), u"c"_s);

    const auto fields = ready<EntityFieldMapsManager>();
    // The same overlap on a single manager, with a key of three parts instead of two.
    auto f1 = fields->persist(
        EntityFieldMap::createNew(u"A"_s, EntityTypes::transaction, u"date"_s, u"7"_s));
    auto f2 = fields->persist(
        EntityFieldMap::createNew(u"B"_s, EntityTypes::transaction, u"date"_s, u"7"_s));
    await(std::move(f1));
    await(std::move(f2));
    EXPECT_EQ(rowCount(u"entityFieldMaps"_s), 1);
}

// insert() does not look for a key as persist() does. A clash on the id replaces the stored row as
// a whole instead of failing, so one row with the second state and entity is left.
TEST_F(StoreTest, InsertReplacesTheRowWithTheSameId)
{
    const auto manager = ready<MappingProgressManager>();
    const auto group = MappingProgress::createNew(u"G1"_s, u"7"_s);
    await(manager->insert(group));
    await(manager->insert(
        MappingProgress::withChanges(group, MappingProgressStates::ignored, u"S9"_s)));
    const QList<MappingProgress> stored = await(manager->fetchUnique(group));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().state(), MappingProgressStates::ignored);
    EXPECT_EQ(stored.first().entityId(), u"S9"_s);
}

// A write into a table that has gone fails and names the record that was lost, but the manager
// also brings the table back, so the next write of the same kind succeeds without reopening. The
// table is dropped again in each round, which is why exactly one map is found at the end of it.
TEST_F(StoreTest, InsertIntoADroppedTableFailsAndTheNextSucceeds)
{
    const auto manager = ready<EntityValueMapsManager>();
    const auto lost = EntityValueMap::createNew(u"L1"_s, EntityTypes::transaction, u"location"_s,
        u"Berlin"_s, u"7"_s, ValueMapStates::selected);
    // All three ways of writing must report this same text, so a caller can tell which record was
    // lost whether it used insert(), persist() or persistMany().
    const QString expected
        = u"Failed to insert: id: "_s + QString::number(lost.id()) + u", L1 -> Berlin,."_s;

    using Write = std::function<QCoro::Task<>(EntityValueMapsManager &, const EntityValueMap &)>;
    const std::vector<Write> writes {
        [](EntityValueMapsManager &m, const EntityValueMap &v) { return m.insert(v); },
        [](EntityValueMapsManager &m, const EntityValueMap &v) { return m.persist(v); },
        [](EntityValueMapsManager &m, const EntityValueMap &v) { return m.persistMany({v}); },
    };
    for (const Write &write : writes) {
        await(shared().execute(u"DROP TABLE entityValueMaps"_s));
        try {
            await(write(*manager, lost));
            ADD_FAILURE() << "the write into a dropped table succeeded";
        } catch (const LocalStoreException &e) {
            EXPECT_EQ(e.message(), expected);
            EXPECT_EQ(e.toString(), u"Exception: "_s + expected);
        }
        const auto next = EntityValueMap::createNew(u"L2"_s, EntityTypes::transaction,
            u"location"_s, u"Hamburg"_s, u"7"_s, ValueMapStates::selected);
        // The lost record is not retried: the list read below contains this one alone.
        await(write(*manager, next));
        const QList<EntityValueMap> stored
            = await(manager->valueMaps(EntityTypes::transaction, u"location"_s, u"7"_s));
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored.first().id(), next.id());
    }
}

// A store written before validated groups kept what they built: its progress table lacks the
// fingerprint. It gains the column when the store opens, and its rows stay and keep working.
TEST_F(StoreTest, AnOlderProgressTableGainsTheFingerprintAndKeepsItsRows)
{
    {
        // The old table has to exist before a manager opens the file. CREATE TABLE IF NOT EXISTS
        // then leaves it as it is, and the column can come from addedColumns() alone.
        const SqliteDatabase db = shared();
        await(db.execute(u"CREATE TABLE mappingProgresses (id INTEGER PRIMARY KEY ,entityId TEXT "
                         ",sourceNumber TEXT ,state TEXT ,externalId TEXT ,importedAt TEXT "
                         ",updatedAt TEXT)"_s));
        await(db.execute(u"INSERT INTO mappingProgresses VALUES (5, 'S1', '7', 'uploaded', "
                         "'G1', '2024-05-06 13:45:12.123', '2024-05-06 13:45:12.123')"_s));
    }
    const auto manager = ready<MappingProgressManager>();
    EXPECT_TRUE(columnsOf(u"mappingProgresses"_s).contains(u"fingerprint"_s));

    QList<MappingProgress> stored = await(manager->matchToMappedEntity(u"G1"_s, u"7"_s));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().state(), MappingProgressStates::uploaded);
    EXPECT_EQ(stored.first().entityId(), u"S1"_s);
    // The column is added without a default, so the old row holds NULL there. That has to read as
    // empty text and not fail the row.
    EXPECT_EQ(stored.first().fingerprint(), QString());

    // The nullopt leaves the entity id alone, so "S1" must still be there after the fingerprint is
    // written. The row keeps id 5, because progress is persisted by id.
    await(manager->persist(MappingProgress::withChanges(
        stored.first(), MappingProgressStates::uploaded, std::nullopt, u"1:abc"_s)));
    stored = await(manager->matchToMappedEntity(u"G1"_s, u"7"_s));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().id(), 5);
    EXPECT_EQ(stored.first().entityId(), u"S1"_s);
    EXPECT_EQ(stored.first().fingerprint(), u"1:abc"_s);

    // A second opening finds the column there and changes nothing.
    const auto again = ready<MappingProgressManager>();
    EXPECT_EQ(await(again->matchToMappedEntity(u"G1"_s, u"7"_s)).first().fingerprint(), u"1:abc"_s);
}

// An update that meets a table with the wrong columns does not throw. The table is rebuilt from
// createTableQuery() with nothing carried over, so neither the old row 'x' nor the source being
// written is in it afterwards.
TEST_F(StoreTest, UpdateOfATableWithOtherColumnsRebuildsItEmpty)
{
    const auto manager = ready<MappingSourcesManager>();
    const SqliteDatabase db = shared();
    await(db.execute(u"DROP TABLE mappingSources"_s));
    await(db.execute(u"CREATE TABLE mappingSources (id INTEGER PRIMARY KEY, other TEXT)"_s));
    await(db.execute(u"INSERT INTO mappingSources (id, other) VALUES (1, 'x')"_s));

    EXPECT_NO_THROW(
        await(manager->update(1, MappingSource::createNew(u".xlsx"_s, u"a"_s, u"7"_s, u"/a"_s))));
    // The rebuild is not waited for by update(), so the manager may still be unready when the call
    // returns; checking the columns at once could see the old or a missing table.
    ASSERT_TRUE(waitUntil([&] { return manager->dbIsReady(); }));
    EXPECT_EQ(columnsOf(u"mappingSources"_s),
        QStringList({u"id"_s, u"number"_s, u"name"_s, u"fileType"_s, u"filePath"_s, u"state"_s}));
    EXPECT_EQ(rowCount(u"mappingSources"_s), 0);
}

/// The reason a store operation failed with, or "" when it did not fail so.
QString reasonOfFailure(const std::function<void()> &action)
{
    try {
        action();
    } catch (const LocalStoreException &e) {
        // An empty reason gets a text of its own, because "" tells the caller that nothing was
        // thrown. Exceptions of other types pass through and fail the test.
        return e.reason().isEmpty() ? u"(no reason)"_s : e.reason();
    }
    return {};
}

// A faulty condition is the caller's mistake and says nothing against the table, so it must not
// lead to a rebuild, which would lose the stored file.
TEST_F(StoreTest, AFailedReadFailsAndChangesNothing)
{
    const auto manager = ready<ImportedFilesManager>();
    const auto file = ImportedFile::fromXFile(XFile {u"/in/Book.xlsx"_s});
    await(manager->persist(file));

    // The conditions are a syntax error, a second statement after the first, and an unknown
    // column. If the text after the semicolon were run, the table would be gone and the final
    // count of one file would not hold.
    for (const QString &where :
        {u"sourceNumber = = ?"_s, u"id = ?; DROP TABLE importedFiles"_s, u"nope = ?"_s}) {
        EXPECT_FALSE(
            reasonOfFailure([&] { (void)await(manager->fetchWhere(where, {1})); }).isEmpty())
            << where.toStdString();
    }
    EXPECT_TRUE(manager->dbIsReady());
    EXPECT_EQ(await(manager->importedFiles()).size(), 1);
}

TEST_F(StoreTest, FetchAllRebuildsOnlyAMissingTable)
{
    const auto manager = ready<MappingSourcesManager>();
    await(manager->persist(MappingSource::createNew(u".xlsx"_s, u"a"_s, u"1"_s, u"/a"_s)));
    await(manager->persist(MappingSource::createNew(u".xlsx"_s, u"b"_s, u"2"_s, u"/b"_s)));

    // Every read of the table now fails with "integer overflow": a failure that says nothing
    // about the table being wrong, so it is neither repaired nor read as no sources.
    await(shared().execute(u"ALTER TABLE mappingSources ADD COLUMN checked GENERATED ALWAYS AS "
                           "(abs(-9223372036854775807 - 1)) VIRTUAL"_s));
    // The smallest 64-bit integer has no positive counterpart, so abs() raises the overflow
    // whenever the virtual column is computed for a row.
    EXPECT_TRUE(
        reasonOfFailure([&] { (void)await(manager->fetchAll()); }).contains(u"integer overflow"_s));
    EXPECT_TRUE(manager->dbIsReady());
    // Counting rows does not compute the virtual column, so this query still works and shows that
    // both sources are intact.
    EXPECT_EQ(rowCount(u"mappingSources"_s), 2);

    await(shared().execute(u"DROP TABLE mappingSources"_s));
    // A missing table, in contrast, reads as no sources and sets off a rebuild that fetchAll()
    // does not wait for.
    EXPECT_TRUE(await(manager->fetchAll()).isEmpty());
    ASSERT_TRUE(waitUntil([&] { return manager->dbIsReady(); }));
    EXPECT_EQ(rowCount(u"mappingSources"_s), 0);
}

// A file that cannot be opened gives the same empty result as an empty file, so compare only
// contents of a file known to exist.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(StoreTest, ADamagedStoreIsReportedWithItsPathAndNeverWritten)
{
    const QString path = ADatabaseManager::databasePath();
    // One stretch of the file to overwrite. With pages of 4096 bytes, SQLite's default, offset
    // 8192 skips two pages and hits the third: the file header stays valid, and the damage lies
    // further in. The "garbage" case destroys the header itself.
    struct Damage
    {
        const char *name;
        qint64 offset;
        qint64 size;
    };
    // Garbage from the first byte on, and one page of the stored files overwritten.
    for (const Damage &damage : {Damage {"garbage", 0, 16384}, Damage {"page", 8192, 4096}}) {
        // Each round begins with a new, healthy store, so the second kind of damage is not mixed
        // with the first.
        QFile::remove(path);
        {
            // The scope ends the manager's life before the file is overwritten from outside. Two
            // hundred rows make the file long enough for the overwritten page to lie inside it.
            const auto files = ready<ImportedFilesManager>();
            QList<ImportedFile> many;
            for (int i = 0; i < 200; ++i)
                many.append(ImportedFile::fromXFile(XFile {u"/in/Book%1.xlsx"_s.arg(i)}));
            for (const ImportedFile &file : many)
                await(files->insert(file));
        }
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(damage.offset));
            file.write(QByteArray(damage.size, '\x5a'));
        }
        // Taken after the damage and before the next open, so the comparison at the end covers the
        // open, the read and the write together.
        const QByteArray before = contentsOf(path);

        ImportedFilesManager files;
        EXPECT_ANY_THROW(await(files.initDataBase())) << damage.name;
        EXPECT_TRUE(files.openFailure().contains(u"is damaged"_s)) << damage.name;
        EXPECT_TRUE(files.openFailure().contains(path)) << damage.name;
        // Read as a failure, never as "no files", and nothing is written into it.
        EXPECT_TRUE(
            reasonOfFailure([&] { (void)await(files.importedFiles()); }).contains(u"is damaged"_s))
            << damage.name;
        EXPECT_TRUE(reasonOfFailure([&] {
            await(files.persist(ImportedFile::fromXFile(XFile {u"/in/New.xlsx"_s})));
        }).contains(u"is damaged"_s))
            << damage.name;
        EXPECT_EQ(contentsOf(path), before) << damage.name;
    }
}

TEST_F(StoreTest, AFullDiskIsToldAsTheDiskBeingFullAndTheWriteWorksOnceThereIsRoom)
{
    const QString path = ADatabaseManager::databasePath();
    // The shortage lasts as long as a DiskFull object lives, so each inner scope encloses exactly
    // the operations that are meant to fail. The hook is installed before the first open in this
    // test.
    sqlite_access_test::DiskFull::install();
    {
        // A new store on a full disk fails its open.
        sqlite_access_test::DiskFull full;
        ImportedFilesManager files;
        EXPECT_ANY_THROW(await(files.initDataBase()));
        EXPECT_TRUE(files.openFailure().startsWith(
            u"The disk holding the local store "_s + path + u" is full."_s))
            << files.openFailure().toStdString();
    }
    // Clears away whatever the failed open left behind, so that the second half starts with a new
    // file.
    QFile::remove(path);
    const auto files = ready<ImportedFilesManager>();
    const ImportedFile first = ImportedFile::fromXFile(XFile {u"/in/A.xlsx"_s});
    {
        sqlite_access_test::DiskFull full;
        const QString reason = reasonOfFailure([&] { await(files->persist(first)); });
        EXPECT_TRUE(reason.contains(u"is full. Free some space and try again."_s))
            << reason.toStdString();
        // The engine's own phrase must not reach the user; the reason is worded by the manager.
        EXPECT_FALSE(reason.contains(u"database or disk is full"_s)) << reason.toStdString();
    }
    // The same manager and the same record are used again: once there is room, no reopening is
    // needed, and the failed attempt has left no second row.
    await(files->persist(first));
    EXPECT_EQ(await(files->importedFiles()).size(), 1);
}

TEST_F(StoreTest, EachFailureOfTheFileIsToldInPlainWords)
{
    // A SQLite result code, the operating system's error code that came with it (0 where there is
    // none) and a piece of text that the reason must contain.
    struct Case
    {
        int code;
        int systemError;
        const char *words;
    };
    // A full disk often shows as a disk I/O error, the -shm file failing to grow; the system's
    // code says why (Windows' own codes there, errno elsewhere).
#ifdef Q_OS_WIN
    const int noSpace = ERROR_DISK_FULL;
    // Windows has two codes for a full disk, and both must be recognised; elsewhere the two
    // constants are the same.
    const int noSpaceLeft = ERROR_HANDLE_DISK_FULL;
#else
    const int noSpace = ENOSPC;
    const int noSpaceLeft = ENOSPC;
#endif
    // Two cases can share the I/O error family and still need different words: a failed write with
    // the no-space code is told as a full disk, while a failed read with EIO is told as a file
    // that could not be read or written.
    const Case cases[] = {
        {SQLITE_IOERR_SHMSIZE, noSpace, " is full. Free some space and try again."},
        {SQLITE_IOERR_WRITE, noSpaceLeft, " is full."},
        {SQLITE_FULL, 0, " is full."},
        {SQLITE_IOERR_READ, EIO, " could not be read or written."},
        {SQLITE_READONLY, 0, " cannot be written"},
        {SQLITE_CANTOPEN, EACCES, " cannot be opened."},
        {SQLITE_NOTADB, 0, " is damaged"},
        {SQLITE_BUSY, 0, " is locked by another program"},
    };
    for (const Case &c : cases) {
        // The message passed in is a marker: its absence from the reason shows that the engine's
        // text is replaced and not appended. No database is opened here, since failureReason() is
        // static and works from the codes.
        const QString reason = ADatabaseManager::failureReason(
            SqliteException(u"engine words"_s, c.code, c.systemError));
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.words))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(ADatabaseManager::databasePath())) << reason.toStdString();
        EXPECT_FALSE(reason.contains(u"engine words"_s)) << reason.toStdString();
    }
}

TEST_F(StoreTest, AStoreLockedAtTheStartIsOpenedByTheNextOperationOnceFree)
{
    {
        const auto sources = ready<MappingSourcesManager>();
        await(sources->persist(MappingSource::createNew(u".xlsx"_s, u"a"_s, u"1"_s, u"/a"_s)));
    }
    auto other = std::make_unique<sqlite_access_test::RawConnection>(ADatabaseManager::databasePath());
    // The exclusive locking mode keeps the lock until the connection closes and shuts out readers
    // too; in WAL mode, BEGIN EXCLUSIVE alone would still let others read. The update sets each
    // name to itself, so the data checked later is unchanged.
    ASSERT_TRUE(other->exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                            "UPDATE mappingSources SET name = name"));

    // Past the busy timeout the open fails with the reason.
    MappingSourcesManager sources;
    EXPECT_ANY_THROW(await(sources.initDataBase()));
    EXPECT_TRUE(sources.openFailure().contains(u"locked by another program"_s))
        << sources.openFailure().toStdString();

    // Closing the connection rolls back its open transaction and releases the lock.
    other.reset();
    // There is no second initDataBase(): after a failed open, the next operation tries again by
    // itself. Success also clears the stored failure text.
    const QList<MappingSource> stored = await(sources.sources());
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().name(), u"a"_s);
    EXPECT_TRUE(sources.dbIsReady());
    EXPECT_TRUE(sources.openFailure().isEmpty());
}

TEST_F(StoreTest, ManagersDoNothingUntilReady)
{
    const auto initialised = ready<MappingSourcesManager>();
    const auto source = MappingSource::createNew(u".xlsx"_s, u"a"_s, u"1"_s, u"/a"_s);
    await(initialised->persist(source));

    // This manager has not been asked to open, which differs from one whose open failed: its
    // operations do not open the store by themselves. Reads give empty results, tableExists()
    // gives false, and writes and rebuildTable() return without an error.
    MappingSourcesManager early;
    const auto other = MappingSource::createNew(u".xlsx"_s, u"b"_s, u"2"_s, u"/b"_s);
    await(early.persist(other));
    await(early.insert(other));
    await(early.update(source.id(), other));
    await(early.deleteRow(source.id()));
    EXPECT_TRUE(await(early.sources()).isEmpty());
    EXPECT_TRUE(await(early.fetchWhere(u"number = ?"_s, {u"1"_s})).isEmpty());
    EXPECT_FALSE(await(early.tableExists()));
    await(early.rebuildTable());
    EXPECT_FALSE(early.dbIsReady());

    // While a rebuild runs, reads are empty and writes dropped. A long query queued first on the
    // same connection keeps the rebuild from finishing before the checks below.
    auto busy = shared().rawQuery(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                  "WHERE x < 1000000) SELECT count(*) FROM c"_s);
    // The task runs as soon as it is created, up to its first wait. That is why the manager is
    // already unready on the next line, before the rebuild is awaited.
    auto rebuilding = initialised->rebuildTable();
    EXPECT_FALSE(initialised->dbIsReady());
    EXPECT_TRUE(await(initialised->sources()).isEmpty());
    // This write is dropped and not queued for later. If it were kept, the source "b" would show
    // up in the list read after the rebuild.
    await(initialised->persist(other));
    await(std::move(busy));
    await(std::move(rebuilding));
    EXPECT_TRUE(initialised->dbIsReady());
    // Both sources are absent for different reasons: "a" was stored but went with the old table,
    // and "b" was not written at all.
    EXPECT_TRUE(await(initialised->sources()).isEmpty());
}

/// A table of its own whose first lookup index can never be made (it names no column).
class BadIndexTable final : public ADatabaseManager
{
public:
    BadIndexTable()
        : ADatabaseManager(u"indexedRows"_s, 1, nullptr)
    { }
    QString createTableQuery() const override
    {
        return u"CREATE TABLE IF NOT EXISTS indexedRows (id INTEGER PRIMARY KEY ,name TEXT)"_s;
    }
    QStringList indexQueries() const override
    {
        // The failing statement comes first on purpose: the second index can then exist only if
        // the manager carries on after a failure.
        return {u"CREATE INDEX IF NOT EXISTS indexedRows_gone ON indexedRows (gone)"_s,
            u"CREATE INDEX IF NOT EXISTS indexedRows_name ON indexedRows (name)"_s};
    }
};

/// Collects the warnings logged while it lives.
class Warnings
{
public:
    // The handler is set for the whole process, so the former one is kept and put back by the
    // destructor. Messages are not passed on to it in the meantime, and those below or above
    // warning level are discarded.
    Warnings() { _previous = qInstallMessageHandler(&Warnings::handle); }
    ~Warnings() { qInstallMessageHandler(_previous); }
    Q_DISABLE_COPY_MOVE(Warnings)
    [[nodiscard]] static qsizetype count(const QString &text)
    {
        return std::count_if(lines().cbegin(), lines().cend(),
            [&text](const QString &line) { return line.contains(text); });
    }

private:
    // Qt takes a plain function as handler, with no object attached, so the lines are kept in a
    // static list. It is not cleared between instances, which means that counts add up over the
    // life of the process.
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg)
            lines().append(message);
    }
    QtMessageHandler _previous = nullptr;
};

// An index only speeds up lookups, so failing to make one is logged and does not keep the table
// from being used. The failing statement runs three times, once each for the open, the direct
// rebuild and the rebuild started by a read, which gives the three warnings counted at the end.
TEST_F(StoreTest, AFailedIndexIsLoggedAndLeavesTheTableReady)
{
    Warnings warnings;
    BadIndexTable table;
    await(table.initDataBase());
    EXPECT_TRUE(table.dbIsReady());
    const SqliteValues row {{u"id"_s, qint64(1)}, {u"name"_s, u"a"_s}};
    // Without this row, the count of 0 after the rebuild would prove nothing.
    await(shared().insert(u"indexedRows"_s, row));

    // A rebuild asked for directly, and one started by a read of a table that has gone.
    await(table.rebuildTable());
    EXPECT_TRUE(table.dbIsReady());
    EXPECT_EQ(rowCount(u"indexedRows"_s), 0);
    await(shared().execute(u"DROP TABLE indexedRows"_s));
    EXPECT_TRUE(await(table.fetchAll()).isEmpty());
    // The order of the conditions matters: until the manager is ready the table may be missing,
    // and counting its rows would throw. The && skips the count in that case.
    ASSERT_TRUE(waitUntil([&] { return table.dbIsReady() && rowCount(u"indexedRows"_s) == 0; }));

    // The index after the failed one is still made, each time.
    const SqliteRows indexes = await(
        shared().rawQuery(u"SELECT name FROM sqlite_master WHERE type = 'index' AND name = ?"_s,
            {u"indexedRows_name"_s}));
    // Dropping a table drops its indexes too, so finding this one now means that it was made again
    // by the last rebuild.
    EXPECT_EQ(indexes.size(), 1);
    EXPECT_EQ(Warnings::count(u"creating an index failed"_s), 3);
}

// Names a required column of a table together with the fromResult() call that has to reject a row
// in which that column is null.
struct NullCase
{
    QString table;
    QString column;
    std::function<void(const SqliteRow &)> read;
};

// Opens all five managers up front, so every table exists whichever one storedRow() is asked to
// fill. The members keep the managers alive for the whole test.
class RowReadingTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        _files = ready<ImportedFilesManager>();
        _sources = ready<MappingSourcesManager>();
        _fields = ready<EntityFieldMapsManager>();
        _values = ready<EntityValueMapsManager>();
        _progress = ready<MappingProgressManager>();
    }

    /// Stores one row of `table` with every column set to a readable text, except the given ones.
    static SqliteRow storedRow(const QString &table, const QVariantMap &overrides)
    {
        const SqliteDatabase db = shared();
        const QString date = DateTime::local(2024, 5, 6, 13, 45, 12, 123).toString();
        SqliteValues values;
        for (const QString &column : columnsOf(table)) {
            // The id is left out of the insert, and SQLite assigns one to an INTEGER PRIMARY KEY
            // by itself.
            if (column == u"id"_s)
                continue;
            const bool isDate = column == u"importedAt"_s || column == u"updatedAt"_s;
            // Presence is tested with contains(), because an override may itself be a null value
            // and would otherwise look like a missing one. The date columns need a real date,
            // since "x" there would fail the read for the wrong reason.
            values.append({column,
                overrides.contains(column) ? overrides.value(column)
                                           : QVariant(isDate ? date : u"x"_s)});
        }
        // The table is emptied first, so the row returned at the end can only be the one just
        // inserted.
        await(db.execute(u"DELETE FROM "_s + table));
        await(db.insert(table, values));
        return await(db.query(table)).first();
    }

    std::unique_ptr<ImportedFilesManager> _files;
    std::unique_ptr<MappingSourcesManager> _sources;
    std::unique_ptr<EntityFieldMapsManager> _fields;
    std::unique_ptr<EntityValueMapsManager> _values;
    std::unique_ptr<MappingProgressManager> _progress;
};

TEST_F(RowReadingTest, NullInARequiredColumnOrABadDateFailsTheRead)
{
    // The readers are wrapped to a common signature so that one table of cases can hold them all.
    // The records are thrown away, as only the exception counts.
    const auto file = [](const SqliteRow &row) { (void)ImportedFile::fromResult(row); };
    const auto source = [](const SqliteRow &row) { (void)MappingSource::fromResult(row); };
    const auto field = [](const SqliteRow &row) { (void)EntityFieldMap::fromResult(row); };
    const auto value = [](const SqliteRow &row) { (void)EntityValueMap::fromResult(row); };
    const auto progress = [](const SqliteRow &row) { (void)MappingProgress::fromResult(row); };
    const std::vector<NullCase> cases {
        {u"importedFiles"_s, u"fileType"_s, file},
        {u"mappingSources"_s, u"fileType"_s, source},
        {u"entityFieldMaps"_s, u"entityType"_s, field},
        {u"entityFieldMaps"_s, u"columnName"_s, field},
        {u"entityFieldMaps"_s, u"sourceNumber"_s, field},
        {u"entityFieldMaps"_s, u"fieldName"_s, field},
        {u"entityValueMaps"_s, u"entityType"_s, value},
        {u"mappingProgresses"_s, u"externalId"_s, progress},
    };
    for (const NullCase &c : cases) {
        SCOPED_TRACE(QString(c.table + u'.' + c.column).toStdString());
        // All the other columns are readable, so the exception can be put down to the one that is
        // null.
        EXPECT_THROW(c.read(storedRow(c.table, {{c.column, QVariant()}})), RecordMappingException);
    }
    for (const QString &column : {u"importedAt"_s, u"updatedAt"_s}) {
        SCOPED_TRACE(column.toStdString());
        EXPECT_THROW(file(storedRow(u"importedFiles"_s, {{column, u"yesterday"_s}})),
            RecordMappingException);
        // An empty text is not NULL: it gets no fallback to the current time but is parsed as a
        // date, and that fails. The same goes for updatedAt, although its value is not kept.
        EXPECT_THROW(
            progress(storedRow(u"mappingProgresses"_s, {{column, u""_s}})), RecordMappingException);
    }

    // One bad row fails the whole list.
    await(shared().execute(u"DELETE FROM importedFiles"_s));
    await(_files->persist(ImportedFile::fromXFile(XFile {u"/in/Good.xlsx"_s})));
    // The columns not named here are NULL, among them the required fileType. The list is not
    // shortened to its readable rows; the good file beside this one is not returned either.
    await(shared().execute(u"INSERT INTO importedFiles (id, fileName) VALUES (1, 'bad')"_s));
    EXPECT_THROW(await(_files->importedFiles()), RecordMappingException);
}

TEST_F(RowReadingTest, NullsInOtherColumnsReadAsEmptyAndFallBack)
{
    const EntityValueMap value = EntityValueMap::fromResult(storedRow(u"entityValueMaps"_s,
        {{u"rawValue"_s, {}}, {u"entityId"_s, {}}, {u"sourceNumber"_s, {}}, {u"fieldName"_s, {}},
            {u"state"_s, {}}, {u"entityType"_s, u"Transaction"_s}}));
    EXPECT_EQ(value.rawValue(), u""_s);
    EXPECT_EQ(value.entityId(), u""_s);
    EXPECT_EQ(value.fieldName(), u""_s);
    EXPECT_EQ(value.state(), ValueMapStates::unset);
    // The stored name "Transaction" differs from the enum name in its capital letter. Names are
    // matched with case, so it counts as unknown and gives the placeholder.
    EXPECT_EQ(value.entityType(), EntityTypes::placeholder);

    const MappingSource source = MappingSource::fromResult(storedRow(u"mappingSources"_s,
        {{u"number"_s, {}}, {u"name"_s, {}}, {u"filePath"_s, {}}, {u"state"_s, u"used"_s}}));
    EXPECT_EQ(source.number(), u""_s);
    EXPECT_EQ(source.state(), MappingSourceStates::used);

    // Without importedAt the date is the time of reading; an absent updatedAt is accepted.
    const DateTime before = DateTime::now();
    const ImportedFile file = ImportedFile::fromResult(storedRow(
        u"importedFiles"_s, {{u"importedAt"_s, {}}, {u"updatedAt"_s, {}}, {u"state"_s, {}}}));
    // The clock moves on between the two calls, so the date can be checked only for being no
    // earlier than the moment noted before the read.
    EXPECT_FALSE(file.date().isBefore(before));
    // An unreadable state falls back to a value chosen per record type: a null gives added for a
    // file and unset for a value map, and the name "unknown" gives mapped for a progress row.
    EXPECT_EQ(file.state(), ImportedFileStates::added);
    const MappingProgress progress = MappingProgress::fromResult(
        storedRow(u"mappingProgresses"_s, {{u"updatedAt"_s, {}}, {u"state"_s, u"unknown"_s}}));
    EXPECT_EQ(progress.date(), DateTime::local(2024, 5, 6, 13, 45, 12, 123));
    EXPECT_EQ(progress.state(), MappingProgressStates::mapped);
}

// The fraction has six digits when there are microseconds and three when there are none: 123 ms
// and 456 µs are stored as ".123456", while 7 ms is stored as ".007". Both date columns receive
// the record's single date, and reading the text back must give an equal one.
TEST_F(RowReadingTest, DatesRoundTripWithMicroseconds)
{
    const DateTime withMicros = DateTime::local(2024, 5, 6, 13, 45, 12, 123, 456);
    const ImportedFile file(42, u"Book.xlsx"_s, u"/in/Book.xlsx"_s, u"new"_s, u".xlsx"_s,
        ImportedFileStates::added, withMicros);
    await(_files->persist(file));
    const SqliteRow row = await(shared().query(u"importedFiles"_s)).first();
    EXPECT_EQ(row.value(u"importedAt"_s), QVariant(u"2024-05-06 13:45:12.123456"_s));
    EXPECT_EQ(row.value(u"updatedAt"_s), QVariant(u"2024-05-06 13:45:12.123456"_s));
    EXPECT_EQ(await(_files->importedFiles()).first().date(), withMicros);

    const DateTime withMillis = DateTime::local(2024, 12, 31, 23, 59, 59, 7);
    const MappingProgress group(
        43, u""_s, u"G1"_s, u"7"_s, MappingProgressStates::mapped, withMillis);
    await(_progress->persist(group));
    const SqliteRow groupRow = await(shared().query(u"mappingProgresses"_s)).first();
    EXPECT_EQ(groupRow.value(u"importedAt"_s), QVariant(u"2024-12-31 23:59:59.007"_s));
    EXPECT_EQ(await(_progress->fetchUnique(group)).first().date(), withMillis);
}

// The records are chosen as decoys: for the queries by field and by group, one has two values
// exchanged, so that binding the arguments in the wrong order returns the wrong record instead of
// an empty list.
TEST_F(RowReadingTest, QueriesBindTheirArgumentsInOrder)
{
    const auto unassigned = ImportedFile::fromXFile(XFile {u"/in/New.xlsx"_s});
    await(_files->persist(unassigned));
    await(_files->persist(
        ImportedFile::withChanges(ImportedFile::fromXFile(XFile {u"/in/Old.xlsx"_s}), u"7"_s)));
    // The file "Old.xlsx" already belongs to source "7", so the filtered list contains just the
    // one without a source.
    const QList<ImportedFile> filtered = await(_files->filteredFiles());
    ASSERT_EQ(filtered.size(), 1);
    EXPECT_EQ(filtered.first().id(), unassigned.id());

    // Field name and source number are swapped in the second map: a swapped binding finds it.
    const auto date
        = EntityFieldMap::createNew(u"Date"_s, EntityTypes::transaction, u"date"_s, u"2"_s);
    await(_fields->persist(date));
    await(_fields->persist(
        EntityFieldMap::createNew(u"X"_s, EntityTypes::transaction, u"2"_s, u"date"_s)));
    await(_fields->persist(EntityFieldMap::createNew(
        u"Qty"_s, EntityTypes::itemContents, u"initialQuantity"_s, u"2"_s)));
    const QList<EntityFieldMap> byField
        = await(_fields->fetchByField(EntityTypes::transaction, u"date"_s, u"2"_s));
    ASSERT_EQ(byField.size(), 1);
    EXPECT_EQ(byField.first().id(), date.id());

    // Only transaction fields are removed this way.
    await(_fields->deleteEntityFieldMap(u"initialQuantity"_s, u"2"_s));
    // Source "2" owns two maps at this point, because the decoy has "date" as its source. The
    // initialQuantity map belongs to itemContents and therefore outlives the call above; the next
    // call removes the date map and leaves it alone.
    EXPECT_EQ(await(_fields->entityFieldMaps(u"2"_s)).size(), 2);
    await(_fields->deleteEntityFieldMap(u"date"_s, u"2"_s));
    const QList<EntityFieldMap> remaining = await(_fields->entityFieldMaps(u"2"_s));
    ASSERT_EQ(remaining.size(), 1);
    EXPECT_EQ(remaining.first().fieldName(), u"initialQuantity"_s);

    const auto berlin = EntityValueMap::createNew(u"L1"_s, EntityTypes::transaction, u"location"_s,
        u"Berlin"_s, u"7"_s, ValueMapStates::selected);
    await(_values->persist(berlin));
    // This one differs from the first in entity type alone, and the next has field name and source
    // exchanged. Finding one result shows that all three arguments are part of the condition.
    await(_values->persist(EntityValueMap::createNew(u"L1"_s, EntityTypes::itemContents,
        u"location"_s, u"Berlin"_s, u"7"_s, ValueMapStates::selected)));
    await(_values->persist(EntityValueMap::createNew(u"L1"_s, EntityTypes::transaction, u"7"_s,
        u"Berlin"_s, u"location"_s, ValueMapStates::selected)));
    const QList<EntityValueMap> locations
        = await(_values->valueMaps(EntityTypes::transaction, u"location"_s, u"7"_s));
    ASSERT_EQ(locations.size(), 1);
    EXPECT_EQ(locations.first().id(), berlin.id());

    const auto group = MappingProgress::createNew(u"G1"_s, u"7"_s);
    await(_progress->persist(group));
    await(_progress->persist(MappingProgress::createNew(u"7"_s, u"G1"_s)));
    await(_progress->persist(MappingProgress::createNew(u"G2"_s, u"7"_s)));
    // Three groups are stored: the one wanted, one with external id and source exchanged, and one
    // with another external id in the same source. The method takes the external id first, while
    // its SQL names the source first, so a slip would return the exchanged one.
    const QList<MappingProgress> matches = await(_progress->matchToMappedEntity(u"G1"_s, u"7"_s));
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches.first().id(), group.id());

    // No row has the entity "S1" yet, so this is the placeholder. Unlike that of MappingSource,
    // whose id is 0, it has an id larger than that of the group made before it.
    const MappingProgress none = await(_progress->getMappedEntity(u"S1"_s, u"7"_s));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.externalId(), u""_s);
    EXPECT_EQ(none.state(), MappingProgressStates::mapped);
    EXPECT_GT(none.id(), group.id());
    await(_progress->persist(
        MappingProgress::withChanges(group, MappingProgressStates::uploaded, u"S1"_s)));
    // Once the group has been given the entity "S1", the same lookup finds the stored row.
    EXPECT_EQ(await(_progress->getMappedEntity(u"S1"_s, u"7"_s)).id(), group.id());
}

} // namespace
