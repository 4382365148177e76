#pragma once

#include <cstdint>
#include <string_view>

// The rules that turn a cell's stored value into its text form, kept apart from the XML
// handling so they can be checked on their own.
namespace xlsx_detail {

/// How a cell's number format shows a number.
enum class NumberKind : std::uint8_t {
    Number,
    Date, // a calendar date without a time of day
    DateTime, // anything that shows a time, with or without a date
};

[[nodiscard]] NumberKind builtinFormatKind(int numFmtId);
/// Classifies a custom format code by its first section.
[[nodiscard]] NumberKind classifyFormatCode(std::string_view code);

/// Room for any text the formatters below write.
inline constexpr int kNumberTextCapacity = 40;

/// Reads a stored number; false unless the whole text is one finite number.
[[nodiscard]] bool parseNumber(std::string_view text, double *value);
/// True for an integer already in its text form: no sign but "-", no leading zero, at most
/// 15 digits (so exactly representable).
[[nodiscard]] bool isPlainInteger(std::string_view text);
/// Writes the text form of a number to `out` and returns its length.
int formatNumber(double value, char *out);
/// Writes the date text of a serial to `out` and returns its length, or 0 for a serial that
/// is no date (negative, or past the year 9999).
int formatSerialDate(double serial, NumberKind kind, bool date1904, char *out);

struct CellRef
{
    int column = 0; // from 0
    int row = -1; // from 0; -1 when the reference names no row
};

enum class RefStatus { Ok, Bad, ColumnOutOfRange, RowOutOfRange };

/// Reads a cell reference such as "C5" (or "C" alone) against the given bounds.
[[nodiscard]] RefStatus parseCellRef(
    std::string_view text, int maxColumns, int maxRows, CellRef *ref);

/// A positive decimal count without sign or spaces, for row numbers and indexes. Returns -1
/// for anything else and `limit` + 1 for a value above `limit`, so callers can tell the two
/// apart without overflow. `limit` must be below the largest int64.
[[nodiscard]] std::int64_t parseCount(std::string_view text, std::int64_t limit);

/// "A" for 0, "AA" for 26; writes to `out` (at least 8 chars) and returns the length.
int columnName(int column, char *out);

/// Text without the blanks around it.
[[nodiscard]] std::string_view trimmed(std::string_view text);

} // namespace xlsx_detail
