#include "local_data/database_manager.h"

#include "local_data/local_store_exception.h"
#include "local_data_log_p.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLocalData, "orvane.local_data")

namespace {

bool isMissingTable(const QString &error)
{
    return error.contains(u"no such table"_s);
}

bool isMissingColumn(const QString &error)
{
    return error.contains(u"no such column"_s);
}

QString textOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

/// A failure of the database: the engine's text for the log and the repairs keyed on it, and
/// the reason the user is told.
struct StoreFailure
{
    QString error;
    QString reason;
};

StoreFailure failureOf(const std::exception &e)
{
    return {textOf(e), ADatabaseManager::failureReason(e)};
}

/// Ends a failed insert: a table that has gone is created again for the next insert, and the
/// caller learns that this record was not stored, and why.
[[noreturn]] void failInsert(const SqliteDatabase &database, const QString &table,
    const QString &createQuery, const StoreFailure &failure, const QString &entityText)
{
    qCWarning(lcLocalData, "insert into %ls failed: %ls", qUtf16Printable(table),
        qUtf16Printable(failure.error));
    if (isMissingTable(failure.error))
        detachLogged(database.execute(createQuery));
    throw LocalStoreException(u"Failed to insert: "_s + entityText + u'.', failure.reason);
}

/// Ends a keyed write whose update failed: the record was not stored, and why.
[[noreturn]] void failUpdate(
    const QString &table, const StoreFailure &failure, const QString &entityText)
{
    qCWarning(lcLocalData, "update of %ls failed: %ls", qUtf16Printable(table),
        qUtf16Printable(failure.error));
    throw LocalStoreException(u"Failed to update: "_s + entityText + u'.', failure.reason);
}

/// A failed read or update: the caller must not take it for "nothing stored".
[[noreturn]] void failOperation(
    const char *operation, const QString &table, const StoreFailure &failure)
{
    qCWarning(lcLocalData, "%s %ls failed: %ls", operation, qUtf16Printable(table),
        qUtf16Printable(failure.error));
    throw LocalStoreException(
        u"%1 %2 failed."_s.arg(QString::fromLatin1(operation), table), failure.reason);
}

struct PersistOutcome
{
    enum Kind { written, insertFailed, updateFailed };
    Kind kind = written;
    StoreFailure failure;
};

// Runs on the database's worker inside one transaction, so no other job of the database can
// slip between the key query and the write.
PersistOutcome persistOnWorker(SqliteSession &session, const QString &table,
    const QString &keyQuery, const QVariantList &keyArguments, const SqliteValues &insertValues,
    const SqliteValues &updateValues)
{
    SqliteRows matches;
    try {
        matches = session.rawQuery(keyQuery, keyArguments);
    } catch (const std::exception &e) {
        // Inserting after a failed lookup could store a second record of one key.
        return {PersistOutcome::insertFailed, failureOf(e)};
    }
    if (matches.isEmpty()) {
        try {
            session.insert(table, insertValues, SqliteConflict::replace);
            return {};
        } catch (const std::exception &e) {
            return {PersistOutcome::insertFailed, failureOf(e)};
        }
    }
    try {
        session.update(table, updateValues, u"id = ?"_s, {matches.first().value(u"id"_s)});
        return {};
    } catch (const std::exception &e) {
        return {PersistOutcome::updateFailed, failureOf(e)};
    }
}

/// One record of a batch, as the worker writes it.
struct PersistWrite
{
    QVariantList keyArguments;
    SqliteValues insertValues;
    SqliteValues updateValues;
};

/// Written by the batch on the worker, read here once its transaction has ended.
struct BatchOutcome
{
    qsizetype failedInsert = -1;
    StoreFailure insertFailure;
    StoreFailure updateFailure;
    qsizetype failedUpdate = -1;
};

/// Creates the lookup indexes one by one. A failure is only logged: lookups still work without
/// an index, only slower, so it must never cost the table its readiness.
QCoro::Task<> createIndexes(SqliteDatabase database, QStringList queries)
{
    for (const QString &query : queries) {
        try {
            co_await database.execute(query);
        } catch (const std::exception &e) {
            qCWarning(lcLocalData, "creating an index failed: %s", e.what());
        }
    }
}

// Outside the coroutine below: g++ 12 fails on the logging macros' literals in a coroutine.
void logAddedColumn(const QString &table, const QString &column, const char *failure)
{
    if (failure)
        qCWarning(lcLocalData, "adding columns to %ls failed: %s", qUtf16Printable(table), failure);
    else
        qCInfo(lcLocalData, "added column %ls to %ls", qUtf16Printable(column),
            qUtf16Printable(table));
}

/// Gives a table of an older store the columns added since. The names are the program's own.
/// A failure is logged: the table then meets the missing column as before.
QCoro::Task<> addMissingColumns(
    SqliteDatabase database, QString table, QList<std::pair<QString, QString>> columns)
{
    if (columns.isEmpty())
        co_return;
    try {
        const QVariantList arguments {table};
        const SqliteRows present
            = co_await database.rawQuery(u"SELECT name FROM pragma_table_info(?)"_s, arguments);
        QStringList names;
        for (const SqliteRow &row : present)
            names.append(row.value(u"name"_s).toString());
        for (const std::pair<QString, QString> &column : columns) {
            if (names.contains(column.first))
                continue;
            co_await database.execute(
                u"ALTER TABLE "_s + table + u" ADD COLUMN "_s + column.second);
            logAddedColumn(table, column.first, nullptr);
        }
    } catch (const std::exception &e) {
        logAddedColumn(table, QString(), e.what());
    }
}

void logOpenFailure(const std::exception &e)
{
    qCWarning(lcLocalData, "opening %ls failed: %s",
        qUtf16Printable(ADatabaseManager::databasePath()), e.what());
}

} // namespace

namespace {

/// Every manager alive, so that setting the store aside can make each let its connection go.
/// Touched on the UI thread only.
QList<ADatabaseManager *> &liveManagers()
{
    static QList<ADatabaseManager *> managers;
    return managers;
}

/// The first free name of "<base>-damaged-<date>[-n].db" beside `path`, free also for its
/// -wal and -shm files.
QString freeAsideName(const QString &path)
{
    const QFileInfo info(path);
    const QString stem = info.dir().filePath(info.completeBaseName() + u"-damaged-"_s
        + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s));
    for (int n = 1;; ++n) {
        const QString name = stem + (n == 1 ? QString() : u"-%1"_s.arg(n)) + u'.' + info.suffix();
        if (!QFileInfo::exists(name) && !QFileInfo::exists(name + u"-wal"_s)
            && !QFileInfo::exists(name + u"-shm"_s))
            return name;
    }
}

/// Resumes the awaiting coroutine a moment later, on the event loop.
struct Pause
{
    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        QTimer::singleShot(std::chrono::milliseconds(20), [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept { }
};

void logSetAside(const QString &from, const QString &to)
{
    qCWarning(lcLocalData, "the local store %ls was set aside as %ls", qUtf16Printable(from),
        qUtf16Printable(to));
}

} // namespace

ADatabaseManager::ADatabaseManager(QString tableName, int version, QObject *parent)
    : QObject(parent)
    , _version(version)
    , _tableName(std::move(tableName))
{
    liveManagers().append(this);
}

ADatabaseManager::~ADatabaseManager()
{
    liveManagers().removeOne(this);
}

QString ADatabaseManager::readOnlyReason()
{
    return failureReason(SqliteException(u"the store is read-only"_s, SQLITE_READONLY));
}

QCoro::Task<QString> ADatabaseManager::setStoreAside()
{
    const QString path = QDir::fromNativeSeparators(databasePath());
    const QString reopen
        = u"The local store %1 was set aside; it opens again."_s.arg(databasePath());
    for (ADatabaseManager *manager : std::as_const(liveManagers())) {
        manager->_database = SqliteDatabase();
        manager->_dbIsReady = false;
        // The next operation opens the store again, as after a failed open.
        manager->_openFailure = reopen;
        manager->_openFailedOnDamage = false;
    }
    // A statement under way holds the connection until it ends; on Windows an open file
    // cannot be renamed.
    QDeadlineTimer deadline(10000);
    while (SqliteDatabase::isInUse(path) && !deadline.hasExpired())
        co_await Pause {};
    if (SqliteDatabase::isInUse(path))
        throw LocalStoreException(u"The damaged store could not be set aside."_s,
            u"The local store %1 is still in use. Try again in a moment."_s.arg(databasePath()));

    const QString aside = freeAsideName(path);
    const QString cannotMove
        = u"The local store %1 could not be moved. Check that you may write its folder."_s.arg(
            databasePath());
    if (!QFile::rename(path, aside))
        throw LocalStoreException(u"The damaged store could not be set aside."_s, cannotMove);
    // A -wal file left behind would be read into the new store.
    if (QFileInfo::exists(path + u"-wal"_s)
        && !QFile::rename(path + u"-wal"_s, aside + u"-wal"_s)) {
        QFile::rename(aside, path);
        throw LocalStoreException(u"The damaged store could not be set aside."_s, cannotMove);
    }
    if (QFileInfo::exists(path + u"-shm"_s))
        QFile::rename(path + u"-shm"_s, aside + u"-shm"_s);
    logSetAside(path, aside);
    co_return QDir::toNativeSeparators(aside);
}

QString ADatabaseManager::databaseFileName()
{
    return u"excel_mapper.db"_s;
}

QString ADatabaseManager::databasePath()
{
    return QDir::toNativeSeparators(
        QDir(SqliteDatabase::databasesPath()).filePath(databaseFileName()));
}

QString ADatabaseManager::failureReason(const std::exception &failure)
{
    if (const auto *store = dynamic_cast<const LocalStoreException *>(&failure))
        return store->reason().isEmpty() ? store->message() : store->reason();
    const QString path = databasePath();
    const auto *sqlite = dynamic_cast<const SqliteException *>(&failure);
    if (!sqlite)
        return u"The local store %1 failed: %2."_s.arg(path, textOf(failure));
    if (sqlite->isDiskFull())
        return u"The disk holding the local store %1 is full. Free some space and try again."_s.arg(
            path);
    if (sqlite->isDamage())
        return u"The local store %1 is damaged; nothing more is written to it."_s.arg(path);
    if (sqlite->isBusy())
        return u"The local store %1 is locked by another program. Close it and try again."_s.arg(
            path);
    switch (sqlite->code() & 0xff) {
    case SQLITE_IOERR:
        return u"The disk holding the local store %1 could not be read or written. Check the "
               "disk and try again."_s.arg(path);
    case SQLITE_READONLY:
        return u"The local store %1 cannot be written: the file or its folder is read-only. "
               "Allow writing to both and start again."_s.arg(path);
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return u"The local store %1 cannot be opened. Check that its folder exists and that you "
               "may read and write the folder and the file."_s.arg(path);
    default:
        // No plain words for a failure of this program's own: the engine's text is the clue.
        return u"The local store %1 failed: %2."_s.arg(path, textOf(failure));
    }
}

QCoro::Task<> ADatabaseManager::initDataBase()
{
    QPointer<ADatabaseManager> self(this);
    const QString createQuery = createTableQuery();
    SqliteOnCreate onCreate
        = [createQuery](SqliteDatabase database, int) { return database.execute(createQuery); };
    SqliteDatabase database;
    try {
        database = co_await openDatabase(databasePath(), _version, std::move(onCreate));
    } catch (const std::exception &e) {
        logOpenFailure(e);
        // Kept, so that the reads and writes of a store that never opened fail with the reason
        // instead of reading as nothing stored; each of them tries the open again.
        if (self) {
            self->_openFailure = failureOf(e).reason;
            const auto *sqlite = dynamic_cast<const SqliteException *>(&e);
            self->_openFailedOnDamage = sqlite && sqlite->isDamage();
        }
        throw;
    }
    if (!self)
        co_return;
    _database = database;
    _openFailure.clear();
    _openFailedOnDamage = false;

    const bool exists = co_await tableExists();
    if (!self)
        co_return;
    if (!exists) {
        co_await rebuildTable();
        if (!self)
            co_return;
    } else {
        co_await addMissingColumns(_database, _tableName, addedColumns());
        if (!self)
            co_return;
    }
    co_await createIndexes(_database, indexQueries());
    if (!self)
        co_return;
    // Also after a failed rebuild: the manager then meets the missing table in its operations.
    _dbIsReady = true;
}

QCoro::Task<> ADatabaseManager::openAgainAfterFailure()
{
    if (_dbIsReady || _openFailure.isEmpty())
        co_return;
    QPointer<ADatabaseManager> self(this);
    QString reason;
    try {
        co_await initDataBase();
        co_return;
    } catch (const std::exception &e) {
        reason = failureOf(e).reason;
    }
    if (self)
        self->_openFailure = reason;
    throw LocalStoreException(u"Opening the local store failed."_s, reason);
}

QCoro::Task<> ADatabaseManager::openAgainBeforeInsert(QString entityText)
{
    if (_openFailure.isEmpty())
        co_return;
    try {
        co_await openAgainAfterFailure();
    } catch (const LocalStoreException &e) {
        throw LocalStoreException(u"Failed to insert: "_s + entityText + u'.', e.reason());
    }
}

QCoro::Task<bool> ADatabaseManager::tableExists()
{
    const SqliteDatabase database = _database;
    const QVariantList arguments {u"table"_s, _tableName};
    try {
        const SqliteRows rows = co_await database.rawQuery(
            u"SELECT * FROM sqlite_master WHERE type=? AND name=?"_s, arguments);
        co_return !rows.isEmpty();
    } catch (const std::exception &e) {
        qCWarning(lcLocalData, "checking table %ls failed: %s",
            qUtf16Printable(arguments.at(1).toString()), e.what());
    }
    co_return false;
}

QCoro::Task<> ADatabaseManager::rebuildTable()
{
    _dbIsReady = false;
    QPointer<ADatabaseManager> self(this);
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    const QString createQuery = createTableQuery();
    const QStringList indexes = indexQueries();
    try {
        co_await database.execute(u"DROP TABLE IF EXISTS "_s + table);
        co_await database.execute(createQuery);
    } catch (const std::exception &e) {
        // Stays not ready: a later rebuild may succeed.
        qCWarning(lcLocalData, "rebuilding table %ls failed: %s", qUtf16Printable(table), e.what());
        co_return;
    }
    co_await createIndexes(database, indexes);
    if (self)
        self->_dbIsReady = true;
}

QCoro::Task<> ADatabaseManager::insert(const ALocalEntity &entity)
{
    const SqliteValues values = entity.toMap();
    const QString entityText = entity.toString();
    co_await openAgainBeforeInsert(entityText);
    if (!_dbIsReady)
        co_return;
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    const QString createQuery = createTableQuery();
    StoreFailure failure;
    try {
        co_await database.insert(table, values, SqliteConflict::replace);
        co_return;
    } catch (const std::exception &e) {
        failure = failureOf(e);
    }
    failInsert(database, table, createQuery, failure, entityText);
}

QCoro::Task<> ADatabaseManager::update(qint64 id, const ALocalEntity &entity)
{
    const SqliteValues values = entity.toMap(true);
    if (!_openFailure.isEmpty())
        co_await openAgainAfterFailure();
    if (!_dbIsReady)
        co_return;
    QPointer<ADatabaseManager> self(this);
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    const QVariantList whereArguments {id};
    StoreFailure failure;
    try {
        co_await database.update(table, values, u"id = ?"_s, whereArguments);
        co_return;
    } catch (const std::exception &e) {
        failure = failureOf(e);
    }
    if (self && self->repairAfterFailedUpdate(failure.error))
        co_return;
    failOperation("Updating", table, failure);
}

bool ADatabaseManager::repairAfterFailedUpdate(const QString &error)
{
    // The table no longer has the record's columns; its rows are lost with the rebuild.
    if (!isMissingColumn(error))
        return false;
    qCWarning(lcLocalData, "update of %ls failed, rebuilding it: %ls", qUtf16Printable(_tableName),
        qUtf16Printable(error));
    detachLogged(rebuildTable());
    return true;
}

QCoro::Task<SqliteRows> ADatabaseManager::fetchAll()
{
    if (!_openFailure.isEmpty())
        co_await openAgainAfterFailure();
    if (!_dbIsReady)
        co_return SqliteRows {};
    QPointer<ADatabaseManager> self(this);
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    StoreFailure failure;
    try {
        co_return co_await database.query(table);
    } catch (const std::exception &e) {
        failure = failureOf(e);
    }
    // Only a table that is gone or has the wrong columns is rebuilt; any other failure (a
    // locked or damaged file) must neither cost the user's mappings nor read as none.
    if (isMissingTable(failure.error) || isMissingColumn(failure.error)) {
        qCWarning(lcLocalData, "reading %ls failed, rebuilding it: %ls", qUtf16Printable(table),
            qUtf16Printable(failure.error));
        if (self)
            detachLogged(self->rebuildTable());
        co_return SqliteRows {};
    }
    failOperation("Reading", table, failure);
}

QCoro::Task<SqliteRows> ADatabaseManager::fetchWhere(QString where, QVariantList arguments)
{
    if (!_openFailure.isEmpty())
        co_await openAgainAfterFailure();
    if (!_dbIsReady)
        co_return SqliteRows {};
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    StoreFailure failure;
    try {
        co_return co_await database.rawQuery(
            u"SELECT * FROM "_s + table + u" WHERE "_s + where, arguments);
    } catch (const std::exception &e) {
        failure = failureOf(e);
    }
    failOperation("Reading", table, failure);
}

QCoro::Task<> ADatabaseManager::deleteRow(qint64 id)
{
    if (!_dbIsReady)
        co_return;
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    const QVariantList whereArguments {id};
    try {
        co_await database.deleteRows(table, u"id = ?"_s, whereArguments);
    } catch (const std::exception &e) {
        qCWarning(lcLocalData, "delete from %ls failed: %s", qUtf16Printable(table), e.what());
    }
}

QCoro::Task<> ADatabaseManager::persistByKey(
    QString keyWhere, QVariantList keyArguments, const ALocalEntity &entity)
{
    const SqliteValues insertValues = entity.toMap();
    const SqliteValues updateValues = entity.toMap(true);
    const QString entityText = entity.toString();
    co_await openAgainBeforeInsert(entityText);
    if (!_dbIsReady)
        co_return;
    QPointer<ADatabaseManager> self(this);
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    const QString createQuery = createTableQuery();
    const QString keyQuery = u"SELECT * FROM "_s + table + u" WHERE "_s + keyWhere;

    auto work = [table, keyQuery, keyArguments, insertValues, updateValues](
                    SqliteSession &session) {
        return persistOnWorker(session, table, keyQuery, keyArguments, insertValues, updateValues);
    };
    PersistOutcome outcome;
    try {
        outcome = co_await database.transaction(work);
    } catch (const std::exception &e) {
        // The transaction itself failed (the file was locked, say): nothing was stored.
        outcome = {PersistOutcome::insertFailed, failureOf(e)};
    }

    switch (outcome.kind) {
    case PersistOutcome::written:
        co_return;
    case PersistOutcome::insertFailed:
        failInsert(database, table, createQuery, outcome.failure, entityText);
    case PersistOutcome::updateFailed:
        if (self && self->repairAfterFailedUpdate(outcome.failure.error))
            co_return;
        failUpdate(table, outcome.failure, entityText);
    }
}

QCoro::Task<> ADatabaseManager::persistManyByKey(
    QString keyWhere, const QList<KeyedEntity> &entities)
{
    if (entities.isEmpty())
        co_return;
    QList<PersistWrite> writes;
    QStringList entityTexts;
    writes.reserve(entities.size());
    entityTexts.reserve(entities.size());
    for (const KeyedEntity &keyed : entities) {
        writes.append({keyed.keyArguments, keyed.entity->toMap(), keyed.entity->toMap(true)});
        entityTexts.append(keyed.entity->toString());
    }
    co_await openAgainBeforeInsert(entityTexts.first());
    if (!_dbIsReady)
        co_return;
    QPointer<ADatabaseManager> self(this);
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    const QString createQuery = createTableQuery();
    const QString keyQuery = u"SELECT * FROM "_s + table + u" WHERE "_s + keyWhere;
    auto outcome = std::make_shared<BatchOutcome>();

    auto work = [table, keyQuery, writes, outcome](SqliteSession &session) {
        for (qsizetype i = 0; i < writes.size(); ++i) {
            const PersistWrite &write = writes.at(i);
            const PersistOutcome one = persistOnWorker(session, table, keyQuery, write.keyArguments,
                write.insertValues, write.updateValues);
            if (one.kind == PersistOutcome::insertFailed) {
                outcome->failedInsert = i;
                outcome->insertFailure = one.failure;
                // Rolls back what the batch wrote so far: the caller learns that the list was
                // not stored, not which part of it was.
                throw std::runtime_error(one.failure.error.toStdString());
            }
            if (one.kind == PersistOutcome::updateFailed && outcome->failedUpdate < 0) {
                outcome->failedUpdate = i;
                outcome->updateFailure = one.failure;
            }
        }
    };
    std::optional<StoreFailure> transactionFailure;
    try {
        co_await database.transaction(work);
    } catch (const std::exception &e) {
        transactionFailure = failureOf(e);
    }

    if (transactionFailure) {
        // Without a failed insert the transaction itself failed (a locked file): nothing was
        // stored, and the first record stands for the list.
        const bool insertFailed = outcome->failedInsert >= 0;
        failInsert(database, table, createQuery,
            insertFailed ? outcome->insertFailure : *transactionFailure,
            entityTexts.at(insertFailed ? outcome->failedInsert : 0));
    }
    if (outcome->failedUpdate >= 0) {
        if (self && self->repairAfterFailedUpdate(outcome->updateFailure.error))
            co_return;
        failUpdate(table, outcome->updateFailure, entityTexts.at(outcome->failedUpdate));
    }
}
