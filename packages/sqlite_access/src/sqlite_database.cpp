#include "sqlite_access/sqlite_database.h"

#include "sqlite_connection_p.h"

#include <QCoro/QCoroFuture>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QUrl>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSqlite, "orvane.sqlite_access")

namespace {

// Another process (a second instance of the program) may hold the file's write lock for a
// moment; waiting a little on the worker beats failing the statement.
constexpr int busyTimeoutMs = 5000;

struct DatabasesFolder
{
    QMutex mutex;
    QString path;
};

DatabasesFolder &databasesFolder()
{
    static DatabasesFolder folder;
    return folder;
}

// Connections by cleaned absolute path. Weak, so a file closes once nobody uses it; touched on
// the UI thread only.
QHash<QString, std::weak_ptr<SqliteConnection>> &connections()
{
    static QHash<QString, std::weak_ptr<SqliteConnection>> registry;
    return registry;
}

// Holds the connection until the job has finished, so the job's plain pointer stays valid and
// the connection is released here on the UI thread, never on its own worker.
template<typename T>
QCoro::Task<T> awaitJob(std::shared_ptr<SqliteConnection> connection, QFuture<JobResult<T>> future)
{
    JobResult<T> result = co_await future;
    connection.reset();
    if (!result.value)
        throw SqliteException(result.error, result.code, result.systemError);
    co_return std::move(*result.value);
}

QCoro::Task<> awaitVoidJob(
    std::shared_ptr<SqliteConnection> connection, QFuture<JobResult<NoValue>> future)
{
    co_await awaitJob(std::move(connection), std::move(future));
}

/// Takes from `path` every access of group and others; a path that does not exist is left
/// alone.
void keepToOwner(const QString &path)
{
#ifdef Q_OS_WIN
    // The profile's folders are the user's own there.
    Q_UNUSED(path);
#else
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::stat(native.constData(), &info) != 0 || (info.st_mode & 077) == 0)
        return;
    if (::chmod(native.constData(), info.st_mode & 07700) != 0)
        qCWarning(lcSqlite, "cannot make %ls owner-only", qUtf16Printable(path));
#endif
}

/// Makes the database file owner-only before SQLite opens it: a missing file is created empty
/// with mode 0600 (SQLite takes an empty file for a new database, and gives its -wal and -shm
/// files the database file's mode), an existing one and its companions are tightened. A
/// read-only file stays read-only.
void prepareOwnerOnlyFile(const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
#else
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(
        native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    // A missing folder or the like: SQLite's own open reports it.
    if (errno != EEXIST)
        return;
    keepToOwner(path);
    keepToOwner(path + u"-wal"_s);
    keepToOwner(path + u"-shm"_s);
    keepToOwner(path + u"-journal"_s);
#endif
}

template<typename T>
QCoro::Task<T> notOpen()
{
    throw SqliteException(u"the database is not open"_s);
    co_return T {};
}

template<>
QCoro::Task<> notOpen<void>()
{
    throw SqliteException(u"the database is not open"_s);
    co_return;
}

void rollbackQuietly(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
        qCWarning(lcSqlite, "rollback failed: %s", error ? error : "unknown error");
    sqlite3_free(error);
}

QCoro::Task<> createSchema(SqliteDatabase db, int version, SqliteOnCreate onCreate)
{
    co_await db.execute(u"BEGIN IMMEDIATE"_s);
    std::exception_ptr failure;
    try {
        if (onCreate)
            co_await onCreate(db, version);
        // A pragma takes no bound value; the version is our own integer.
        co_await db.execute(u"PRAGMA user_version = %1"_s.arg(version));
        co_await db.execute(u"COMMIT"_s);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    try {
        co_await db.execute(u"ROLLBACK"_s);
    } catch (const SqliteException &e) {
        qCWarning(lcSqlite, "rollback after a failed create failed: %s", e.what());
    }
    std::rethrow_exception(failure);
}

} // namespace

SqliteException::SqliteException(const QString &message, int code, int systemError)
    : std::runtime_error(message.toStdString())
    , _code(code)
    , _systemError(systemError)
{ }

SqliteConnection::SqliteConnection(QString path)
    : _path(std::move(path))
{
    _pool.setMaxThreadCount(1);
    _pool.setExpiryTimeout(-1);
    _openedPromise.start();
}

void SqliteConnection::finishOpening(std::exception_ptr error)
{
    _openError = std::move(error);
    _openedPromise.finish();
}

SqliteConnection::~SqliteConnection()
{
    _pool.waitForDone();
    _statements.clear();
    // The last connection's close would copy the -wal file's pages into the damaged file and
    // delete the -wal file: both stay as they are.
    if (_db && _damaged.load())
        sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (_db && sqlite3_close_v2(_db) != SQLITE_OK)
        qCWarning(lcSqlite, "closing a database failed: %s", sqlite3_errmsg(_db));
}

QFuture<JobResult<int>> SqliteConnection::open()
{
    return QtConcurrent::run(&_pool, [this]() -> JobResult<int> {
        return captureResult<int>([this] { return openOnWorker(); });
    });
}

int SqliteConnection::openOnWorker()
{
    prepareOwnerOnlyFile(_path);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(_path.toUtf8().constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        const int systemError = db ? sqlite3_system_errno(db) : 0;
        sqlite3_close_v2(db);
        throw SqliteException(message, rc, systemError);
    }
    _db = db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    SqliteRows check;
    try {
        // Before the journal mode, which may write the header: a damaged file gets nothing
        // written.
        check = SqliteSession(_db, &_damaged, &_statements).rawQuery(u"PRAGMA quick_check(1)"_s);
    } catch (const SqliteException &e) {
        const int primary = e.code() & 0xff;
        if ((primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN) || !openReadOnlyOnWorker())
            throw;
        check = SqliteSession(_db, &_damaged, &_statements).rawQuery(u"PRAGMA quick_check(1)"_s);
    }
    SqliteSession session(_db, &_damaged, &_statements);
    const QString verdict = check.isEmpty() ? QString() : check.first().cbegin()->toString();
    if (verdict != u"ok"_s) {
        _damaged.store(true);
        throw SqliteException(
            u"database disk image is malformed ("_s + verdict + u')', SQLITE_CORRUPT);
    }
    _readOnly.store(sqlite3_db_readonly(_db, "main") == 1);
    if (!_readOnly.load()) {
        session.execute(u"PRAGMA journal_mode=WAL"_s);
        session.execute(u"PRAGMA synchronous=NORMAL"_s);
    }
    const SqliteRows rows = session.rawQuery(u"PRAGMA user_version"_s);
    return rows.isEmpty() ? 0 : rows.first().value(u"user_version"_s).toInt();
}

bool SqliteConnection::openReadOnlyOnWorker()
{
    // Changes in a -wal file would be passed over by a read that takes the file as unchanging.
    if (QFileInfo(_path + u"-wal"_s).size() > 0)
        return false;
    sqlite3 *db = nullptr;
    const QByteArray uri
        = QUrl::fromLocalFile(_path).toString(QUrl::FullyEncoded).toUtf8() + "?immutable=1";
    if (sqlite3_open_v2(uri.constData(), &db,
            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close_v2(db);
        return false;
    }
    _statements.clear();
    sqlite3_close_v2(_db);
    _db = db;
    sqlite3_extended_result_codes(db, 1);
    return true;
}

QFuture<JobResult<NoValue>> SqliteConnection::runTransaction(
    std::function<void(SqliteSession &)> work)
{
    return run([this, work = std::move(work)](SqliteSession &session) {
        const bool outermost = sqlite3_get_autocommit(_db) != 0;
        session.execute(outermost ? u"BEGIN IMMEDIATE"_s : u"SAVEPOINT sqlite_access_work"_s);
        try {
            work(session);
            session.execute(outermost ? u"COMMIT"_s : u"RELEASE sqlite_access_work"_s);
        } catch (...) {
            if (!outermost)
                rollbackQuietly(_db, "ROLLBACK TO sqlite_access_work; RELEASE sqlite_access_work");
            else if (sqlite3_get_autocommit(_db) == 0)
                rollbackQuietly(_db, "ROLLBACK");
            throw;
        }
    });
}

QString SqliteDatabase::path() const
{
    return _connection ? _connection->path() : QString();
}

bool SqliteDatabase::isReadOnly() const
{
    return _connection && _connection->isReadOnly();
}

bool SqliteDatabase::isInUse(const QString &path)
{
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return !connections().value(key).expired();
}

QString SqliteDatabase::databasesPath()
{
    DatabasesFolder &folder = databasesFolder();
    QString path;
    {
        QMutexLocker lock(&folder.mutex);
        path = folder.path;
    }
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/databases"_s;
    if (!QDir().mkpath(path))
        qCWarning(lcSqlite, "cannot create the databases folder %ls", qUtf16Printable(path));
    // The mappings name the user's files and their contents: no other local user reads them.
    keepToOwner(path);
    return path;
}

void SqliteDatabase::setDatabasesPath(const QString &folder)
{
    DatabasesFolder &state = databasesFolder();
    QMutexLocker lock(&state.mutex);
    state.path = folder;
}

QCoro::Task<> SqliteDatabase::execute(const QString &sql, const QVariantList &arguments) const
{
    if (!_connection)
        return notOpen<void>();
    return awaitVoidJob(_connection, _connection->run([sql, arguments](SqliteSession &session) {
        session.execute(sql, arguments);
    }));
}

QCoro::Task<SqliteRows> SqliteDatabase::rawQuery(
    const QString &sql, const QVariantList &arguments) const
{
    if (!_connection)
        return notOpen<SqliteRows>();
    return awaitJob(_connection, _connection->run([sql, arguments](SqliteSession &session) {
        return session.rawQuery(sql, arguments);
    }));
}

QCoro::Task<SqliteRows> SqliteDatabase::query(const QString &table) const
{
    if (!_connection)
        return notOpen<SqliteRows>();
    return awaitJob(_connection,
        _connection->run([table](SqliteSession &session) { return session.query(table); }));
}

QCoro::Task<qint64> SqliteDatabase::insert(
    const QString &table, const SqliteValues &values, SqliteConflict conflict) const
{
    if (!_connection)
        return notOpen<qint64>();
    return awaitJob(
        _connection, _connection->run([table, values, conflict](SqliteSession &session) {
            return session.insert(table, values, conflict);
        }));
}

QCoro::Task<int> SqliteDatabase::update(const QString &table, const SqliteValues &values,
    const QString &where, const QVariantList &whereArguments) const
{
    if (!_connection)
        return notOpen<int>();
    return awaitJob(_connection,
        _connection->run([table, values, where, whereArguments](SqliteSession &session) {
            return session.update(table, values, where, whereArguments);
        }));
}

QCoro::Task<int> SqliteDatabase::deleteRows(
    const QString &table, const QString &where, const QVariantList &whereArguments) const
{
    if (!_connection)
        return notOpen<int>();
    return awaitJob(
        _connection, _connection->run([table, where, whereArguments](SqliteSession &session) {
            return session.deleteRows(table, where, whereArguments);
        }));
}

QCoro::Task<> SqliteDatabase::runTransaction(std::function<void(SqliteSession &)> work) const
{
    if (!_connection)
        return notOpen<void>();
    return awaitVoidJob(_connection, _connection->runTransaction(std::move(work)));
}

QCoro::Task<SqliteDatabase> openDatabase(QString path, int version, SqliteOnCreate onCreate)
{
    const QString key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::shared_ptr<SqliteConnection> existing = connections().value(key).lock();
    if (existing) {
        // Also while the first open is still running: wait for it, share its outcome.
        const QFuture<void> opened = existing->opened();
        co_await opened;
        if (existing->openError())
            std::rethrow_exception(existing->openError());
        co_return SqliteDatabase(existing);
    }

    auto connection = std::make_shared<SqliteConnection>(key);
    connections().insert(key, connection);
    std::exception_ptr failure;
    try {
        SqliteDatabase database(connection);
        const int storedVersion = co_await awaitJob(connection, connection->open());
        if (storedVersion == 0 && version > 0)
            co_await createSchema(database, version, onCreate);
        connection->finishOpening({});
        co_return database;
    } catch (...) {
        failure = std::current_exception();
    }

    // A failed open is forgotten so that the next one tries again.
    auto &registry = connections();
    const auto entry = registry.constFind(key);
    if (entry != registry.cend() && entry->lock() == connection)
        registry.remove(key);
    connection->finishOpening(failure);
    std::rethrow_exception(failure);
}
