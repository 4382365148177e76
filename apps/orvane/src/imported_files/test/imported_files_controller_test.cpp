/*
 * Checks the files controller without any widgets, on a real store: how files are tied to sources,
 * how sources are numbered, what survives a failure, and which file is read after a tap. loaded()
 * gives a controller that is past its loading state, which it must be for a drop to count. A
 * second controller made on the same store plays a later visit, and so shows what was really
 * stored and not just held in memory. Sources a test needs are stored before the controller is
 * made.
 */
#include "../../../local_data/test/store_folder_test.h"

#include <imported_files/imported_files_controller.h>

#include <local_data/database_manager.h>
#include <local_data/imported_files_manager.h>
#include <local_data/mapping_sources_manager.h>
#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>
#include <sqlite_access/sqlite_database.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

class ImportedFilesTest : public StoreFolderTest
{
protected:

    /// A controller that has finished loading.
    static std::unique_ptr<ImportedFilesController> loaded()
    {
        // The constructor only starts the loading; qWaitFor runs the event loop in which it
        // finishes.
        auto controller = std::make_unique<ImportedFilesController>();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoading(); }));
        return controller;
    }

    // The type is given apart from the name and is not worked out from it. Call this before
    // loaded(), because a controller reads the sources when it loads.
    static void storeSource(const QString &number, const QString &name, const QString &type,
        MappingSourceStates state = MappingSourceStates::pending)
    {
        MappingSourcesManager manager;
        await(manager.initDataBase());
        await(manager.persist(MappingSource::withChanges(
            MappingSource::createNew(type, name, number, u"/data/"_s + name), {}, state)));
    }

    static void run(SqliteDatabase database, const QString &statement)
    {
        await(database.rawQuery(statement));
    }

    // Keeps the order of the files, so one comparison checks both how many there are and which
    // source each is tied to.
    static QStringList numbersOf(const QList<ImportedFile> &files)
    {
        QStringList numbers;
        for (const ImportedFile &file : files)
            numbers << file.sourceNumber();
        return numbers;
    }
};

// Joins each choice as "identifier:text", for example "1:a.xlsx", so a mismatch is readable in the
// test's output.
QStringList identifiersOf(const QList<DataValue> &values)
{
    QStringList identifiers;
    for (const DataValue &value : values)
        identifiers << value.identifier() + u':' + value.displayValue();
    return identifiers;
}

} // namespace

TEST_F(ImportedFilesTest, IgnoresADropBeforeTheStoreHasLoaded)
{
    ImportedFilesController controller;
    // Nothing has run the event loop since the constructor, so the store cannot have finished
    // loading and the drop below surely comes too early.
    ASSERT_TRUE(controller.isLoading());
    await(controller.acceptFiles({XFile {u"/data/early.xlsx"_s}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }));
    EXPECT_TRUE(controller.files().isEmpty());
    EXPECT_TRUE(controller.sources().isEmpty());
}

TEST_F(ImportedFilesTest, TheSameFileDroppedTwiceIsTwoFilesOfOneSourceAcrossVisits)
{
    const XFile dropped {u"/data/orders.xlsx"_s};
    {
        auto controller = loaded();
        // Within one call the second file must already find the source made for the first, or the
        // two would get 1 and 2.
        await(controller->acceptFiles({dropped, dropped}));
        await(controller->acceptFiles({dropped, XFile {u"/other/stock.xlsx"_s}}));
        EXPECT_FALSE(controller->isLoading());
        EXPECT_EQ(numbersOf(controller->files()), (QStringList {u"1"_s, u"1"_s, u"1"_s, u"2"_s}));
        ASSERT_EQ(controller->sources().size(), 2);
        const MappingSource &first = controller->sources().first();
        EXPECT_EQ(first.name(), u"orders.xlsx"_s);
        EXPECT_EQ(first.fileType(), u".xlsx"_s);
        EXPECT_EQ(first.state(), MappingSourceStates::pending);
    }
    // The first controller is gone, so the numbers below come from the store. The fifth file still
    // finds source 1 by its name.
    auto again = loaded();
    await(again->acceptFiles({dropped}));
    EXPECT_EQ(numbersOf(again->files()), (QStringList {u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(again->sources().size(), 2);
}

struct NumberCase
{
    const char *name;
    QStringList stored;
    QString expected;
};
class SourceNumbering : public ImportedFilesTest, public ::testing::WithParamInterface<NumberCase>
{
};

// The stored sources are .json files of other names, so the dropped fresh.xlsx matches none of
// them and has to take a new number.
TEST_P(SourceNumbering, ANewNameTakesOnePastTheHighestNumberOfAnyType)
{
    int i = 0;
    // The counter keeps the stored names apart: stored0.json, stored1.json and so on.
    for (const QString &number : GetParam().stored)
        storeSource(number, u"stored%1.json"_s.arg(i++), u".json"_s);
    auto controller = loaded();
    await(controller->acceptFiles({XFile {u"/data/fresh.xlsx"_s}}));
    EXPECT_EQ(numbersOf(controller->files()), QStringList {GetParam().expected});
    EXPECT_EQ(controller->getSource(controller->files().first()).name(), u"fresh.xlsx"_s);
}

// Numbers are kept as text but counted as numbers: "9" is followed by "10", and "1" with "3" by
// "4".
INSTANTIATE_TEST_SUITE_P(Stored, SourceNumbering,
    ::testing::Values(NumberCase {"none_stored", {}, u"1"_s},
        NumberCase {"two_stored", {u"1"_s, u"2"_s}, u"3"_s},
        // A gap: the count plus one would be "3", the number of a stored source.
        NumberCase {"gap", {u"1"_s, u"3"_s}, u"4"_s},
        NumberCase {"nine_stored", {u"9"_s}, u"10"_s}),
    qor_test::CaseName());

TEST_F(ImportedFilesTest, AFailedDropEndsLoadingSoTheNextDropIsStored)
{
    auto controller = loaded();
    // A second connection to the same file, used to change the store behind the controller's back.
    SqliteDatabase store = await(openDatabase(ADatabaseManager::databasePath(), 1));
    // The trigger aborts inserts into `importedFiles` alone, so the drop fails at storing the file
    // while the store itself stays open and readable.
    run(store,
        u"CREATE TRIGGER refuse BEFORE INSERT ON importedFiles "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    EXPECT_ANY_THROW(await(controller->acceptFiles({XFile {u"/data/a.xlsx"_s}})));
    // Were loading still on after the exception, the second drop below would be ignored without a
    // word.
    EXPECT_FALSE(controller->isLoading());
    EXPECT_TRUE(controller->files().isEmpty());

    run(store, u"DROP TRIGGER refuse"_s);
    await(controller->acceptFiles({XFile {u"/data/a.xlsx"_s}}));
    EXPECT_EQ(controller->files().size(), 1);
}

TEST_F(ImportedFilesTest, TheChoicesAreNewThenTheSourcesOfTheFilesType)
{
    storeSource(u"1"_s, u"a.xlsx"_s, u".xlsx"_s);
    storeSource(u"2"_s, u"b.json"_s, u".json"_s);
    storeSource(u"3"_s, u"c.xlsx"_s, u".xlsx"_s);
    // Types are compared with case: ".XLSX" is not ".xlsx", so source 4 is missing from the
    // choices.
    storeSource(u"4"_s, u"d.XLSX"_s, u".XLSX"_s);
    auto controller = loaded();
    await(controller->acceptFiles({XFile {u"/data/c.xlsx"_s}}));
    const ImportedFile file = controller->files().first();
    EXPECT_EQ(file.sourceNumber(), u"3"_s);
    EXPECT_EQ(identifiersOf(controller->getSources(file)),
        (QStringList {u"new:c.xlsx"_s, u"1:a.xlsx"_s, u"3:c.xlsx"_s}));
}

TEST_F(ImportedFilesTest, ChoosingASourceAndDeletingAreStoredAndKeepTheSources)
{
    storeSource(u"1"_s, u"a.xlsx"_s, u".xlsx"_s);
    {
        auto controller = loaded();
        await(controller->acceptFiles({XFile {u"/data/b.xlsx"_s}, XFile {u"/data/c.xlsx"_s}}));
        // A copy of the list, so its entries can still be passed in after the controller has
        // changed or deleted its own.
        QList<ImportedFile> files = controller->files();
        ASSERT_EQ(numbersOf(files), (QStringList {u"2"_s, u"3"_s}));

        // "new" is no source's number, so the first file keeps 2, while the second goes from 3 to
        // 1.
        controller->updateSourceName(files.at(0), u"new"_s);
        controller->updateSourceName(files.at(1), u"1"_s);
        EXPECT_EQ(numbersOf(controller->files()), (QStringList {u"2"_s, u"1"_s}));
        controller->deleteFile(files.at(0));
        EXPECT_EQ(numbersOf(controller->files()), QStringList {u"1"_s});
        // Deleting a file that is gone already changes nothing.
        controller->deleteFile(files.at(0));
        EXPECT_EQ(controller->files().size(), 1);
    }
    // The writes were not awaited; a later visit reads what they stored.
    std::unique_ptr<ImportedFilesController> again;
    // Each try makes a new controller and so reads the store afresh, until both the new tie and
    // the deletion have arrived there.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        again = loaded();
        return numbersOf(again->files()) == QStringList {u"1"_s};
    }));
    again->deleteFile(again->files().first());
    EXPECT_TRUE(again->files().isEmpty());
    // One source was stored at the start and two were made by the drop. Deleting both files
    // removed none of them.
    EXPECT_EQ(again->sources().size(), 3);
    const ImportedFile sameType = ImportedFile::fromXFile(XFile {u"/x/b.xlsx"_s});
    EXPECT_EQ(identifiersOf(again->getSources(sameType)),
        (QStringList {u"new:b.xlsx"_s, u"1:a.xlsx"_s, u"2:b.xlsx"_s, u"3:c.xlsx"_s}));
}

TEST_F(ImportedFilesTest, ATapOpensTheDataOfAMappedSourceAndTheMappingOtherwise)
{
    struct Case
    {
        std::optional<MappingSourceStates> state;
        QString route;
    };
    const std::vector<Case> cases = {{MappingSourceStates::mapped, u"/ingested_data"_s},
        {MappingSourceStates::pending, u"/settings"_s}, {MappingSourceStates::used, u"/settings"_s},
        {std::nullopt, u"/settings"_s}};
    for (const Case &c : cases) {
        if (c.state)
            storeSource(u"1"_s, u"a.xlsx"_s, u".xlsx"_s, *c.state);
        auto controller = loaded();
        // Built by hand and never stored, since finding its source takes only the number "1" it
        // carries.
        const ImportedFile file(1, u"a.xlsx"_s, u"/data/a.xlsx"_s, u"1"_s, u".xlsx"_s,
            ImportedFileStates::added, DateTime::now());
        EXPECT_EQ(ImportedFilesController::routeFor(controller->getSource(file)), c.route);
    }
}

namespace {

/// Stands in for the import controllers: reads only when handed a source of another number.
class ReadingTarget final : public QObject
{
public:
    [[nodiscard]] const MappingSource &source() const { return _source; }
    void setSource(const MappingSource &source)
    {
        // The same rule handSourceTo() works around: without a step through the empty source, a
        // second file of source 1 would be passed over here.
        if (source.number() == _source.number())
            return;
        // The empty source is taken over but not recorded, so `reads` lists real files only.
        _source = source;
        if (source.isNotEmpty())
            reads << source.filePath();
    }
    QStringList reads;

private:
    MappingSource _source = MappingSource::placeholder();
};

} // namespace

// The target has to be a QObject because the stamp of the last file read is kept on it as a
// dynamic property.
TEST_F(ImportedFilesTest, ATappedFileIsReadFromItsOwnPathAndAgainWhenItChanged)
{
    QDir().mkpath(tempPath(u"first"_s));
    QDir().mkpath(tempPath(u"second"_s));
    const QString first = tempPath(u"first/orders.xlsx"_s);
    const QString second = tempPath(u"second/orders.xlsx"_s);
    for (const QString &path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The files must exist: a missing one has the fixed stamp time -1, and a later change
        // could not be seen.
        file.write("x");
    }
    auto controller = loaded();
    await(controller->acceptFiles({XFile {first}, XFile {second}}));
    const QList<ImportedFile> files = controller->files();
    ASSERT_EQ(numbersOf(files), (QStringList {u"1"_s, u"1"_s}));

    ReadingTarget target;
    handSourceTo(target, controller->sourceToRead(files.at(0)));
    // Same number but another path, so the stamp differs and the second file is read. The repeated
    // call after it finds the same stamp and reads nothing, which leaves two reads.
    handSourceTo(target, controller->sourceToRead(files.at(1)));
    handSourceTo(target, controller->sourceToRead(files.at(1)));
    EXPECT_EQ(target.reads, (QStringList {first, second}));

    QFile touched(second);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touched.setFileTime(
        QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    // The path and number are as before; only the modification time, now 60 seconds ahead, changes
    // the stamp and causes the third read.
    handSourceTo(target, controller->sourceToRead(files.at(1)));
    EXPECT_EQ(target.reads, (QStringList {first, second, second}));
    EXPECT_EQ(target.source().number(), u"1"_s);
}
