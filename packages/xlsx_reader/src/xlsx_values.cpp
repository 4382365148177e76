#include "xlsx_values_p.h"

#include <qor_core_support/date_time.h>

#include <charconv>
#include <cmath>

namespace xlsx_detail {

namespace {

constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool startsWithWord(std::string_view code, std::size_t at, std::string_view lowerWord)
{
    if (code.size() - at < lowerWord.size())
        return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i) {
        if (lowerAscii(code[at + i]) != lowerWord[i])
            return false;
    }
    return true;
}

// Date and time parts of a format code, in order; 'H', 'M' and 'S' are elapsed parts ("[h]",
// "[mm]", "[ss]"), and an elapsed minute is always a minute, while a plain 'm' is a month or a
// minute depending on its neighbours.
class FormatTokens
{
public:
    void add(char token)
    {
        if (_count < kCapacity)
            _tokens[_count++] = token;
    }
    [[nodiscard]] NumberKind kind() const
    {
        bool date = false;
        bool time = false;
        bool elapsed = false;
        for (int i = 0; i < _count; ++i) {
            switch (_tokens[i]) {
            case 'y':
            case 'd':
                date = true;
                break;
            case 'H':
            case 'M':
            case 'S':
                elapsed = true;
                time = true;
                break;
            case 'h':
            case 's':
            case 'a':
                time = true;
                break;
            case 'm': {
                const bool afterHour = i > 0 && (_tokens[i - 1] == 'h' || _tokens[i - 1] == 'H');
                const bool beforeSecond
                    = i + 1 < _count && (_tokens[i + 1] == 's' || _tokens[i + 1] == 'S');
                (afterHour || beforeSecond ? time : date) = true;
                break;
            }
            default:
                break;
            }
        }
        // A format with a date and a time shows both; one with a time alone shows no day,
        // and reads as the time it shows.
        if (date)
            return time ? NumberKind::DateTime : NumberKind::Date;
        if (time)
            return elapsed ? NumberKind::Duration : NumberKind::Time;
        return NumberKind::Number;
    }

private:
    static constexpr int kCapacity = 64;
    char _tokens[kCapacity] = {};
    int _count = 0;
};

// "[h]", "[mm]", "[ss]": elapsed time. Anything else in brackets is a colour, a locale or a
// condition and says nothing about dates.
char elapsedToken(std::string_view inside)
{
    if (inside.empty())
        return 0;
    const char first = lowerAscii(inside.front());
    if (first != 'h' && first != 'm' && first != 's')
        return 0;
    for (const char c : inside) {
        if (lowerAscii(c) != first)
            return 0;
    }
    return first == 'h' ? 'H' : first == 'm' ? 'M' : 'S';
}

} // namespace

NumberKind builtinFormatKind(int numFmtId)
{
    // 14-17 and 22 are the fixed date formats, 18-21 and 45-47 the fixed time formats (46 is
    // "[h]:mm:ss", elapsed time; the others a time of day). The
    // ids from 27 to 58 depend on the East Asian locale the file was written in: in one
    // locale 34 is "year and month", in another "AM/PM hours and minutes". Where any locale
    // shows a time, the time of day is kept, so no locale loses it.
    switch (numFmtId) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 36:
    case 50:
    case 51:
    case 54:
    case 57:
    case 58:
        return NumberKind::Date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 45:
    case 47:
        return NumberKind::Time;
    case 46:
        return NumberKind::Duration;
    case 22:
    case 32:
    case 33:
    case 34:
    case 35:
    case 52:
    case 53:
    case 55:
    case 56:
        return NumberKind::DateTime;
    default:
        return NumberKind::Number;
    }
}

NumberKind classifyFormatCode(std::string_view code)
{
    FormatTokens tokens;
    std::size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == ';')
            break; // the first section is the one for positive numbers and dates
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            i = close == std::string_view::npos ? code.size() : close + 1;
            continue;
        }
        if (c == '\\' || c == '_' || c == '*') {
            i += 2; // an escaped literal, a space as wide as the next char, a fill char
            continue;
        }
        if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos)
                break;
            if (const char token = elapsedToken(code.substr(i + 1, close - i - 1)))
                tokens.add(token);
            i = close + 1;
            continue;
        }
        if (startsWithWord(code, i, "general")) {
            i += 7;
            continue;
        }
        if (startsWithWord(code, i, "am/pm")) {
            tokens.add('a');
            i += 5;
            continue;
        }
        if (startsWithWord(code, i, "a/p")) {
            tokens.add('a');
            i += 3;
            continue;
        }
        const char lower = lowerAscii(c);
        char token = 0;
        switch (lower) {
        case 'y':
        case 'd':
        case 'h':
        case 's':
        case 'm':
            token = lower;
            break;
        case 'e':
            // "0.00E+00" is scientific notation; a lone "e" is the era year
            if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) {
                i += 2;
                continue;
            }
            token = 'y';
            break;
        case 'g':
            token = 'y'; // era name
            break;
        case 'b':
            if (i + 1 < code.size() && lowerAscii(code[i + 1]) == 'b')
                token = 'y'; // Buddhist year "bb" / "bbbb"
            break;
        default:
            break;
        }
        if (token == 0) {
            ++i;
            continue;
        }
        tokens.add(token);
        while (i < code.size() && lowerAscii(code[i]) == lower)
            ++i;
    }
    return tokens.kind();
}

bool parseNumber(std::string_view text, double *value)
{
    if (text.empty())
        return false;
    const char *last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), last, *value);
    return ec == std::errc() && ptr == last && std::isfinite(*value);
}

bool isPlainInteger(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 15)
        return false;
    if (digits.front() == '0' && (digits.size() > 1 || negative))
        return false; // "007" and "-0" have a shorter form
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

int formatNumber(double value, char *out)
{
    constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53
    char *end = out + kNumberTextCapacity;
    if (std::trunc(value) == value && std::fabs(value) < kExactIntegerLimit)
        return static_cast<int>(std::to_chars(out, end, static_cast<long long>(value)).ptr - out);
    return static_cast<int>(std::to_chars(out, end, value).ptr - out);
}

namespace {

char *writeDigits(char *out, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

} // namespace

int formatSerialDate(double serial, NumberKind kind, bool date1904, char *out)
{
    constexpr qint64 kMsPerDay = 86'400'000;
    // Well past 9999-12-31 in both systems; the exact bound is the year check below.
    if (!(serial >= 0.0) || serial > 3'000'000.0)
        return 0;

    const double wholeDays = std::floor(serial);
    qint64 days = static_cast<qint64>(wholeDays);
    qint64 ms = std::llround((serial - wholeDays) * static_cast<double>(kMsPerDay));
    if (ms >= kMsPerDay) {
        ++days;
        ms -= kMsPerDay;
    }

    // The 1900 system counts 1900-02-29, a day that did not exist, as serial 60: serials
    // before it count from 1899-12-31, later ones from 1899-12-30, and 60 itself reads as
    // 1900-02-28.
    static const DateTime base1900Early = DateTime::utc(1899, 12, 31);
    static const DateTime base1900 = DateTime::utc(1899, 12, 30);
    static const DateTime base1904 = DateTime::utc(1904, 1, 1);
    const DateTime &base = date1904 ? base1904 : days < 60 ? base1900Early : base1900;
    const DateTime::Fields f = base.addMicroseconds((days * kMsPerDay + ms) * 1000).fields();
    if (f.year > 9999)
        return 0;

    char *p = out;
    if (kind == NumberKind::Date || kind == NumberKind::DateTime) {
        p = writeDigits(p, f.year, 4);
        *p++ = '-';
        p = writeDigits(p, f.month, 2);
        *p++ = '-';
        p = writeDigits(p, f.day, 2);
        if (kind == NumberKind::Date)
            return static_cast<int>(p - out);
        *p++ = 'T';
    }
    // A time of day is the time part of the date-time text. Elapsed time counts every hour
    // since serial 0, so 1.5 days read as "36:00:00", as the format shows them.
    if (kind == NumberKind::Duration) {
        const qint64 hours = days * 24 + ms / 3'600'000;
        int width = 2;
        for (qint64 bound = 100; hours >= bound; bound *= 10)
            ++width;
        p = writeDigits(p, hours, width);
    } else {
        p = writeDigits(p, f.hour, 2);
    }
    *p++ = ':';
    p = writeDigits(p, f.minute, 2);
    *p++ = ':';
    p = writeDigits(p, f.second, 2);
    if (const int millisecond = f.microsecondOfSecond / 1000; millisecond != 0) {
        *p++ = '.';
        p = writeDigits(p, millisecond, 3);
    }
    return static_cast<int>(p - out);
}

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = lowerAscii(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

constexpr std::size_t kEscapeLength = 7; // "_xHHHH_"

// The code unit of the escape at `at`, or -1 when none begins there.
int escapedUnit(std::string_view text, std::size_t at)
{
    if (text.size() - at < kEscapeLength || text[at] != '_' || text[at + 1] != 'x'
        || text[at + 6] != '_')
        return -1;
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

char *writeUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

void decodeEscapes(std::string &utf8, std::size_t from)
{
    std::size_t read = utf8.find("_x", from);
    if (read == std::string::npos)
        return;
    // Every escape is longer than what it stands for, so the text is written over itself.
    char *const data = utf8.data();
    const std::string_view text(data, utf8.size());
    char *write = data + read;
    while (read < text.size()) {
        const int unit = text[read] == '_' ? escapedUnit(text, read) : -1;
        if (unit < 0) {
            *write++ = text[read++];
            continue;
        }
        read += kEscapeLength;
        char32_t c = char32_t(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int low = read < text.size() ? escapedUnit(text, read) : -1;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + (char32_t(unit - 0xD800) << 10) + char32_t(low - 0xDC00);
                read += kEscapeLength;
            } else {
                c = 0xFFFD;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            c = 0xFFFD;
        }
        write = writeUtf8(write, c);
    }
    utf8.resize(std::size_t(write - data));
}

RefStatus parseCellRef(std::string_view text, int maxColumns, int maxRows, CellRef *ref)
{
    std::size_t i = 0;
    qint64 column = 0; // from 1 while reading; accumulation stops once past the bound
    for (; i < text.size(); ++i) {
        const char c = lowerAscii(text[i]);
        if (c < 'a' || c > 'z')
            break;
        if (column <= maxColumns)
            column = column * 26 + (c - 'a' + 1);
    }
    if (i == 0)
        return RefStatus::Bad;
    const std::size_t digitsStart = i;
    qint64 row = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return RefStatus::Bad;
        if (row <= maxRows)
            row = row * 10 + (c - '0');
    }
    const bool hasRow = i > digitsStart;
    if (hasRow && row == 0)
        return RefStatus::Bad;
    if (column > maxColumns)
        return RefStatus::ColumnOutOfRange;
    if (hasRow && row > maxRows)
        return RefStatus::RowOutOfRange;
    ref->column = static_cast<int>(column - 1);
    ref->row = hasRow ? static_cast<int>(row - 1) : -1;
    return RefStatus::Ok;
}

std::int64_t parseCount(std::string_view text, std::int64_t limit)
{
    if (text.empty())
        return -1;
    std::int64_t value = 0;
    bool over = false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        // Checked before it is computed: a long run of digits must neither overflow nor wrap
        // around to a small, valid-looking value.
        const int digit = c - '0';
        if (over || value > (limit - digit) / 10)
            over = true;
        else
            value = value * 10 + digit;
    }
    return over ? limit + 1 : value;
}

int columnName(int column, char *out)
{
    char reversed[8];
    int length = 0;
    qint64 n = static_cast<qint64>(column) + 1;
    while (n > 0 && length < 8) {
        const qint64 digit = (n - 1) % 26;
        reversed[length++] = static_cast<char>('A' + digit);
        n = (n - 1) / 26;
    }
    for (int i = 0; i < length; ++i)
        out[i] = reversed[length - 1 - i];
    return length;
}

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

} // namespace xlsx_detail
