#include "local_data/database_manager.h"

#include "local_data/local_store_exception.h"
#include "local_data_log_p.h"

#include <QDir>
#include <QPointer>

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

/// Ends a failed insert: a table that has gone is created again for the next insert, and the
/// caller learns that this record was not stored.
[[noreturn]] void failInsert(const SqliteDatabase &database, const QString &table,
    const QString &createQuery, const QString &error, const QString &entityText)
{
    qCWarning(
        lcLocalData, "insert into %ls failed: %ls", qUtf16Printable(table), qUtf16Printable(error));
    if (isMissingTable(error))
        detachLogged(database.execute(createQuery));
    throw LocalStoreException(u"Failed to insert: "_s + entityText + u'.');
}

struct PersistOutcome
{
    enum Kind { written, insertFailed, updateFailed };
    Kind kind = written;
    QString error;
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
        qCWarning(lcLocalData, "key query on %ls failed, inserting: %s", qUtf16Printable(table),
            e.what());
    }
    if (matches.isEmpty()) {
        try {
            session.insert(table, insertValues, SqliteConflict::replace);
            return {};
        } catch (const std::exception &e) {
            return {PersistOutcome::insertFailed, textOf(e)};
        }
    }
    try {
        session.update(table, updateValues, u"id = ?"_s, {matches.first().value(u"id"_s)});
        return {};
    } catch (const std::exception &e) {
        return {PersistOutcome::updateFailed, textOf(e)};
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
    QString insertError;
    QString updateError;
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

} // namespace

ADatabaseManager::ADatabaseManager(QString tableName, int version, QObject *parent)
    : QObject(parent)
    , _version(version)
    , _tableName(std::move(tableName))
{ }

ADatabaseManager::~ADatabaseManager() = default;

QString ADatabaseManager::databaseFileName()
{
    return u"excel_mapper.db"_s;
}

QString ADatabaseManager::databasePath()
{
    return QDir::toNativeSeparators(
        QDir(SqliteDatabase::databasesPath()).filePath(databaseFileName()));
}

QCoro::Task<> ADatabaseManager::initDataBase()
{
    QPointer<ADatabaseManager> self(this);
    const QString createQuery = createTableQuery();
    SqliteOnCreate onCreate
        = [createQuery](SqliteDatabase database, int) { return database.execute(createQuery); };
    SqliteDatabase database = co_await openDatabase(databasePath(), _version, std::move(onCreate));
    if (!self)
        co_return;
    _database = database;

    const bool exists = co_await tableExists();
    if (!self)
        co_return;
    if (!exists) {
        co_await rebuildTable();
        if (!self)
            co_return;
    }
    co_await createIndexes(_database, indexQueries());
    if (!self)
        co_return;
    // Also after a failed rebuild: the manager then meets the missing table in its operations.
    _dbIsReady = true;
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
    if (!_dbIsReady)
        co_return;
    const SqliteValues values = entity.toMap();
    const QString entityText = entity.toString();
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    const QString createQuery = createTableQuery();
    QString error;
    try {
        co_await database.insert(table, values, SqliteConflict::replace);
        co_return;
    } catch (const std::exception &e) {
        error = textOf(e);
    }
    failInsert(database, table, createQuery, error, entityText);
}

QCoro::Task<> ADatabaseManager::update(qint64 id, const ALocalEntity &entity)
{
    if (!_dbIsReady)
        co_return;
    QPointer<ADatabaseManager> self(this);
    const SqliteValues values = entity.toMap(true);
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    const QVariantList whereArguments {id};
    QString error;
    try {
        co_await database.update(table, values, u"id = ?"_s, whereArguments);
        co_return;
    } catch (const std::exception &e) {
        error = textOf(e);
    }
    qCWarning(
        lcLocalData, "update of %ls failed: %ls", qUtf16Printable(table), qUtf16Printable(error));
    if (self)
        self->repairAfterFailedUpdate(error);
}

void ADatabaseManager::repairAfterFailedUpdate(const QString &error)
{
    // The table no longer has the record's columns; its rows are lost with the rebuild.
    if (isMissingColumn(error))
        detachLogged(rebuildTable());
}

QCoro::Task<SqliteRows> ADatabaseManager::fetchAll()
{
    if (!_dbIsReady)
        co_return SqliteRows {};
    QPointer<ADatabaseManager> self(this);
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    QString error;
    try {
        co_return co_await database.query(table);
    } catch (const std::exception &e) {
        error = textOf(e);
    }
    qCWarning(
        lcLocalData, "reading %ls failed: %ls", qUtf16Printable(table), qUtf16Printable(error));
    // Only a table that is gone or has the wrong columns is rebuilt; a passing failure (a
    // locked or busy file) must not cost the user's mappings.
    if (self && (isMissingTable(error) || isMissingColumn(error)))
        detachLogged(self->rebuildTable());
    co_return SqliteRows {};
}

QCoro::Task<SqliteRows> ADatabaseManager::fetchWhere(QString where, QVariantList arguments)
{
    if (!_dbIsReady)
        co_return SqliteRows {};
    const SqliteDatabase database = _database;
    const QString table = _tableName;
    try {
        co_return co_await database.rawQuery(
            u"SELECT * FROM "_s + table + u" WHERE "_s + where, arguments);
    } catch (const std::exception &e) {
        qCWarning(lcLocalData, "query on %ls failed: %s", qUtf16Printable(table), e.what());
    }
    co_return SqliteRows {};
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
    if (!_dbIsReady)
        co_return;
    QPointer<ADatabaseManager> self(this);
    const SqliteValues insertValues = entity.toMap();
    const SqliteValues updateValues = entity.toMap(true);
    const QString entityText = entity.toString();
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
        outcome = {PersistOutcome::insertFailed, textOf(e)};
    }

    switch (outcome.kind) {
    case PersistOutcome::written:
        co_return;
    case PersistOutcome::insertFailed:
        failInsert(database, table, createQuery, outcome.error, entityText);
    case PersistOutcome::updateFailed:
        qCWarning(lcLocalData, "update of %ls failed: %ls", qUtf16Printable(table),
            qUtf16Printable(outcome.error));
        if (self)
            self->repairAfterFailedUpdate(outcome.error);
        co_return;
    }
}

QCoro::Task<> ADatabaseManager::persistManyByKey(
    QString keyWhere, const QList<KeyedEntity> &entities)
{
    if (!_dbIsReady || entities.isEmpty())
        co_return;
    QPointer<ADatabaseManager> self(this);
    QList<PersistWrite> writes;
    QStringList entityTexts;
    writes.reserve(entities.size());
    entityTexts.reserve(entities.size());
    for (const KeyedEntity &keyed : entities) {
        writes.append({keyed.keyArguments, keyed.entity->toMap(), keyed.entity->toMap(true)});
        entityTexts.append(keyed.entity->toString());
    }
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
                outcome->insertError = one.error;
                // Rolls back what the batch wrote so far: the caller learns that the list was
                // not stored, not which part of it was.
                throw std::runtime_error(one.error.toStdString());
            }
            if (one.kind == PersistOutcome::updateFailed && outcome->updateError.isEmpty())
                outcome->updateError = one.error;
        }
    };
    std::optional<QString> transactionError;
    try {
        co_await database.transaction(work);
    } catch (const std::exception &e) {
        transactionError = textOf(e);
    }

    if (!outcome->updateError.isEmpty()) {
        qCWarning(lcLocalData, "update of %ls failed: %ls", qUtf16Printable(table),
            qUtf16Printable(outcome->updateError));
        if (self)
            self->repairAfterFailedUpdate(outcome->updateError);
    }
    if (transactionError) {
        // Without a failed insert the transaction itself failed (a locked file): nothing was
        // stored, and the first record stands for the list.
        const bool insertFailed = outcome->failedInsert >= 0;
        failInsert(database, table, createQuery,
            insertFailed ? outcome->insertError : *transactionError,
            entityTexts.at(insertFailed ? outcome->failedInsert : 0));
    }
}
