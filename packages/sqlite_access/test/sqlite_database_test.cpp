/*
 * Drives SqliteDatabase against real files in a temporary folder and checks what reaches the
 * caller: rows, row ids, error texts, file modes and file bytes. Most tests open through
 * openWithTable, wait for each coroutine with await, and compare failures through errorOf or
 * failsAsDamaged. States that the class would not produce itself, such as a held write lock, a
 * leftover -wal file, a damaged page or a full disk, are set up from outside by a raw connection,
 * direct file writes or an injected failure. Scopes matter: a block that ends drops its handles,
 * so the connection closes before the file is copied, damaged or opened afresh.
 */
#include <sqlite_access/sqlite_database.h>
#include <sqlite_access_test/failing_writes.h>
#include <sqlite_access_test/raw_connection.h>

#include <qor_test_support/await.h>
#include <qor_test_support/param_names.h>
#include <qor_test_support/printers.h>
#include <qor_test_support/temp_dir.h>

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using sqlite_access_test::RawConnection;
using testing_support::await;

namespace {

// Makes the table before it throws, so that a rollback can be told from a create that did nothing.
// The handle is taken by value and lives in the coroutine's frame across the suspension.
QCoro::Task<> createThenFail(SqliteDatabase db, int)
{
    co_await db.execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"_s);
    throw std::runtime_error("create failed");
}

// Gives an empty string when nothing was thrown, so comparing with an expected message also fails
// if the action succeeded.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Gives -1 for a file that is missing, which equals no mode, so a check of the mode also proves
// that the file exists. The mask drops the file type: 0100600 becomes 0600.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// A file that cannot be opened reads the same as an empty one; a test that compares two readings
// has to make sure first that there is content.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens for reading and writing because QFile truncates a file opened for writing alone. A failed
// ASSERT leaves this helper, not the test that called it.
void writeAt(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

/// Whether `action` failed with a SqliteException that tells of a damaged file.
bool failsAsDamaged(const std::function<void()> &action)
{
    // Other exception types pass through and fail the test, so they cannot be taken for damage.
    try {
        action();
    } catch (const SqliteException &e) {
        return e.isDamage();
    }
    return false;
}

class SqliteDatabaseTest : public TempDirTest
{
protected:
    QString file() const { return tempPath(u"test.db"_s); }

    // The column `value` has no declared type, so SQLite stores what is bound without converting
    // it; the round-trip tests depend on that. On a file that already has version 1 the create
    // step does not run, so this also serves to reopen one.
    SqliteDatabase openWithTable()
    {
        SqliteOnCreate create = [](SqliteDatabase db, int) {
            return db.execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, value)"_s);
        };
        return await(openDatabase(file(), 1, create));
    }

    // count(*) gives one row even for an empty table, so first() has a row to read.
    static qint64 count(const SqliteDatabase &db)
    {
        return await(db.rawQuery(u"SELECT count(*) AS n FROM t"_s))
            .first()
            .value(u"n"_s)
            .toLongLong();
    }
};

TEST_F(SqliteDatabaseTest, OpensShareOneConnectionAndCreateRunsOnce)
{
    int creations = 0;
    SqliteOnCreate create = [&creations](SqliteDatabase db, int version) {
        ++creations;
        EXPECT_EQ(version, 1);
        return db.execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY)"_s);
    };
    {
        // The second open starts while the first is still running, under another spelling.
        auto firstOpen = openDatabase(file(), 1, create);
        // The path cleans to the same test.db, although the test makes no folder `sub`. Both opens
        // are started before either is awaited, so the second has to join the first rather than
        // create again.
        auto secondOpen = openDatabase(tempPath() + u"/./sub/../test.db"_s, 1, create);
        SqliteDatabase first = await(std::move(firstOpen));
        SqliteDatabase second = await(std::move(secondOpen));
        EXPECT_EQ(creations, 1);
        EXPECT_EQ(first.path(), second.path());

        // A temporary table is visible only on the connection that made it.
        await(first.execute(u"CREATE TEMP TABLE probe (x)"_s));
        EXPECT_NO_THROW(await(second.rawQuery(u"SELECT * FROM temp.probe"_s)));
        // The version asked for at the open is stored in the file, which is how a later open knows
        // that nothing has to be created.
        EXPECT_EQ(await(second.rawQuery(u"PRAGMA user_version"_s)).first().value(u"user_version"_s),
            QVariant(qint64(1)));
    }

    // Every handle has gone, so this is a fresh connection to a file that is no longer new.
    SqliteDatabase reopened = await(openDatabase(file(), 1, create));
    EXPECT_EQ(creations, 1);
    // The error shows that the first connection really closed: had it been kept, the temporary
    // table would still be there.
    EXPECT_EQ(errorOf([&] { (void)await(reopened.rawQuery(u"SELECT * FROM temp.probe"_s)); }),
        u"no such table: temp.probe"_s);
    EXPECT_NO_THROW(await(reopened.query(u"t"_s)));
}

TEST_F(SqliteDatabaseTest, FailedCreateLeavesTheFileNew)
{
    EXPECT_EQ(
        errorOf([&] { (void)await(openDatabase(file(), 1, createThenFail)); }), u"create failed"_s);

    // Rolled back: the table and the version are gone, so the next open creates again.
    SqliteDatabase db = openWithTable();
    // Had the failed create left its table behind, CREATE TABLE in openWithTable would have failed
    // before this line.
    EXPECT_EQ(count(db), 0);
    EXPECT_EQ(await(db.rawQuery(u"PRAGMA user_version"_s)).first().value(u"user_version"_s),
        QVariant(qint64(1)));
}

TEST_F(SqliteDatabaseTest, FailedOpenReachesTheCallerEveryTime)
{
    // SQLite creates a missing file but not its missing folders. The second attempt checks that an
    // earlier failure for the same path neither hides the error nor changes it.
    const QString unreachable = tempPath(u"missing/folder/test.db"_s);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(errorOf([&] { (void)await(openDatabase(unreachable, 1)); }),
            u"unable to open database file"_s);
    }
    // A handle that was never opened fails with its own message, without any file.
    EXPECT_EQ(errorOf([] { await(SqliteDatabase().execute(u"SELECT 1"_s)); }),
        u"the database is not open"_s);
}

TEST_F(SqliteDatabaseTest, RunsInWalModeWithNormalSync)
{
    SqliteDatabase db = openWithTable();
    EXPECT_EQ(await(db.rawQuery(u"PRAGMA journal_mode"_s)).first().value(u"journal_mode"_s),
        QVariant(u"wal"_s));
    // 1 is SQLite's number for NORMAL. Integer columns are read as qint64, so the expected value
    // has that type too.
    EXPECT_EQ(await(db.rawQuery(u"PRAGMA synchronous"_s)).first().value(u"synchronous"_s),
        QVariant(qint64(1)));
}

TEST_F(SqliteDatabaseTest, FilesAndFolderAreOwnerOnly)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows keeps a profile's folders to their user by their access lists";
#endif
    SqliteDatabase::setDatabasesPath(tempPath(u"databases"_s));
    // The folder is kept in a local because the static setting is replaced before the check. The
    // test does not make the folder itself, so 0700 also shows that it was created.
    const QString folder = SqliteDatabase::databasesPath();
    SqliteDatabase::setDatabasesPath({});
    EXPECT_EQ(modeOf(folder), 0700);

    {
        SqliteDatabase db = openWithTable();
        // The modes are read while the handle is open: SQLite removes the -wal and -shm files when
        // the last connection closes normally.
        await(db.insert(u"t"_s, {{u"name"_s, u"a"_s}}));
        for (const QString &suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            EXPECT_EQ(modeOf(file() + suffix), 0600) << suffix.toStdString();
    }

    // A file made before, readable by all, is tightened when it is opened; a read-only one
    // stays read-only.
    const QString older = tempPath(u"older.db"_s);
    const QString readOnly = tempPath(u"read_only.db"_s);
    // The copies are made after the block above has closed the connection, when the -wal content
    // has been moved into the main file and one file is the whole database.
    for (const QString &path : {older, readOnly})
        ASSERT_TRUE(QFile::copy(file(), path));
    ASSERT_EQ(::chmod(QFile::encodeName(older).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    (void)await(openDatabase(older, 1));
    (void)await(openDatabase(readOnly, 1));
    // Bits for group and others are taken away and none are added for the owner: 0644 becomes
    // 0600, but 0444 becomes 0400, not 0600.
    EXPECT_EQ(modeOf(older), 0600);
    EXPECT_EQ(modeOf(readOnly), 0400);
}

TEST_F(SqliteDatabaseTest, DamagedFileFailsTheOpenAndIsNotWritten)
{
    {
        SqliteDatabase db = openWithTable();
        // 200 names of 100 characters are 20000 bytes, more than four pages of 4096, so the table
        // reaches well past the third page, which is overwritten below.
        for (int i = 0; i < 200; ++i)
            await(db.insert(u"t"_s, {{u"name"_s, QString(100, u'x')}}));
    }
    const QString garbage = tempPath(u"garbage.db"_s);
    {
        // This local hides the fixture's file(). The block ends its life, and so writes out its
        // buffer, before the path is opened as a database.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x5a'));
    }
    // A page of the table overwritten: the header still says it is a database.
    writeAt(file(), 2 * 4096, QByteArray(4096, '\x5a'));

    for (const QString &path : {garbage, file()}) {
        // The bytes are taken before the first attempt and compared after the second, so a repair,
        // a new header or a changed journal mode in either would show. The garbage file fails on
        // its header, the other one on a page that only a look beyond the header finds.
        const QByteArray before = contentsOf(path);
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_TRUE(failsAsDamaged([&] { (void)await(openDatabase(path, 1)); }))
                << path.toStdString();
        EXPECT_EQ(contentsOf(path), before) << path.toStdString();
    }
}

TEST_F(SqliteDatabaseTest, ADamagedFileKeepsItsWalAndGetsNoneOfItWhenTheConnectionCloses)
{
    {
        SqliteDatabase db = openWithTable();
        for (int i = 0; i < 200; ++i)
            await(db.insert(u"t"_s, {{u"name"_s, QString(100, u'x')}}));
    }
    {
        // A change still in the -wal file, as a crash leaves it; it touches the last page only.
        sqlite3 *raw = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(file().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        // Closing the last connection normally copies the -wal file into the database and deletes
        // it; this setting leaves it in place.
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        EXPECT_EQ(sqlite3_exec(raw, "UPDATE t SET name = 'changed' WHERE id = 200", nullptr,
                      nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close_v2(raw);
    }
    const QString wal = file() + u"-wal"_s;
    // Without this check a missing -wal file would read as empty before and after, and the last
    // comparison would pass for nothing.
    ASSERT_GT(contentsOf(wal).size(), 0);
    // Offset 8192 starts the third page. The update of row 200 left that page out of the -wal
    // file; otherwise SQLite would read the good copy from there and not meet the damage.
    writeAt(file(), 2 * 4096, QByteArray(4096, '\x5a'));
    const QByteArray before = contentsOf(file());
    const QByteArray walBefore = contentsOf(wal);

    EXPECT_TRUE(failsAsDamaged([&] { (void)await(openDatabase(file(), 1)); }));
    // The change must neither be copied into the damaged file nor be lost with a deleted -wal
    // file.
    EXPECT_EQ(contentsOf(file()), before);
    EXPECT_EQ(contentsOf(wal), walBefore);
}

// `written` and `read` are separate because SQLite has fewer types than QVariant: true is stored
// as an integer and comes back as qint64 1.
struct ValueCase
{
    const char *name;
    QVariant written;
    QVariant read;
};

class SqliteValueTypes : public SqliteDatabaseTest, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(SqliteValueTypes, RoundTripWithTheirTypes)
{
    SqliteDatabase db = openWithTable();
    const qint64 id = await(db.insert(u"t"_s, {{u"value"_s, GetParam().written}}));
    const SqliteRows rows = await(db.rawQuery(u"SELECT value FROM t WHERE id = ?"_s, {id}));
    ASSERT_EQ(rows.size(), 1);
    const QVariant value = rows.first().value(u"value"_s);
    // The type is compared by itself because QVariant equality converts between number types: an
    // int 1 equals a qint64 1.
    EXPECT_EQ(value.typeId(), GetParam().read.typeId());
    EXPECT_EQ(value.isNull(), GetParam().read.isNull());
    EXPECT_EQ(value, GetParam().read);
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through one would give
// ...992. The blob has a zero byte inside its three bytes and must not end there. The null QString
// comes back as text and the null QByteArray as a blob, both empty; the invalid QVariant alone is
// stored as NULL.
INSTANTIATE_TEST_SUITE_P(Types, SqliteValueTypes,
    ::testing::Values(
        ValueCase {"big_integer",
            QVariant(qint64(9007199254740993)), QVariant(qint64(9007199254740993))},
        ValueCase {"bool", QVariant(true), QVariant(qint64(1))},
        ValueCase {"real", QVariant(2.5), QVariant(2.5)},
        ValueCase {"text", QVariant(u"Grüße, \"x\" 'y'"_s), QVariant(u"Grüße, \"x\" 'y'"_s)},
        ValueCase {"null_text", QVariant(QString()), QVariant(QString())},
        ValueCase {"blob", QVariant(QByteArray("a\0b", 3)), QVariant(QByteArray("a\0b", 3))},
        ValueCase {"empty_blob", QVariant(QByteArray()), QVariant(QByteArray(""))},
        ValueCase {"null", QVariant(), QVariant()}),
    qor_test::CaseName());

TEST_F(SqliteDatabaseTest, BoundValuesCannotChangeTheStatement)
{
    SqliteDatabase db = openWithTable();
    const QString hostile = u"x'); DROP TABLE t; --"_s;
    const qint64 id = await(db.insert(u"t"_s, {{u"name"_s, hostile}}));
    // Bound as a value, the text is compared with the name as a whole and matches no row. Pasted
    // between quotes, its OR would have matched the row and given 1.
    EXPECT_EQ(await(db.update(u"t"_s, {{u"value"_s, 1}}, u"name = ?"_s, {u"' OR '1'='1"_s})), 0);
    EXPECT_EQ(await(db.deleteRows(u"t"_s, u"name = ?"_s, {u"\"; DELETE FROM t; --"_s})), 0);

    const SqliteRows rows = await(db.query(u"t"_s));
    // One row with its text unchanged shows that neither the quotes in the stored name nor those
    // in the arguments ended a literal.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(u"id"_s), QVariant(id));
    EXPECT_EQ(rows.first().value(u"name"_s), QVariant(hostile));
}

TEST_F(SqliteDatabaseTest, ErrorsKeepSqliteText)
{
    SqliteDatabase db = openWithTable();
    await(db.insert(u"t"_s, {{u"id"_s, 1}, {u"name"_s, u"a"_s}}));

    struct Case
    {
        // A function rather than a started task, so that each statement begins inside errorOf in
        // the loop.
        std::function<QCoro::Task<>()> run;
        QString error;
    };
    // The cases fail at different points: unknown names when the text is prepared, the duplicate
    // id when it is stepped, the argument count at binding, and the two statements before anything
    // has run.
    const std::vector<Case> cases {
        {[db] { return db.execute(u"SELECT * FROM x"_s); }, u"no such table: x"_s},
        {[db] { return db.execute(u"SELECT nope FROM t"_s); }, u"no such column: nope"_s},
        {[db] { return db.execute(u"INSERT INTO t (id) VALUES (1)"_s); },
            u"UNIQUE constraint failed: t.id"_s},
        {[db] { return db.execute(u"UPDATE t SET nope = ?"_s, {1}); }, u"no such column: nope"_s},
        {[db] { return db.execute(u"DELETE FROM t; DROP TABLE t"_s); },
            u"only one statement can run at a time"_s},
        {[db] { return db.execute(u"SELECT * FROM t WHERE id = ?"_s); },
            u"the statement takes 1 arguments, 0 were given"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorOf([&] { await(c.run()); }), c.error);
    // The row is still there, so the DELETE in front of the refused DROP did not run either.
    EXPECT_EQ(count(db), 1);
    // A comment after the semicolon prepares to nothing and is allowed; the argument 2 matches no
    // row.
    EXPECT_NO_THROW(await(db.execute(u"DELETE FROM t WHERE id = ?; -- and nothing else"_s, {2})));
}

TEST_F(SqliteDatabaseTest, AStatementRunAgainSeesTheCurrentTableAndFailsAsBefore)
{
    SqliteDatabase db = openWithTable();
    // The same text is used throughout so that later runs can get the statement kept by earlier
    // ones.
    const QString all = u"SELECT * FROM t ORDER BY id"_s;
    await(db.insert(u"t"_s, {{u"id"_s, 1}, {u"name"_s, u"a"_s}}));
    EXPECT_EQ(
        await(db.rawQuery(all)).first().keys(), (QStringList {u"id"_s, u"name"_s, u"value"_s}));

    // A statement kept from an earlier run reads the table as it is now.
    await(db.execute(u"ALTER TABLE t ADD COLUMN extra TEXT"_s));
    await(db.insert(u"t"_s, {{u"id"_s, 2}, {u"extra"_s, u"x"_s}}));
    SqliteRows rows = await(db.rawQuery(all));
    ASSERT_EQ(rows.size(), 2);
    // `*` was expanded to three columns when the statement was first prepared. The new column
    // appears because the column names are read after the first step, which prepares the statement
    // again.
    EXPECT_EQ(rows.at(1).value(u"extra"_s), QVariant(u"x"_s));
    await(db.execute(u"DROP TABLE t"_s));
    await(db.execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY, other TEXT)"_s));
    await(db.insert(u"t"_s, {{u"id"_s, 3}, {u"other"_s, u"o"_s}}));
    rows = await(db.rawQuery(all));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().keys(), (QStringList {u"id"_s, u"other"_s}));

    // Failures repeat as they are, and the statement that failed runs again.
    const QString insert = u"INSERT INTO t (id, other) VALUES (?, ?)"_s;
    // The second pass repeats the failures with statements that may have been kept after failing:
    // one in the middle of a step, one before it was stepped at all.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(errorOf([&] {
            await(db.execute(insert, {3, u"again"_s}));
        }),
            u"UNIQUE constraint failed: t.id"_s);
        EXPECT_EQ(errorOf([&] { await(db.execute(insert, {4})); }),
            u"the statement takes 2 arguments, 1 were given"_s);
        EXPECT_EQ(errorOf([&] { await(db.execute(u"DELETE FROM t; DROP TABLE t"_s)); }),
            u"only one statement can run at a time"_s);
    }
    // Id 4 is still free because its earlier attempts stopped at the argument count. Rows 3 and 4
    // make the 2 below.
    await(db.execute(insert, {4, u"four"_s}));
    EXPECT_EQ(count(db), 2);
}

TEST_F(SqliteDatabaseTest, InsertFollowsItsConflictRule)
{
    SqliteDatabase db = openWithTable();
    await(db.insert(u"t"_s, {{u"id"_s, 7}, {u"name"_s, u"first"_s}, {u"value"_s, 1}}));

    // With no rule given, the duplicate id is an error and the first row stays.
    EXPECT_THROW(
        await(db.insert(u"t"_s, {{u"id"_s, 7}, {u"name"_s, u"abort"_s}})), SqliteException);
    // -1 tells a skipped row from an inserted one; the call does not report the id of the row that
    // was in the way.
    EXPECT_EQ(
        await(db.insert(u"t"_s, {{u"id"_s, 7}, {u"name"_s, u"ignore"_s}}, SqliteConflict::ignore)),
        -1);
    EXPECT_EQ(await(db.insert(
                  u"t"_s, {{u"id"_s, 7}, {u"name"_s, u"replace"_s}}, SqliteConflict::replace)),
        7);

    // Replaced whole: the column the new row left out is null again.
    const SqliteRows rows = await(db.query(u"t"_s));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(u"name"_s), QVariant(u"replace"_s));
    EXPECT_TRUE(rows.first().value(u"value"_s).isNull());
}

TEST_F(SqliteDatabaseTest, TransactionCommitsOrRollsBackAsOne)
{
    SqliteDatabase db = openWithTable();
    // What the work returns becomes the result of the transaction. The count is 2 before the
    // commit because it is read on the connection that made the inserts.
    const qint64 inserted = await(db.transaction([](SqliteSession &session) {
        session.insert(u"t"_s, {{u"name"_s, u"a"_s}});
        session.insert(u"t"_s, {{u"name"_s, u"b"_s}});
        return session.rawQuery(u"SELECT count(*) AS n FROM t"_s)
            .first()
            .value(u"n"_s)
            .toLongLong();
    }));
    EXPECT_EQ(inserted, 2);

    // An exception that has nothing to do with SQLite also rolls back, and reaches the caller with
    // its own text.
    EXPECT_EQ(errorOf([&] {
        await(db.transaction([](SqliteSession &session) {
            session.insert(u"t"_s, {{u"name"_s, u"c"_s}});
            throw std::runtime_error("stop");
        }));
    }),
        u"stop"_s);
    // Here a later statement fails, and the insert that had succeeded before it goes as well.
    EXPECT_EQ(errorOf([&] {
        await(db.transaction([](SqliteSession &session) {
            session.insert(u"t"_s, {{u"name"_s, u"d"_s}});
            session.execute(u"INSERT INTO missing VALUES (1)"_s);
        }));
    }),
        u"no such table: missing"_s);
    EXPECT_EQ(count(db), 2);

    // The connection is usable again: nothing was left open.
    await(db.insert(u"t"_s, {{u"name"_s, u"e"_s}}));
    EXPECT_EQ(count(db), 3);
}

TEST_F(SqliteDatabaseTest, WaitingStatementLeavesTheEventLoopRunning)
{
    SqliteDatabase db = openWithTable();
    RawConnection other(file());
    // BEGIN IMMEDIATE takes the write lock at once, so the insert below cannot finish until the
    // COMMIT.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE; INSERT INTO t (name) VALUES ('other')"));

    // The insert waits on the worker for the other writer; only a running event loop can
    // fire the timer that lets it go.
    bool released = false;
    QTimer::singleShot(100, [&] { released = other.exec("COMMIT"); });
    await(db.insert(u"t"_s, {{u"name"_s, u"ours"_s}}));
    // True shows that the timer fired while the insert was awaited. The 2 rows are the other
    // writer's and this one's.
    EXPECT_TRUE(released);
    EXPECT_EQ(count(db), 2);
}

TEST_F(SqliteDatabaseTest, HandleMayGoWhileItsStatementRuns)
{
    // Held in an optional so that the handle can be destroyed in mid-test, before its scope ends.
    std::optional<SqliteDatabase> db = openWithTable();
    RawConnection other(file());
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));

    // Started but not awaited: the lock keeps it waiting while reset() drops the last handle the
    // test holds.
    auto pending = db->insert(u"t"_s, {{u"name"_s, u"late"_s}});
    db.reset();
    QTimer::singleShot(50, [&] { other.exec("COMMIT"); });
    // A row id above 0 means that the insert went through; -1 would mean that no row was added.
    EXPECT_GT(await(std::move(pending)), 0);

    SqliteDatabase reopened = openWithTable();
    EXPECT_EQ(count(reopened), 1);
}

} // namespace

TEST_F(SqliteDatabaseTest, AFullDiskFailsWritesWithItsCodeAndTheConnectionWritesOnceFree)
{
    // Installed before the database is opened. The failure itself begins with `full` below, so the
    // table and the row `kept` are written normally.
    sqlite_access_test::DiskFull::install();
    const SqliteDatabase db = openWithTable();
    await(db.insert(u"t"_s, {{u"name"_s, u"kept"_s}}));

    sqlite_access_test::DiskFull full;
    // Stays 0 if nothing is thrown, which fails the check below.
    int code = 0;
    try {
        await(db.transaction([](SqliteSession &session) {
            // About 100000 characters in one transaction, so the failure may come at an insert or
            // at the commit; the catch covers both.
            for (int i = 0; i < 200; ++i)
                session.insert(u"t"_s, {{u"name"_s, QString(500, u'x')}});
        }));
    } catch (const SqliteException &e) {
        code = e.code();
    }
    EXPECT_EQ(code & 0xff, SQLITE_FULL);
    EXPECT_EQ(count(db), 1); // reads go on, and the failed transaction left nothing

    full.end();
    // The same handle is used again, without a new open, to show that the failed transaction left
    // the connection able to write.
    await(db.insert(u"t"_s, {{u"name"_s, u"later"_s}}));
    EXPECT_EQ(count(db), 2);
}
