#pragma once

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

struct sqlite3;
class SqliteConnection;
class SqliteStatementCache;
class SqliteDatabase;

/// Called once when a database file is new (its user_version is 0), with the database and the
/// version it is being opened with. It runs inside the transaction that then stores the version,
/// so a failure leaves the file as new and the next open calls it again.
using SqliteOnCreate = std::function<QCoro::Task<>(SqliteDatabase, int version)>;

/// One row of a result: column name to value. INTEGER reads as qint64, REAL as double, TEXT as
/// QString, BLOB as QByteArray and NULL as a null QVariant.
using SqliteRow = QVariantMap;
using SqliteRows = QList<SqliteRow>;

/// Column values of a write, in the order the statement lists them.
using SqliteValues = QList<std::pair<QString, QVariant>>;

/// What an insert does when the new row collides with a unique key.
enum class SqliteConflict {
    abort, ///< the insert fails and changes nothing
    replace, ///< the old row is deleted and the new one inserted whole
    ignore, ///< the insert silently does nothing
};

/// A failed statement. what() and message() carry SQLite's own error text unchanged (for
/// example "no such table: x"), so callers can key their repairs on it.
class SqliteException : public std::runtime_error
{
public:
    /// `systemError` is the operating system's error number behind a failed read or write of
    /// the file (errno), 0 when there is none.
    explicit SqliteException(const QString &message, int code = 1, int systemError = 0);

    [[nodiscard]] QString message() const { return QString::fromUtf8(what()); }
    /// SQLite's (extended) result code; 1 (SQLITE_ERROR) for failures of this layer.
    [[nodiscard]] int code() const { return _code; }
    /// The file is not a database or its content is malformed. Once a connection has met such a
    /// failure it runs nothing more (see SqliteDatabase), so a damaged file is never written.
    [[nodiscard]] bool isDamage() const;
    /// Another connection (another process, say) held the file's lock past the busy timeout;
    /// the same statement may well succeed later.
    [[nodiscard]] bool isBusy() const;
    /// The disk holding the file has no room left: SQLITE_FULL, or a failed read or write
    /// (SQLITE_IOERR, as a full disk often shows when the -shm or -wal file cannot grow) whose
    /// system error says so.
    [[nodiscard]] bool isDiskFull() const;
    /// The operating system's error number behind the failure, 0 when none was given.
    [[nodiscard]] int systemError() const { return _systemError; }

private:
    int _code;
    int _systemError;
};

/// Synchronous access to an open connection, handed to the work of
/// SqliteDatabase::transaction(). It lives on the database's worker thread and only for the
/// duration of that work: never keep it, and never use it from another thread. Every method
/// throws SqliteException on failure.
class SqliteSession
{
public:
    Q_DISABLE_COPY_MOVE(SqliteSession)

    /// Runs one statement. Values are bound to its `?` parameters in order; their number must
    /// match. Text after the statement other than blanks and `;` is refused, so a caller cannot
    /// slip a second statement through.
    void execute(const QString &sql, const QVariantList &arguments = {});
    /// Runs one statement and returns its rows.
    [[nodiscard]] SqliteRows rawQuery(const QString &sql, const QVariantList &arguments = {});
    /// Every row of `table`, in the order SQLite returns them.
    [[nodiscard]] SqliteRows query(const QString &table);
    /// Inserts one row and returns its rowid, or -1 when `conflict` is ignore and nothing was
    /// inserted.
    qint64 insert(const QString &table, const SqliteValues &values,
        SqliteConflict conflict = SqliteConflict::abort);
    /// Sets `values` on the rows matching `where` (every row when it is empty) and returns how
    /// many rows changed.
    int update(const QString &table, const SqliteValues &values, const QString &where = {},
        const QVariantList &whereArguments = {});
    /// Deletes the rows matching `where` (every row when it is empty) and returns how many.
    int deleteRows(
        const QString &table, const QString &where = {}, const QVariantList &whereArguments = {});

private:
    friend class SqliteConnection;
    SqliteSession(sqlite3 *db, std::atomic<bool> *damaged, SqliteStatementCache *statements)
        : _db(db)
        , _damaged(damaged)
        , _statements(statements)
    { }
    sqlite3 *_db;
    /// The connection's mark of a damaged file: set by the first statement that finds the
    /// damage, and from then on every statement is refused.
    std::atomic<bool> *_damaged;
    /// The connection's prepared statements, kept for the next run of the same text.
    SqliteStatementCache *_statements;
};

/// A handle to a shared SQLite connection. Every statement runs on the database's own worker
/// thread, one at a time and in the order they were started, and its result comes back to the
/// calling thread as an awaitable task; a failure arrives as SqliteException.
///
/// Handles are cheap to copy and all copies use one connection; it closes when the last handle
/// (and the last statement still running) is gone. Use handles from the UI thread only.
///
/// A statement that finds the file damaged (SqliteException::isDamage()) ends the connection's
/// use: every later statement fails the same way without touching the file, so nothing is
/// written into a damaged database. A new open checks the file again.
/// Table and column names are put into statements quoted but otherwise as given: they must come
/// from the program, never from input. Values always travel as bound parameters.
class SqliteDatabase
{
public:
    /// A handle that is not open: every operation fails.
    SqliteDatabase() = default;

    [[nodiscard]] bool isOpen() const { return _connection != nullptr; }
    /// The cleaned absolute path of the file, or "" when not open.
    [[nodiscard]] QString path() const;
    /// The file could only be opened for reading (it, or its folder, cannot be written): reads
    /// work, every write fails with SQLITE_READONLY.
    [[nodiscard]] bool isReadOnly() const;
    /// Whether a connection to the file at `path` is open or opening: a handle, or a statement
    /// still running, holds it. Once false the file is closed and may be moved.
    [[nodiscard]] static bool isInUse(const QString &path);

    /// The folder for the application's databases (created when missing, owner-only): the
    /// application data folder's "databases" unless setDatabasesPath() chose another.
    [[nodiscard]] static QString databasesPath();
    /// Chooses the databases folder; an empty path restores the default.
    static void setDatabasesPath(const QString &folder);

    [[nodiscard]] QCoro::Task<> execute(
        const QString &sql, const QVariantList &arguments = {}) const;
    [[nodiscard]] QCoro::Task<SqliteRows> rawQuery(
        const QString &sql, const QVariantList &arguments = {}) const;
    [[nodiscard]] QCoro::Task<SqliteRows> query(const QString &table) const;
    [[nodiscard]] QCoro::Task<qint64> insert(const QString &table, const SqliteValues &values,
        SqliteConflict conflict = SqliteConflict::abort) const;
    [[nodiscard]] QCoro::Task<int> update(const QString &table, const SqliteValues &values,
        const QString &where = {}, const QVariantList &whereArguments = {}) const;
    [[nodiscard]] QCoro::Task<int> deleteRows(const QString &table, const QString &where = {},
        const QVariantList &whereArguments = {}) const;

    /// Runs `work(SqliteSession &)` on the worker thread inside one transaction and yields what
    /// it returns. The transaction commits when `work` returns and rolls back when it throws;
    /// the task then fails with SqliteException carrying the exception's text. Other statements
    /// of this database wait until it has finished. Nested inside another transaction it
    /// becomes a savepoint.
    ///
    /// `work` must be copyable and is destroyed on the worker thread: it must not capture a
    /// SqliteDatabase or anything else that belongs to the UI thread.
    template<typename Work>
    [[nodiscard]] auto transaction(Work work) const
        -> QCoro::Task<std::invoke_result_t<Work &, SqliteSession &>>;

    /// Builds the quoted form of a table or column name.
    [[nodiscard]] static QString quoteIdentifier(const QString &name);

private:
    friend QCoro::Task<SqliteDatabase> openDatabase(
        QString path, int version, SqliteOnCreate onCreate);
    explicit SqliteDatabase(std::shared_ptr<SqliteConnection> connection)
        : _connection(std::move(connection))
    { }

    [[nodiscard]] QCoro::Task<> runTransaction(std::function<void(SqliteSession &)> work) const;

    template<typename R>
    static QCoro::Task<R> takeResult(QCoro::Task<> done, std::shared_ptr<std::optional<R>> result)
    {
        co_await std::move(done);
        co_return std::move(**result);
    }

    std::shared_ptr<SqliteConnection> _connection;
};

/// Opens the database file at `path` (created when missing) in WAL mode with synchronous=NORMAL.
/// The file, and the -wal and -shm files SQLite makes beside it, are owner-only (a file made
/// here is created so; an existing one loses any access of others), and so is the databases
/// folder. The file's integrity is checked before anything is written: a damaged file fails
/// the open with a SqliteException whose isDamage() is true. A file that cannot be written
/// opens for reading (isReadOnly()), also in a folder that cannot be written as long as no
/// -wal file of unsaved changes lies beside it.
/// All opens of one path (after cleaning it to an absolute path) share one connection, also
/// while the first open is still running. When the file's user_version is 0 and `version` is
/// above 0, `onCreate` runs and user_version becomes `version`. A failure arrives as
/// SqliteException. Call it from the UI thread.
[[nodiscard]] QCoro::Task<SqliteDatabase> openDatabase(
    QString path, int version, SqliteOnCreate onCreate = {});

template<typename Work>
auto SqliteDatabase::transaction(Work work) const
    -> QCoro::Task<std::invoke_result_t<Work &, SqliteSession &>>
{
    using R = std::invoke_result_t<Work &, SqliteSession &>;
    if constexpr (std::is_void_v<R>) {
        return runTransaction(std::function<void(SqliteSession &)>(std::move(work)));
    } else {
        // Written on the worker, read here only after the transaction task has finished.
        auto result = std::make_shared<std::optional<R>>();
        std::function<void(SqliteSession &)> body
            = [work = std::move(work), result](
                  SqliteSession &session) mutable { result->emplace(work(session)); };
        return takeResult<R>(runTransaction(std::move(body)), std::move(result));
    }
}
