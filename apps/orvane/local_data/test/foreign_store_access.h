// The store's file as a damaged copy has it: tables the store cannot read back. A second raw
// connection, as another program would have, is sqlite_access_test::RawConnection.
#pragma once

#include <qor_test_support/await.h>
#include <sqlite_access/sqlite_database.h>

#include <QString>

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
