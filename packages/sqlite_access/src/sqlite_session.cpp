/*
 * Runs one SQL text at a time on an open connection, and builds the insert, update and delete
 * texts that take the same path. Those helpers quote the names, put `?` where values go and end in
 * rawQuery, which takes or prepares a Statement, binds, steps to the end and returns copied rows.
 * A shared damage flag is read before a statement starts and set when one reports a damaged file,
 * so later statements fail at once. Change counts and row ids are read from the connection
 * straight after the statement, so nothing else may run on it in between.
 */
#include "sqlite_access/sqlite_database.h"

#include "sqlite_connection_p.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#endif

using namespace Qt::StringLiterals;

namespace {

// The message belongs to the connection and later calls on it may replace it, so it is copied
// here, before unwinding reaches ~Statement.
[[noreturn]] void fail(sqlite3 *db, int code)
{
    throw SqliteException(QString::fromUtf8(sqlite3_errmsg(db)), code, sqlite3_system_errno(db));
}

/// One prepared statement, taken from the connection's cache when the same text ran before, and
/// given back to it (or finalised, when it prepared to nothing) on every path out.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql, SqliteStatementCache *cache)
        : _db(db)
        , _sql(sql)
        , _cache(cache)
    {
        // A cached statement passed the check for a second statement when its text was first
        // prepared, so it skips both the prepare and that check.
        if (_cache)
            _stmt = _cache->take(sql);
        if (_stmt)
            return;
        const QByteArray text = sql.toUtf8();
        const char *tail = nullptr;
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &_stmt, &tail);
        if (rc != SQLITE_OK)
            fail(db, rc);
        // A throw from a constructor skips the destructor, so refuseSecondStatement finalises
        // _stmt itself before it throws.
        refuseSecondStatement(tail, text.constData() + text.size());
    }
    ~Statement()
    {
        // Without a cache the statement ends here; sqlite3_finalize accepts the null left by text
        // that was just a comment.
        if (_cache && _stmt)
            _cache->giveBack(_sql, _stmt);
        else
            sqlite3_finalize(_stmt);
    }
    Q_DISABLE_COPY_MOVE(Statement)

    void bind(const QVariantList &arguments)
    {
        const int expected = _stmt ? sqlite3_bind_parameter_count(_stmt) : 0;
        // The counts must match exactly: SQLite keeps bindings across a reset, so a parameter left
        // out could run with the value of an earlier run. Text that prepared to nothing takes 0
        // arguments.
        if (expected != arguments.size())
            throw SqliteException(
                u"the statement takes %1 arguments, %2 were given"_s.arg(expected).arg(
                    arguments.size()));
        // SQLite numbers parameters from 1, the list from 0.
        for (int i = 0; i < expected; ++i)
            bindValue(i + 1, arguments.at(i));
    }

    SqliteRows rows()
    {
        SqliteRows result;
        if (!_stmt)
            return result;
        // The columns are read once the first row is there: a statement kept from an earlier
        // run is prepared again by its first step when the schema changed since.
        int columns = -1;
        QStringList names;
        for (;;) {
            const int rc = sqlite3_step(_stmt);
            if (rc == SQLITE_DONE)
                break;
            // A step can fail after some rows were read; the exception then drops the partial
            // result.
            if (rc != SQLITE_ROW)
                fail(_db, rc);
            if (columns < 0) {
                columns = sqlite3_column_count(_stmt);
                names.reserve(columns);
                for (int i = 0; i < columns; ++i)
                    names.append(QString::fromUtf8(sqlite3_column_name(_stmt, i)));
            }
            SqliteRow row;
            for (int i = 0; i < columns; ++i)
                row.insert(names.at(i), columnValue(i));
            result.append(std::move(row));
        }
        return result;
    }

private:
    // A statement prepared from the remaining text would mean the caller passed two; comments
    // and blanks prepare to nothing.
    void refuseSecondStatement(const char *tail, const char *end)
    {
        while (tail && tail < end) {
            sqlite3_stmt *next = nullptr;
            const char *rest = nullptr;
            // In `DELETE FROM t; DROP TABLE t` the tail ` DROP TABLE t` prepares to a statement
            // and is refused before either has been stepped. After `DELETE FROM t; -- note` the
            // tail prepares to null and the loop reaches its end. A tail that does not prepare is
            // refused as well.
            const int rc = sqlite3_prepare_v2(_db, tail, int(end - tail), &next, &rest);
            sqlite3_finalize(next);
            if (rc != SQLITE_OK || next) {
                sqlite3_finalize(_stmt);
                _stmt = nullptr;
                throw SqliteException(u"only one statement can run at a time"_s);
            }
            // Without progress the loop would not end.
            if (rest == tail)
                break;
            tail = rest;
        }
    }

    void bindValue(int index, const QVariant &value)
    {
        int rc = SQLITE_OK;
        // In Qt 6 a QVariant holding a null QString is not itself null, so it goes on to the text
        // case and is stored as empty text, not NULL.
        if (value.isNull()) {
            rc = sqlite3_bind_null(_stmt, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(_stmt, index, value.toLongLong());
                break;
            case QMetaType::Float:
            case QMetaType::Double:
                rc = sqlite3_bind_double(_stmt, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                // `bytes` is gone before the statement is stepped, so SQLITE_TRANSIENT makes
                // SQLite take its own copy; the text below needs the same.
                const QByteArray bytes = value.toByteArray();
                // A zero-length blob from a null pointer would bind as NULL.
                rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(_stmt, index, 0)
                                     : sqlite3_bind_blob64(_stmt, index, bytes.constData(),
                                         sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Other types are stored in their string form and come back as strings: a
                // QDateTime is read as a QString.
                if (!value.canConvert<QString>())
                    throw SqliteException(u"cannot bind a value of type %1"_s.arg(
                        QString::fromLatin1(value.typeName())));
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text64(_stmt, index, text.constData(),
                    sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(_db, rc);
    }

    QVariant columnValue(int index) const
    {
        // The type is asked for first, because reading a value in another form may convert it and
        // leave its type undefined.
        switch (sqlite3_column_type(_stmt, index)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(_stmt, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(_stmt, index));
        case SQLITE_TEXT: {
            // Text first, then its size: sqlite3_column_bytes then counts the UTF-8 bytes of that
            // text. The explicit size keeps what follows an embedded zero, and the QString is a
            // copy because the pointer does not outlast the next step.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_stmt, index));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(_stmt, index)));
        }
        case SQLITE_BLOB: {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(_stmt, index));
            const int size = sqlite3_column_bytes(_stmt, index);
            // SQLite gives a null pointer for a zero-length blob; QByteArray("") keeps it distinct
            // from the invalid QVariant that stands for NULL.
            return QVariant(data ? QByteArray(data, size) : QByteArray(""));
        }
        default:
            return QVariant();
        }
    }

    sqlite3 *_db;
    QString _sql;
    SqliteStatementCache *_cache;
    sqlite3_stmt *_stmt = nullptr;
};

// Walks the values in the same order as valueList, which is what ties the nth name to the nth `?`.
// With the suffix ` = ?`, columns a and b give `"a" = ?, "b" = ?`.
QString columnList(const SqliteValues &values, const QString &separator, const QString &suffix)
{
    QStringList parts;
    parts.reserve(values.size());
    for (const auto &[column, value] : values)
        parts.append(SqliteDatabase::quoteIdentifier(column) + suffix);
    return parts.join(separator);
}

QVariantList valueList(const SqliteValues &values)
{
    QVariantList list;
    list.reserve(values.size());
    for (const auto &[column, value] : values)
        list.append(value);
    return list;
}

// The condition goes in as written, so values belong in its `?` marks. Empty means no WHERE, and
// the update or delete then covers the whole table.
QString whereClause(const QString &where)
{
    return where.isEmpty() ? QString() : u" WHERE "_s + where;
}

} // namespace

bool SqliteException::isDamage() const
{
    // The low byte is the primary code, extended codes add detail above it: SQLITE_CORRUPT_INDEX
    // is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = _code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool SqliteException::isBusy() const
{
    const int primary = _code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool SqliteException::isDiskFull() const
{
    const int primary = _code & 0xff;
    if (primary == SQLITE_FULL)
        return true;
#ifdef Q_OS_WIN
    constexpr int diskFull[] = {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL};
#else
    constexpr int diskFull[] = {ENOSPC, EDQUOT};
#endif
    // A full disk can also surface as an I/O error; the system error saved by fail() tells it from
    // other I/O failures.
    return primary == SQLITE_IOERR
        && std::find(std::begin(diskFull), std::end(diskFull), _systemError) != std::end(diskFull);
}

QString SqliteDatabase::quoteIdentifier(const QString &name)
{
    // Doubling the inner quotes keeps the name one identifier: `a"b` becomes `"a""b"`.
    QString quoted = name;
    quoted.replace(u'"', u"\"\""_s);
    return u'"' + quoted + u'"';
}

void SqliteSession::execute(const QString &sql, const QVariantList &arguments)
{
    (void)rawQuery(sql, arguments);
}

SqliteRows SqliteSession::rawQuery(const QString &sql, const QVariantList &arguments)
{
    if (_damaged->load())
        throw SqliteException(
            u"the database file is damaged and is no longer used"_s, SQLITE_CORRUPT);
    try {
        Statement statement(_db, sql, _statements);
        statement.bind(arguments);
        return statement.rows();
    } catch (const SqliteException &e) {
        // Also when the caller's work catches it: the statements after it, and the commit of
        // its transaction, are refused.
        if (e.isDamage())
            _damaged->store(true);
        throw;
    }
}

SqliteRows SqliteSession::query(const QString &table)
{
    return rawQuery(u"SELECT * FROM "_s + SqliteDatabase::quoteIdentifier(table));
}

qint64 SqliteSession::insert(
    const QString &table, const SqliteValues &values, SqliteConflict conflict)
{
    QString verb = u"INSERT INTO "_s;
    if (conflict == SqliteConflict::replace)
        verb = u"INSERT OR REPLACE INTO "_s;
    else if (conflict == SqliteConflict::ignore)
        verb = u"INSERT OR IGNORE INTO "_s;
    QString sql = verb + SqliteDatabase::quoteIdentifier(table);
    // An empty column list is not valid SQL, so the row is made of defaults; valueList is then
    // empty too and matches the 0 parameters.
    if (values.isEmpty()) {
        sql += u" DEFAULT VALUES"_s;
    } else {
        QStringList marks(values.size(), u"?"_s);
        sql += u" ("_s + columnList(values, u", "_s, {}) + u") VALUES ("_s + marks.join(u", "_s)
            + u')';
    }
    execute(sql, valueList(values));
    // When INSERT OR IGNORE skips the row, sqlite3_last_insert_rowid would still give the id of an
    // earlier insert, so the change count is tested first.
    if (sqlite3_changes(_db) == 0)
        return -1;
    return sqlite3_last_insert_rowid(_db);
}

int SqliteSession::update(const QString &table, const SqliteValues &values, const QString &where,
    const QVariantList &whereArguments)
{
    if (values.isEmpty())
        throw SqliteException(u"an update needs at least one column"_s);
    const QString sql = u"UPDATE "_s + SqliteDatabase::quoteIdentifier(table) + u" SET "_s
        + columnList(values, u", "_s, u" = ?"_s) + whereClause(where);
    // The SET marks stand before the WHERE marks, so the new values are bound first: `UPDATE "t"
    // SET "value" = ? WHERE name = ?` takes the value, then the name.
    execute(sql, valueList(values) + whereArguments);
    return sqlite3_changes(_db);
}

int SqliteSession::deleteRows(
    const QString &table, const QString &where, const QVariantList &whereArguments)
{
    execute(u"DELETE FROM "_s + SqliteDatabase::quoteIdentifier(table) + whereClause(where),
        whereArguments);
    return sqlite3_changes(_db);
}
