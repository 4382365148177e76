/*
 * Drives the files page the way its window does, with drop messages and clicks, over a real store
 * file, and checks what the page shows. Whatever a test needs in the store or around it is set up
 * before openHome(), because that call makes the page and returns only once its controller has
 * loaded. Drops, the file selector and setting a store aside finish later through the event loop,
 * so the tests poll for those results with qWaitFor. The messenger, host window and navigator
 * belong to the fixture, and a second openHome() replaces the window and its page.
 */
#include "../../../local_data/test/foreign_store_access.h"
#include "../../../local_data/test/store_folder_test.h"
#include "../../import/test/test_workbooks.h"

#include <imported_files/dropzone.h>
#include <imported_files/file_list.h>
#include <imported_files/files_list_view.h>
#include <imported_files/imported_file_details.h>
#include <imported_files/imported_files_controller.h>

#include <import/column_mappings_controller.h>
#include <import/entity_fields_values_mapper.h>
#include <local_data/imported_files_manager.h>
#include <local_data/mapping_sources_manager.h>
#include <orvane_engine/messenger.h>
#include <qor_inputs/searchable_dropdown.h>
#include <qor_interfaces_test/stub_models.h>
#include <qor_test_support/await.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>
#include <sqlite_access/sqlite_database.h>
#include <sqlite_access_test/failing_writes.h>
#include <sqlite_access_test/raw_connection.h>
#include <view_framework/navigator.h>
#include <view_framework/scope.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testing_support::await;

namespace {

using interfaces_test::StubAppData;

/// The host window's part: a messenger above a navigator whose "/home" is the files page.
class FilesPageTest : public StoreFolderTest
{
protected:
    // The window goes first, so no page is left by the time the base fixture runs its own
    // teardown.
    void TearDown() override
    {
        _host.reset();
        StoreFolderTest::TearDown();
    }

    // Each call builds a new window. Assigning it to `_host` destroys the one before, so page,
    // list and row pointers from an earlier call must not be used afterwards. The store on disk is
    // untouched, which lets a later page show files that an earlier one stored.
    FilesListView *openHome()
    {
        _host = std::make_unique<QWidget>();
        _host->resize(900, 700);
        // Published before the page is pushed, so the messenger is already in the window's scope
        // while the page is being made.
        Scope::of(_host.get())->publish<Messenger>(&_messenger);
        RouteTable table;
        table.routes[u"/home"_s]
            = [](const QVariant &) { return std::make_unique<FilesListView>(); };
        // Empty widgets are enough for the routes a tap can open, since the tests read the current
        // route's name or a controller published on the host, not these pages.
        for (const QString &name : {u"/settings"_s, u"/ingested_data"_s})
            table.routes[name] = [](const QVariant &) { return std::make_unique<QWidget>(); };
        // The host owns the navigator as its parent, so `_navigator` is a plain pointer that is
        // valid only as long as `_host` is.
        _navigator = new Navigator(std::move(table), _host.get());
        auto *layout = new QVBoxLayout(_host.get());
        layout->addWidget(_navigator);
        _navigator->pushNamed(u"/home"_s);
        _host->show();
        auto *page = qobject_cast<FilesListView *>(_navigator->currentPage());
        EXPECT_NE(page, nullptr);
        // The controller starts out loading and ignores drops until it is done, so a test that
        // sent one without this wait could lose it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->controller()->isLoading(); }));
        return page;
    }

    // Sends one drop call and returns without waiting for its effect. The name of each file is the
    // part after the last slash, so "/data/orders.xlsx" is sent as "orders.xlsx". With no paths,
    // as for "entered" and "exited", the file list is sent empty.
    void sendDrop(const QString &method, const QStringList &paths = {})
    {
        QVariantList files;
        for (const QString &path : paths)
            files.append(QVariantMap {{u"path"_s, path}, {u"name"_s, path.section(u'/', -1)}});
        _messenger.send(ChannelSide::application, u"orvane/drop"_s,
            MethodCall {method, QVariantMap {{u"x"_s, 10.0}, {u"y"_s, 10.0}, {u"files"_s, files}}});
    }

    // Writes through a manager of its own, so it has to run before openHome() for the page to load
    // the source. createNew() takes no state, which is why withChanges() is needed to store one
    // that is already mapped.
    static void storeSource(
        const QString &number, const QString &name, const QString &type, MappingSourceStates state)
    {
        MappingSourcesManager manager;
        await(manager.initDataBase());
        await(manager.persist(MappingSource::withChanges(
            MappingSource::createNew(type, name, number, u"/data/"_s + name), {}, state)));
    }

    // Reads the model behind the open list rather than all the choices, so text typed in the
    // search field narrows the result.
    static QStringList shownChoices(SearchableDropdown *dropdown)
    {
        QStringList rows;
        const QAbstractItemModel *shown = dropdown->listView()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            rows << shown->index(row, 0).data().toString();
        return rows;
    }

    // Declared ahead of `_host` because members are destroyed in reverse order: the messenger then
    // outlives the widgets that can reach it.
    Messenger _messenger;
    std::unique_ptr<QWidget> _host;
    Navigator *_navigator = nullptr;
};

// A file that cannot be opened gives an empty array, so a missing copy never compares equal to the
// bytes a test wrote.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(FilesPageTest, ADropTheStoreCannotTakeIsShownAndTheFilesStoredStay)
{
    FilesListView *page = openHome();
    sendDrop(u"dropped"_s, {u"/data/orders.xlsx"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->fileList()->rowCount() == 1; }));
    EXPECT_TRUE(page->fileList()->errorText().isEmpty());

    // Another program holds the store's write lock past the busy timeout.
    auto other = std::make_unique<sqlite_access_test::RawConnection>(ADatabaseManager::databasePath());
    // BEGIN IMMEDIATE takes the write lock at once, and nothing commits, so the lock lasts as long
    // as the connection. Setting `path` to itself leaves the stored values as they are.
    ASSERT_TRUE(other->exec("BEGIN IMMEDIATE; UPDATE importedFiles SET path = path"));
    sendDrop(u"dropped"_s, {u"/data/stock.xlsx"_s});
    // The wait is raised to 30 seconds because the message appears only after the busy timeout has
    // run out, which the default of 5 seconds may not cover.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->fileList()->errorText().isEmpty(); }, 30000));
    const QString error = page->fileList()->errorText();
    EXPECT_TRUE(error.startsWith(u"\"stock.xlsx\" could not be stored. The local store "_s))
        << error.toStdString();
    EXPECT_TRUE(error.contains(u"is locked by another program"_s)) << error.toStdString();
    // The failed drop adds no row and takes none away: orders.xlsx, stored before the lock, is
    // still the one file counted.
    EXPECT_EQ(page->fileList()->rowCount(), 1);
    EXPECT_EQ(page->fileList()->countText(), u"You have added 1 files"_s);

    // Once free, the same drop is stored and the message goes.
    other.reset();
    sendDrop(u"dropped"_s, {u"/data/stock.xlsx"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->fileList()->rowCount() == 2; }));
    EXPECT_TRUE(page->fileList()->errorText().isEmpty());
}

TEST_F(FilesPageTest, ADamagedStoreIsShownWithItsPathAndADropIsNotWrittenIntoIt)
{
    const QString path = ADatabaseManager::databasePath();
    {
        // The inner block closes the file, so all its bytes are on disk before the page opens it
        // as a store.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // An SQLite file begins with a fixed text header. A run of one repeated byte has none, so
        // opening it fails as damage and not as an empty store.
        file.write(QByteArray(16384, '\x5a'));
    }
    FilesListView *page = openHome();
    const QString error = page->fileList()->errorText();
    EXPECT_TRUE(error.startsWith(
        u"The list of files could not be read: The local store "_s + path + u" is damaged"_s))
        << error.toStdString();
    EXPECT_TRUE(page->fileList()->setAsideButton()->isVisible());

    sendDrop(u"dropped"_s, {u"/data/orders.xlsx"_s});
    // An error is already showing from the start, so waiting for any text would end at once. Only
    // the dropped file's name tells the new message from the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return page->fileList()->errorText().startsWith(u"\"orders.xlsx\" could not be stored."_s);
    }));
    EXPECT_TRUE(page->fileList()->errorText().contains(u"is damaged"_s));
    EXPECT_EQ(page->fileList()->rowCount(), 0);
    // Comparing every byte shows that neither the failed opening nor the drop wrote to the damaged
    // file, which keeps it fit for being set aside.
    EXPECT_EQ(contentsOf(path), QByteArray(16384, '\x5a'));
}

TEST_F(FilesPageTest, ADamagedStoreIsSetAsideAsACopyBesideItAndAFreshStoreTakesFiles)
{
    const QString path = ADatabaseManager::databasePath();
    const QByteArray damaged(16384, '\x5a');
    // The write-ahead log beside the store is filled as well, because recent changes can live
    // there and a copy of the main file alone would lose them.
    for (const QString &name : QStringList {path, path + u"-wal"_s}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    const QDir folder = QFileInfo(path).dir();
    FilesListView *page = openHome();
    QPushButton *setAside = page->fileList()->setAsideButton();
    ASSERT_TRUE(setAside->isVisible());

    setAside->click();
    // The click only starts the work. The notice is what marks its end, so the checks on the
    // folder have to come after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->fileList()->noticeText().isEmpty(); }));
    EXPECT_FALSE(setAside->isVisible());
    EXPECT_TRUE(page->fileList()->errorText().isEmpty())
        << page->fileList()->errorText().toStdString();
    // The pattern must end in ".db", so the log's copy, which ends in ".db-wal", is not counted
    // and one set-aside store gives one match.
    const QStringList copies = folder.entryList({u"excel_mapper-damaged-*.db"_s}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << folder.entryList(QDir::Files).join(u' ').toStdString();
    const QString copy = folder.filePath(copies.first());
    EXPECT_EQ(contentsOf(copy), damaged);
    // The copied log has the copy's full name plus "-wal", the name under which SQLite looks for
    // the log of a database.
    EXPECT_EQ(contentsOf(copy + u"-wal"_s), damaged);
    EXPECT_TRUE(page->fileList()->noticeText().contains(QDir::toNativeSeparators(copy)))
        << page->fileList()->noticeText().toStdString();

    EXPECT_EQ(page->fileList()->rowCount(), 0);
    sendDrop(u"dropped"_s, {u"/data/orders.xlsx"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->fileList()->rowCount() == 1; }));
    EXPECT_TRUE(page->fileList()->errorText().isEmpty());
    // The old path now holds the fresh store that took orders.xlsx, while the damaged bytes remain
    // only in the copies.
    EXPECT_NE(contentsOf(path), damaged);
}

TEST_F(FilesPageTest, AStoreThatCannotBeWrittenShowsItsFilesAndSaysWhyADropIsNotStored)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes a read-only file";
    const QString path = ADatabaseManager::databasePath();
    const QString folder = QFileInfo(path).path();
    struct Case
    {
        const char *name;
        QString target;
        QFileDevice::Permissions mode;
    };
    // Two ways to lose writing: the file itself is read-only, or the folder is. The folder keeps
    // its execute permission, without which the store inside could not even be opened for reading,
    // but no journal or log can be created there.
    const Case cases[] = {
        {"file", path, QFileDevice::ReadOwner},
        {"folder", folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner},
    };
    for (const Case &c : cases) {
        // Each case starts from no store at all, so the single row expected below comes from this
        // pass and not from the one before.
        for (const QString &name : QStringList {path, path + u"-wal"_s, path + u"-shm"_s})
            QFile::remove(name);
        {
            // The file has to be stored while writing still works, and the block ends the manager
            // before the permissions are taken away.
            ImportedFilesManager files;
            await(files.initDataBase());
            await(files.persist(ImportedFile::fromXFile(XFile {u"/data/orders.xlsx"_s})));
        }
        // Kept so the permissions can be put back at the end of the pass; the next case has to
        // remove and create files in the same folder.
        const QFileDevice::Permissions mode = QFile::permissions(c.target);
        ASSERT_TRUE(QFile::setPermissions(c.target, c.mode));

        FilesListView *page = openHome();
        // A store that can only be read still lists its files: the failure concerns adding, and
        // the message begins accordingly.
        EXPECT_EQ(page->fileList()->rowCount(), 1) << c.name;
        const QString error = page->fileList()->errorText();
        EXPECT_TRUE(error.startsWith(
            u"Files cannot be added: The local store "_s + path + u" cannot be written"_s))
            << c.name << ": " << error.toStdString();
        // Setting aside is offered for a damaged store. This one is intact, so the button stays
        // hidden.
        EXPECT_FALSE(page->fileList()->setAsideButton()->isVisible()) << c.name;

        sendDrop(u"dropped"_s, {u"/data/stock.xlsx"_s});
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return page->fileList()->errorText().startsWith(
                u"\"stock.xlsx\" could not be stored."_s);
        })) << c.name
            << ": " << page->fileList()->errorText().toStdString();
        EXPECT_TRUE(page->fileList()->errorText().contains(u"cannot be written"_s))
            << c.name << ": " << page->fileList()->errorText().toStdString();
        EXPECT_EQ(page->fileList()->rowCount(), 1) << c.name;
        // The page is closed while the store is still read-only, and only then is writing allowed
        // again.
        _host.reset();
        QFile::setPermissions(c.target, mode);
    }
}

TEST_F(FilesPageTest, AFullDiskAtTheStartIsToldAsTheDiskBeingFull)
{
    // Made before the page and kept to the end of the test, so the store's very first opening
    // already meets the full disk.
    sqlite_access_test::DiskFull full;
    FilesListView *page = openHome();
    const QString error = page->fileList()->errorText();
    EXPECT_TRUE(error.startsWith(u"The list of files could not be read: The disk holding the "
                                 "local store "_s
        + ADatabaseManager::databasePath() + u" is full. Free some space and try again."_s))
        << error.toStdString();
    EXPECT_FALSE(page->fileList()->setAsideButton()->isVisible());
}

TEST_F(FilesPageTest, FilesArriveByTheDropChannelAndByTheFileSelector)
{
    FilesListView *page = openHome();
    EXPECT_FALSE(page->refreshButton()->isEnabled());
    EXPECT_EQ(page->dropzone()->height(), 150);
    EXPECT_EQ(page->fileList()->countText(), u"You have added 0 files"_s);

    sendDrop(u"entered"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->dropzone()->isDragging(); }));
    // One path given twice in one drop makes two rows, yet both have the same name and so share
    // one source.
    sendDrop(u"dropped"_s, {u"/data/orders.xlsx"_s, u"/data/orders.xlsx"_s});
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->fileList()->rowCount() == 2; }));
    EXPECT_FALSE(page->dropzone()->isDragging());
    EXPECT_EQ(page->fileList()->countText(), u"You have added 2 files"_s);
    EXPECT_EQ(page->controller()->sources().size(), 1);

    QStringList asked;
    // Plays the platform's side of the file selector: it records which method was called and
    // answers with one chosen path.
    _messenger.setHandler(ChannelSide::platform, u"orvane/file_selector"_s,
        [&](const MethodCall &call, MethodReply reply) {
            asked << call.method;
            reply.success(QVariantList {u"/data/stock.json"_s});
        });
    // Remembered to show that adding a file keeps the existing row widgets instead of rebuilding
    // the list.
    QWidget *firstRow = page->fileList()->row(0);
    QTest::mouseClick(page->dropzone(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->fileList()->rowCount() == 3; }));
    EXPECT_EQ(asked, QStringList {u"openFiles"_s});
    EXPECT_EQ(page->fileList()->row(0), firstRow);
    // The second fact is the source number. stock.json is a new name and orders.xlsx holds 1, so
    // it gets 2.
    EXPECT_EQ(page->fileList()->details(2)->facts().mid(1, 1), QStringList {u"2"_s});

    // Leaving the window without dropping ends the drag look too.
    sendDrop(u"entered"_s);
    sendDrop(u"exited"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->dropzone()->isDragging(); }));
}

TEST_F(FilesPageTest, TheMenuOffersNewAndTheSourcesOfTheTypeAndChoosingOneTiesTheFile)
{
    storeSource(u"1"_s, u"a.xlsx"_s, u".xlsx"_s, MappingSourceStates::pending);
    storeSource(u"2"_s, u"b.json"_s, u".json"_s, MappingSourceStates::pending);
    FilesListView *page = openHome();
    await(page->controller()->acceptFiles({XFile {u"/data/c.xlsx"_s}}));
    ASSERT_EQ(page->fileList()->rowCount(), 1);
    ImportedFileDetails *details = page->fileList()->details(0);
    const QStringList facts = details->facts();
    // Numbers run across types: with 1 and 2 stored, c.xlsx gets 3 although source 2 is a .json.
    EXPECT_EQ(facts.mid(0, 4), (QStringList {u"/data/c.xlsx"_s, u"3"_s, u"added"_s, u".xlsx"_s}));

    SearchableDropdown *dropdown = details->sourceDropdown();
    EXPECT_EQ(dropdown->hint(), u"c.xlsx"_s);
    EXPECT_EQ(dropdown->currentText(), u"3"_s);
    dropdown->showPopup();
    // Source 2 is left out because its type differs from the file's, and the file's own source 3
    // is offered along with the others.
    EXPECT_EQ(shownChoices(dropdown),
        (QStringList {u"new -> c.xlsx"_s, u"1 -> a.xlsx"_s, u"3 -> c.xlsx"_s}));
    // The search ignores case and matches inside the shown text: "A.X" is found in "1 -> a.xlsx"
    // but not in "3 -> c.xlsx".
    dropdown->searchEdit()->setText(u"A.X"_s);
    EXPECT_EQ(shownChoices(dropdown), QStringList {u"1 -> a.xlsx"_s});
    QTest::keyClick(dropdown->searchEdit(), Qt::Key_Return);

    // The card is updated in place, so `details` and `dropdown` remain usable after the choice.
    EXPECT_EQ(page->fileList()->details(0), details);
    EXPECT_EQ(dropdown->currentText(), u"1"_s);
    EXPECT_EQ(page->controller()->files().first().sourceNumber(), u"1"_s);

    // "new" names no source: the file keeps the one it has.
    dropdown->showPopup();
    QTest::keyClick(dropdown->searchEdit(), Qt::Key_Return);
    EXPECT_EQ(page->controller()->files().first().sourceNumber(), u"1"_s);
}

TEST_F(FilesPageTest, ATapSelectsTheFileAndOpensItsDataOnlyOnceItsSourceIsMapped)
{
    storeSource(u"1"_s, u"mapped.xlsx"_s, u".xlsx"_s, MappingSourceStates::mapped);
    struct Case
    {
        QString path;
        QString route;
        bool onDetail; // taps one of the card's detail lines rather than its corner
    };
    // mapped.xlsx finds the stored source of its name, which is mapped, and opens the data.
    // fresh.xlsx has no source yet, gets a pending one and opens the mapping.
    for (const Case &c : {Case {u"/data/mapped.xlsx"_s, u"/ingested_data"_s, false},
             Case {u"/data/fresh.xlsx"_s, u"/settings"_s, true}}) {
        FilesListView *page = openHome();
        await(page->controller()->acceptFiles({XFile {c.path}}));
        FileList *list = page->fileList();
        ASSERT_GE(list->rowCount(), 1);
        // The second pass also lists the file stored by the first, so the file just added is the
        // last row, not row 0.
        const int last = list->rowCount() - 1;
        QWidget *row = list->row(last);
        EXPECT_FALSE(list->isRowSelected(last));
        QWidget *target = row;
        QPoint at(5, 5);
        if (c.onDetail) {
            auto *details = row->findChild<ImportedFileDetails *>();
            ASSERT_NE(details, nullptr);
            // A click on a label lands on the child widget, so this case shows that the tap still
            // reaches the row around it.
            QLabel *line = details->findChild<QLabel *>();
            ASSERT_NE(line, nullptr);
            target = line;
            at = line->rect().center();
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_TRUE(list->isRowSelected(last));
        EXPECT_EQ(_navigator->currentName(), c.route) << c.path.toStdString();
    }
}

TEST_F(FilesPageTest, DeletingTheLastFileShowsNoneAndKeepsItsSource)
{
    FilesListView *page = openHome();
    await(page->controller()->acceptFiles({XFile {u"/data/only.xlsx"_s}}));
    ASSERT_EQ(page->fileList()->rowCount(), 1);
    QToolButton *remove = page->fileList()->row(0)->findChild<QToolButton *>();
    ASSERT_NE(remove, nullptr);
    remove->click();
    // Checked without waiting: the row leaves the list at once, while the deletion in the store is
    // still under way.
    EXPECT_EQ(page->fileList()->rowCount(), 0);
    EXPECT_EQ(page->fileList()->countText(), u"You have added 0 files"_s);
    EXPECT_EQ(page->controller()->sources().size(), 1);
}

namespace {

void writeHeaders(const QString &path, const QStringList &headers)
{
    workbooks_test::writeHeaderSheets(path, {headers});
}

QStringList headersOf(const ColumnMappingsController &controller)
{
    QStringList texts;
    for (const ImportedValue &value : controller.importedValues())
        texts << value.value();
    return texts;
}

} // namespace

TEST_F(FilesPageTest, TheColumnMappingReadsTheTappedFileAndANewerCopyOfIt)
{
    StubAppData appData;
    EntityFieldsValuesMapper mapper(&appData, u"en"_s);
    auto columns = std::make_unique<ColumnMappingsController>(mapper);
    QDir().mkpath(tempPath(u"monday"_s));
    QDir().mkpath(tempPath(u"tuesday"_s));
    const QString monday = tempPath(u"monday/orders.xlsx"_s);
    const QString tuesday = tempPath(u"tuesday/orders.xlsx"_s);
    writeHeaders(monday, {u"Order"_s, u"From"_s});
    writeHeaders(tuesday, {u"Order"_s, u"To"_s});

    FilesListView *page = openHome();
    // openHome() makes the window, so the controller can be published only after it, and before
    // the first tap needs it.
    Scope::of(_host.get())->publish<ColumnMappingsController>(columns.get());
    // Two files in different folders share the name orders.xlsx and so source 1; their paths alone
    // tell them apart.
    await(page->controller()->acceptFiles({XFile {monday}, XFile {tuesday}}));
    ASSERT_EQ(page->controller()->sources().size(), 1);

    const auto tap = [&](int index, const QStringList &headers) {
        // Every tap starts from a newly made files page, which loads its rows from the store. That
        // is why the row count is awaited again and `home` is looked up each time.
        _navigator->pushNamedAndRemoveAll(u"/home"_s);
        auto *home = qobject_cast<FilesListView *>(_navigator->currentPage());
        ASSERT_TRUE(QTest::qWaitFor([&] { return home->fileList()->rowCount() == 2; }));
        QTest::mouseClick(home->fileList()->row(index), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(_navigator->currentName(), u"/settings"_s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return headersOf(*columns) == headers; }))
            << headersOf(*columns).join(u',').toStdString();
    };
    tap(0, {u"Order"_s, u"From"_s});
    // The source number is still 1, so the number alone would leave Monday's "From" showing. The
    // changed path is what makes the controller read again.
    tap(1, {u"Order"_s, u"To"_s});
    writeHeaders(tuesday, {u"Order"_s, u"Kind"_s});
    QFile touched(tuesday);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Moved 60 seconds ahead so the modification time surely differs from the one seen at the last
    // tap, even if both writes fall within one tick of the file system's clock.
    ASSERT_TRUE(touched.setFileTime(
        QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    touched.close();
    tap(1, {u"Order"_s, u"Kind"_s});
    EXPECT_EQ(columns->source().number(), u"1"_s);
    EXPECT_EQ(columns->source().filePath(), tuesday);
    columns->dispose();
}
