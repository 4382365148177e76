#pragma once

#include <qor_core_support/date_time.h>
#include <sqlite_access/sqlite_database.h>

#include <QString>

/// Reading stored rows back into records. Every reader throws RecordMappingException when the
/// row cannot be read.
namespace row_reading {

[[nodiscard]] qint64 requiredId(const SqliteRow &row);
/// A null makes the read fail.
[[nodiscard]] QString requiredText(const SqliteRow &row, const QString &column);
/// A null reads as "".
[[nodiscard]] QString textOrEmpty(const SqliteRow &row, const QString &column);
/// The record's date from "importedAt" (the current time when null); "updatedAt" must parse
/// too when present, but its value is not kept.
[[nodiscard]] DateTime storedDate(const SqliteRow &row);
/// The stored text of a date: local time, without a zone.
[[nodiscard]] QString dateText(const DateTime &date);

} // namespace row_reading
