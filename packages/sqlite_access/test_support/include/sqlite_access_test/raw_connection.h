#pragma once

#include <QString>
#include <QtGlobal>

#include <sqlite3.h>

namespace sqlite_access_test {

/// A second, independent connection to a store's file, as another program would have.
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

} // namespace sqlite_access_test
