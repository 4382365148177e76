/*
 * Converts raw SQLite values into the types that records hold. Some readers refuse a null and
 * others replace it, so the choice of reader decides whether an incomplete row fails or loads with
 * a default. The file-local helpers word the errors about nulls and dates.
 */
#include "row_reading_p.h"

#include "local_data/local_store_exception.h"

using namespace Qt::StringLiterals;

namespace row_reading {

namespace {

[[noreturn]] void nullColumn(const QString &column)
{
    throw RecordMappingException(u"The required column \"%1\" is null"_s.arg(column));
}

DateTime parseDate(const QVariant &value, const QString &column)
{
    const QString text = value.toString();
    const std::optional<DateTime> date = DateTime::tryParse(text);
    if (!date)
        throw RecordMappingException(
            u"The column \"%1\" holds no date: \"%2\""_s.arg(column, text));
    return *date;
}

} // namespace

qint64 requiredId(const SqliteRow &row)
{
    const QVariant value = row.value(u"id"_s);
    if (value.isNull())
        nullColumn(u"id"_s);
    bool ok = false;
    // An id such as "x" converts to 0 without throwing, so ok has to be checked.
    const qint64 id = value.toLongLong(&ok);
    if (!ok)
        throw RecordMappingException(u"The column \"id\" holds no integer"_s);
    return id;
}

QString requiredText(const SqliteRow &row, const QString &column)
{
    const QVariant value = row.value(column);
    if (value.isNull())
        nullColumn(column);
    return value.toString();
}

QString textOrEmpty(const SqliteRow &row, const QString &column)
{
    const QVariant value = row.value(column);
    return value.isNull() ? QString(u""_s) : value.toString();
}

DateTime storedDate(const SqliteRow &row)
{
    // Only NULL falls back to the current time; an empty text is parsed like other text and fails.
    const QVariant importedAt = row.value(u"importedAt"_s);
    const DateTime date
        = importedAt.isNull() ? DateTime::now() : parseDate(importedAt, u"importedAt"_s);
    const QVariant updatedAt = row.value(u"updatedAt"_s);
    if (!updatedAt.isNull())
        (void)parseDate(updatedAt, u"updatedAt"_s);
    return date;
}

QString dateText(const DateTime &date)
{
    return date.toLocal().toString();
}

} // namespace row_reading
