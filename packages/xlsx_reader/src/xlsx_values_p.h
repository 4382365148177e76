#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The rules that turn a cell's stored value into its text form, kept apart from the XML
// handling so they can be checked on their own.
namespace xlsx_detail {

/// How a cell's number format shows a number.
enum class NumberKind : std::uint8_t {
    Number,
    Date, // a calendar date without a time of day
    DateTime, // a date with a time of day
    Time, // a time of day without a date
    Duration, // elapsed time ("[h]:mm"), which counts on past a day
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
/// Writes the date or time text of a serial to `out` and returns its length, or 0 for a
/// serial that is no date (negative, or past the year 9999): "yyyy-MM-dd" for a Date,
/// "yyyy-MM-ddTHH:mm:ss" for a DateTime, "HH:mm:ss" (the time of day) for a Time and
/// "HH:mm:ss" with every hour since serial 0 for a Duration; ".zzz" follows the seconds when
/// the milliseconds are not zero.
int formatSerialDate(double serial, NumberKind kind, bool date1904, char *out);

/// Decodes, in place, the escapes of the UTF-8 text in `utf8` from `from` on. A workbook stores
/// a character XML cannot carry (a carriage return, a control character) as "_xHHHH_", four
/// hex digits of its UTF-16 code unit in either case, and the underscore of a text that holds
/// such a sequence itself as "_x005F_". The two halves of a character beyond U+FFFF are two
/// escapes; a half alone becomes U+FFFD. Anything else, a short or unfinished sequence
/// included, stays as it is. Every text is one run: an escape never spans two.
void decodeEscapes(std::string &utf8, std::size_t from = 0);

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
