#pragma once

#include "sqlite_access/sqlite_database.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sqlite3.h>

#include <atomic>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcSqlite)

/// What a job hands back across the thread boundary. Exceptions never cross QtConcurrent: the
/// worker catches them and the UI side turns the failure back into a SqliteException.
/// What a job that returns nothing yields (QCoro's tasks keep std::monostate for themselves).
struct NoValue
{
};

template<typename T>
struct JobResult
{
    std::optional<T> value;
    QString error;
    int code = SQLITE_OK;
    int systemError = 0;
};

/// The statements a connection has prepared, by their text, for the next run of the same text:
/// a batch writes thousands of rows through a few statements, and preparing one costs more
/// than running it. The least recently used beyond `kMost` are finalised. Used on the
/// connection's worker only; a statement is taken out while it runs and given back reset.
class SqliteStatementCache
{
public:
    SqliteStatementCache() = default;
    ~SqliteStatementCache() { clear(); }
    Q_DISABLE_COPY_MOVE(SqliteStatementCache)

    /// The statement prepared from `sql`, taken out of the cache; nullptr when none is kept.
    [[nodiscard]] sqlite3_stmt *take(const QString &sql)
    {
        for (auto it = _kept.begin(); it != _kept.end(); ++it) {
            if (it->first == sql) {
                sqlite3_stmt *statement = it->second;
                _kept.erase(it);
                return statement;
            }
        }
        return nullptr;
    }
    /// Keeps `statement`, reset and without bindings, as the newest.
    void giveBack(const QString &sql, sqlite3_stmt *statement)
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        _kept.insert(_kept.begin(), {sql, statement});
        while (_kept.size() > kMost) {
            sqlite3_finalize(_kept.back().second);
            _kept.pop_back();
        }
    }
    /// Finalises every statement kept: before the connection closes.
    void clear()
    {
        for (const auto &[sql, statement] : _kept)
            sqlite3_finalize(statement);
        _kept.clear();
    }

private:
    static constexpr std::size_t kMost = 32;
    std::vector<std::pair<QString, sqlite3_stmt *>> _kept; // newest first
};

/// One open database file: the sqlite3 handle and the single worker thread that alone uses it.
/// Jobs refer to the connection by plain pointer; whoever awaits a job holds a shared reference
/// until the job has finished, and the destructor drains the worker before it closes the file,
/// so no job ever outlives the handle it uses. Create and destroy it on the UI thread only.
class SqliteConnection
{
public:
    explicit SqliteConnection(QString path);
    ~SqliteConnection();
    Q_DISABLE_COPY_MOVE(SqliteConnection)

    [[nodiscard]] const QString &path() const { return _path; }
    /// Set by the open on the worker, read once it has finished.
    [[nodiscard]] bool isReadOnly() const { return _readOnly.load(); }
    /// Finishes when the first open, including the create callback, has ended; openError()
    /// then tells how.
    [[nodiscard]] QFuture<void> opened() { return _openedPromise.future(); }
    void finishOpening(std::exception_ptr error);
    [[nodiscard]] std::exception_ptr openError() const { return _openError; }

    /// Opens the file on the worker, sets the connection's pragmas and yields user_version.
    [[nodiscard]] QFuture<JobResult<int>> open();

    /// Runs `work(SqliteSession &)` on the worker. A job that returns nothing yields
    /// NoValue.
    template<typename Work>
    [[nodiscard]] auto run(Work work);

    /// Runs `work` on the worker inside a transaction (a savepoint when one is already open).
    [[nodiscard]] QFuture<JobResult<NoValue>> runTransaction(
        std::function<void(SqliteSession &)> work);

private:
    int openOnWorker();
    /// Opens the file for reading only, when a folder that cannot be written keeps SQLite from
    /// making the -shm file it needs to read a WAL file.
    bool openReadOnlyOnWorker();

    QString _path;
    std::atomic<bool> _damaged = false;
    std::atomic<bool> _readOnly = false;
    sqlite3 *_db = nullptr;
    SqliteStatementCache _statements;
    QThreadPool _pool;
    QPromise<void> _openedPromise;
    std::exception_ptr _openError;
};

/// Runs `produce` and keeps its value or its error in a JobResult, so that nothing is thrown
/// across the thread pool.
template<typename T, typename Produce>
JobResult<T> captureResult(Produce &&produce)
{
    JobResult<T> result;
    try {
        result.value.emplace(produce());
    } catch (const SqliteException &e) {
        result.error = e.message();
        result.code = e.code();
        result.systemError = e.systemError();
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
        result.code = SQLITE_ERROR;
    } catch (...) {
        result.error = QStringLiteral("unknown error");
        result.code = SQLITE_ERROR;
    }
    return result;
}

template<typename Work>
auto SqliteConnection::run(Work work)
{
    using Returned = std::invoke_result_t<Work &, SqliteSession &>;
    using T = std::conditional_t<std::is_void_v<Returned>, NoValue, Returned>;
    return QtConcurrent::run(&_pool, [this, work = std::move(work)]() mutable -> JobResult<T> {
        return captureResult<T>([this, &work]() -> T {
            if (!_db)
                throw SqliteException(QStringLiteral("the database is not open"));
            SqliteSession session(_db, &_damaged, &_statements);
            if constexpr (std::is_void_v<Returned>) {
                work(session);
                return NoValue {};
            } else {
                return work(session);
            }
        });
    });
}
