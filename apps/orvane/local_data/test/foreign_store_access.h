// The store's file as another program or a damaged copy has it: a second raw connection, and
// tables the store cannot read back.
#pragma once

#include <qor_test_support/await.h>
#include <sqlite_access/sqlite_database.h>

#include <QString>

#include <sqlite3.h>

/// A second connection to the file, as another program would have.
class RawConnection
{
public:
    explicit RawConnection(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawConnection() { sqlite3_close_v2(_db); }
    Q_DISABLE_COPY_MOVE(RawConnection)

    bool exec(const char *sql)
    {
        return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *_db = nullptr;
};

/// Replaces the table of value choices with one whose rows the store cannot read back (an id
/// that is no number), holding the choice of `rawValue` of the transaction field `field` of
/// source "7".
inline void storeUnreadableValueChoice(const SqliteDatabase &database, const QString &rawValue,
    const QString &field, const QString &entityId)
{
    testing_support::await(database.execute(QStringLiteral("DROP TABLE entityValueMaps")));
    testing_support::await(database.execute(
        QStringLiteral("CREATE TABLE entityValueMaps (id TEXT, entityType TEXT, rawValue TEXT, "
                       "sourceNumber TEXT, fieldName TEXT, state TEXT, entityId TEXT)")));
    testing_support::await(database.execute(
        QStringLiteral("INSERT INTO entityValueMaps VALUES ('x', 'transaction', '%1', '7', '%2', "
                       "'selected', '%3')")
            .arg(rawValue, field, entityId)));
}
