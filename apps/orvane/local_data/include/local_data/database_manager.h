#pragma once

#include <local_data/local_entity.h>

#include <sqlite_access/sqlite_database.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <exception>
#include <utility>

/// Base of the managers of the local mapping store, one per table of "excel_mapper.db".
///
/// A manager is forgiving about its table: until initDataBase() has finished, and while its
/// table is being rebuilt, writes do nothing and reads yield empty lists. A missing table is
/// created, a table whose columns no longer fit is dropped and created again. It is strict about
/// the file: a store that could not be opened (locked, damaged, unreadable) or a statement that
/// fails otherwise fails the operation with LocalStoreException and its reason, so that nothing
/// reads a failure as "nothing stored"; after a failed open every operation first tries the
/// open again. Use it from the UI thread; operations may be left running when the manager goes
/// away.
///
/// The entity passed to a write is read before the operation first waits, so a temporary may
/// be passed to an operation that is not awaited.
class ADatabaseManager : public QObject
{
    Q_OBJECT
public:
    ~ADatabaseManager() override;
    Q_DISABLE_COPY_MOVE(ADatabaseManager)

    /// The name of the store's database file.
    [[nodiscard]] static QString databaseFileName();
    /// The database file inside the databases folder of the access layer.
    [[nodiscard]] static QString databasePath();
    /// Why a failure of the store happened, in the user's words: what is wrong with the store,
    /// where it is and what to do (a full disk, a disk that cannot be read or written, a file
    /// that cannot be written or opened, damage, another program). The engine's own text is
    /// only for the log, but for a failure with no such words, which keeps it. A
    /// LocalStoreException gives its reason. Every failure the managers raise is told so.
    [[nodiscard]] static QString failureReason(const std::exception &failure);
    /// Why nothing can be stored in a store that opened for reading only, as failureReason().
    [[nodiscard]] static QString readOnlyReason();

    /// Moves the store's file, and its -wal and -shm files, to a free name beside it that tells
    /// the date ("excel_mapper-damaged-20260131-142501.db"), so that the next open makes a fresh
    /// store; nothing is deleted or overwritten. Every manager lets its connection go first and
    /// opens the new store at its next operation; the move waits (a few seconds at most) for
    /// statements still running. Yields the copy's path; fails with LocalStoreException when
    /// the file stays in use or cannot be moved, the store then left where it was.
    [[nodiscard]] static QCoro::Task<QString> setStoreAside();

    [[nodiscard]] int version() const { return _version; }
    [[nodiscard]] const QString &tableName() const { return _tableName; }
    [[nodiscard]] bool dbIsReady() const { return _dbIsReady; }
    /// Why the last open failed, for the user; empty once an open succeeded.
    [[nodiscard]] const QString &openFailure() const { return _openFailure; }
    /// The last open failed on a damaged file.
    [[nodiscard]] bool openFailedOnDamage() const { return _openFailedOnDamage; }
    /// The store opened for reading only: its rows are read, every write fails.
    [[nodiscard]] bool isReadOnly() const { return _database.isReadOnly(); }

    /// The CREATE statement of this manager's table.
    [[nodiscard]] virtual QString createTableQuery() const = 0;
    /// The CREATE INDEX IF NOT EXISTS statements of the lookups this manager makes often. An
    /// index only speeds the lookups up; the table's columns stay as they are.
    [[nodiscard]] virtual QStringList indexQueries() const { return {}; }
    /// Columns that the table gained after stores were written with it, each as its name and
    /// its declaration ("fingerprint TEXT"). A table of an older store lacking one gets it
    /// added when the store opens, its rows kept (the missing-column repair would drop them).
    [[nodiscard]] virtual QList<std::pair<QString, QString>> addedColumns() const { return {}; }

    /// Opens the database (creating this table when the file is new), creates the table when
    /// it is missing, and makes the manager ready, also when that repair failed. A failed open
    /// reaches the caller and leaves the manager not ready, with openFailure() set.
    [[nodiscard]] QCoro::Task<> initDataBase();
    /// Whether the table exists; false on any failure, also before the database is open.
    [[nodiscard]] QCoro::Task<bool> tableExists();
    /// Drops and creates the table; not ready meanwhile, and still not ready when that failed.
    /// A failed index is only logged.
    [[nodiscard]] QCoro::Task<> rebuildTable();
    /// Inserts the entity, replacing a row with the same id. Fails with LocalStoreException
    /// "Failed to insert: <entity>." and the reason; a missing table is created again for the
    /// next insert.
    [[nodiscard]] QCoro::Task<> insert(const ALocalEntity &entity);
    /// Writes every column but id of the entity into the row `id`. A table that lacks a column
    /// is rebuilt (empty) and the update is dropped; any other failure reaches the caller.
    [[nodiscard]] QCoro::Task<> update(qint64 id, const ALocalEntity &entity);
    /// Every row. A missing table or column rebuilds the table and yields no rows; any other
    /// failure reaches the caller as LocalStoreException.
    [[nodiscard]] QCoro::Task<SqliteRows> fetchAll();
    /// The rows matching `where`, a fixed text of the program with `?` for each argument.
    /// A failure reaches the caller as LocalStoreException.
    [[nodiscard]] QCoro::Task<SqliteRows> fetchWhere(QString where, QVariantList arguments);
    /// Deletes the row `id`; a failure is logged.
    [[nodiscard]] QCoro::Task<> deleteRow(qint64 id);

protected:
    ADatabaseManager(QString tableName, int version, QObject *parent);

    /// Writes the entity over the first row matching the key (keeping that row's id), or
    /// inserts it when none matches. Runs as one job of the database, so two persists of one
    /// key never both insert. Fails as insert() does, and a failed update with "Failed to
    /// update: <entity>." (the missing-column repair of update() aside).
    [[nodiscard]] QCoro::Task<> persistByKey(
        QString keyWhere, QVariantList keyArguments, const ALocalEntity &entity);

    /// One record of persistManyByKey: the arguments of its key and the record itself.
    struct KeyedEntity
    {
        QVariantList keyArguments;
        const ALocalEntity *entity = nullptr;
    };
    /// persistByKey for many records in one transaction, in list order, so thousands of writes
    /// cost one commit. All or nothing: when an insert fails, nothing of the list is stored and
    /// it fails as insert() does for that record. A failed update fails as in persistByKey,
    /// after the rest was stored. The records are read before the operation first waits.
    [[nodiscard]] QCoro::Task<> persistManyByKey(
        QString keyWhere, const QList<KeyedEntity> &entities);

    template<typename Record>
    [[nodiscard]] static QList<Record> toRecords(const SqliteRows &rows)
    {
        QList<Record> records;
        records.reserve(rows.size());
        for (const SqliteRow &row : rows)
            records.append(Record::fromResult(row));
        return records;
    }

    template<typename Record>
    [[nodiscard]] QCoro::Task<QList<Record>> readAll()
    {
        const SqliteRows rows = co_await fetchAll();
        co_return toRecords<Record>(rows);
    }

    template<typename Record>
    [[nodiscard]] QCoro::Task<QList<Record>> readWhere(QString where, QVariantList arguments)
    {
        const SqliteRows rows = co_await fetchWhere(std::move(where), std::move(arguments));
        co_return toRecords<Record>(rows);
    }

private:
    /// Rebuilds a table that lacks a column the update wrote; true when it did.
    bool repairAfterFailedUpdate(const QString &error);
    /// After a failed open: tries it again, failing with its reason when it fails again.
    [[nodiscard]] QCoro::Task<> openAgainAfterFailure();
    /// openAgainAfterFailure() before a write, failing as the insert of `entityText` would.
    [[nodiscard]] QCoro::Task<> openAgainBeforeInsert(QString entityText);

    const int _version;
    const QString _tableName;
    SqliteDatabase _database;
    bool _dbIsReady = false;
    QString _openFailure;
    bool _openFailedOnDamage = false;
};
