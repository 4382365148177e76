/*
 * Converts between instants, held as microseconds since the Unix epoch with a UTC or local flag,
 * and calendar fields or text. Building and parsing turn fields into a microsecond count and, for
 * local times, subtract the system zone's offset. Reading goes the other way in fields(), which
 * the text forms share. Divisions of instants that may lie before 1970 round down, so that the
 * time of day never comes out negative.
 */
#include "qor_core_support/date_time.h"

#include "qor_core_support/decimal_text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>
#include <limits>

namespace {

constexpr qint64 kMicrosPerSecond = 1'000'000;
constexpr qint64 kSecondsPerDay = 86'400;
constexpr qint64 kMicrosPerDay = kMicrosPerSecond * kSecondsPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date (with year 0), after H. Hinnant.
constexpr qint64 daysFromCivil(qint64 y, int m, int d)
{
    // Years are counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: April
    // gives 155 / 5 = 31.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. For 1970-01-01 the era is 4 and the day within it
    // 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

struct Civil
{
    qint64 year;
    int month;
    int day;
};

// The inverse of daysFromCivil(). Day 0 becomes day 135080 of era 4, then year 369 of the era, day
// 306 and month 10 counted from March: January 1, with the year raised from 1969 to 1970 at the
// end.
constexpr Civil civilFromDays(qint64 z)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = yoe + era * 400;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {y + (m <= 2), m, d};
}

bool isLeapYear(qint64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `m` must be 1 to 12, as it indexes the table.
int daysInMonth(qint64 y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Rounds down where `/` cuts toward zero: -1 over 1000 gives -1, not 0. `b` must not be zero.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The system zone's offset at a UTC instant. Outside the range Qt can convert, the offset of
// the nearest representable instant stands in (zones had no rules that far out anyway).
//
// Asking the system zone costs microseconds (it checks the zone's file every time), and ids
// and times are made by the hundred thousand in an import. Zone offsets change only at whole
// quarter hours in UTC, so the last quarter hour asked for is remembered per thread; a change
// of the system's zone is seen at the next quarter hour.
int localOffsetAt(qint64 utcMicros)
{
    constexpr qint64 kLimitMs = 253402300799000LL; // 9999-12-31T23:59:59Z
    constexpr qint64 kQuarterHourMs = 15 * 60 * 1000;
    qint64 ms = floorDiv(utcMicros, 1000);
    if (ms > kLimitMs)
        ms = kLimitMs;
    if (ms < -kLimitMs)
        ms = -kLimitMs;

    struct Remembered
    {
        // No clamped time can fall into this quarter hour, so the first call in a thread has to
        // ask the zone.
        qint64 quarterHour = std::numeric_limits<qint64>::min();
        int offset = 0;
    };
    thread_local Remembered last;
    const qint64 quarterHour = floorDiv(ms, kQuarterHourMs);
    if (quarterHour != last.quarterHour) {
        last.offset = QTimeZone::systemTimeZone().offsetFromUtc(
            QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()));
        last.quarterHour = quarterHour;
    }
    return last.offset;
}

qint64 utcMicrosFromFields(qint64 year, int month, int day, int hour, int minute, int second,
                           qint64 micros)
{
    const qint64 days = daysFromCivil(year, month, day);
    return days * kMicrosPerDay
           + (static_cast<qint64>(hour) * 3600 + minute * 60 + second) * kMicrosPerSecond + micros;
}

qint64 localToUtc(qint64 wallMicros)
{
    // Two rounds find the offset that applies at the resulting instant, also around a change
    // of daylight saving time.
    qint64 guess = wallMicros - localOffsetAt(wallMicros) * kMicrosPerSecond;
    // The first guess may use the wrong offset. Where -5 hours becomes -4 at 07:00 UTC, wall time
    // 03:30 first gives 08:30 UTC; the offset there is -4, which corrects it to 07:30.
    guess = wallMicros - localOffsetAt(guess) * kMicrosPerSecond;
    return guess;
}

// "yyyy-MM-dd" of `f` at `to`; returns the characters written.
int writeDate(char16_t *to, const DateTime::Fields &f)
{
    int length = writeDecimal(to, f.year, 4);
    to[length++] = u'-';
    length += writeDecimal(to + length, f.month, 2);
    to[length++] = u'-';
    length += writeDecimal(to + length, f.day, 2);
    return length;
}

} // namespace

DateTime DateTime::now()
{
    return fromMicrosecondsSinceEpoch(
        std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count(),
        false);
}

DateTime DateTime::nowUtc()
{
    return now().toUtc();
}

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool isUtc)
{
    return DateTime(microseconds, isUtc);
}

DateTime DateTime::utc(int year, int month, int day, int hour, int minute, int second,
                       int millisecond, int microsecond)
{
    // Ranges are not checked here, unlike in tryParse(): January 32 counts on to February 1.
    return DateTime(utcMicrosFromFields(year, month, day, hour, minute, second,
                                        static_cast<qint64>(millisecond) * 1000 + microsecond),
                    true);
}

DateTime DateTime::local(int year, int month, int day, int hour, int minute, int second,
                         int millisecond, int microsecond)
{
    const qint64 wall = utcMicrosFromFields(year, month, day, hour, minute, second,
                                            static_cast<qint64>(millisecond) * 1000 + microsecond);
    return DateTime(localToUtc(wall), false);
}

std::optional<DateTime> DateTime::tryParse(QStringView text)
{
    // Built once and reused. Group 8 is the whole zone suffix, 9 its sign, 10 and 11 its hours and
    // minutes; for "Z" group 8 is filled and 9 stays empty.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    // A group missing from the text reads as the fallback, so a bare date means midnight.
    auto number = [&m](int group, int fallback = 0) {
        const QStringView captured = m.capturedView(group);
        return captured.isEmpty() ? fallback : captured.toInt();
    };
    const qint64 year = m.capturedView(1).toLongLong();
    const int month = number(2);
    const int day = number(3);
    const int hour = number(4);
    const int minute = number(5);
    const int second = number(6);
    qint64 micros = 0;
    if (const QStringView fraction = m.capturedView(7); !fraction.isEmpty()) {
        // Shorter fractions are padded and longer ones cut, not rounded: ".5" becomes 500000 and
        // ".1234567" becomes 123456.
        const QString six = fraction.left(6).toString().leftJustified(6, u'0');
        micros = six.toLongLong();
    }
    // The pattern only counts digits, so ranges are checked here. The month comes first because
    // daysInMonth() must not be called with one outside 1 to 12.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23
        || minute > 59 || second > 59)
        return std::nullopt;

    const qint64 wall = utcMicrosFromFields(year, month, day, hour, minute, second, micros);
    // A text without a zone suffix is wall time in the system zone.
    if (m.capturedView(8).isEmpty())
        return DateTime(localToUtc(wall), false);
    qint64 offsetSeconds = 0;
    if (!m.capturedView(9).isEmpty()) {
        const int offsetHours = number(10);
        const int offsetMinutes = number(11);
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60)
                        * (m.capturedView(9) == u"-" ? -1 : 1);
    }
    // The offset is subtracted: 13:45:12+02:00 is 11:45:12 UTC. The result is marked UTC, and the
    // offset from the text is not kept.
    return DateTime(wall - offsetSeconds * kMicrosPerSecond, true);
}

qint64 DateTime::millisecondsSinceEpoch() const
{
    return floorDiv(_micros, 1000);
}

DateTime DateTime::addMicroseconds(qint64 microseconds) const
{
    // Adds elapsed time, so across a change of daylight saving time a local value's clock reading
    // also moves by that change.
    return DateTime(_micros + microseconds, _isUtc);
}

int DateTime::offsetFromUtcSeconds() const
{
    return _isUtc ? 0 : localOffsetAt(_micros);
}

DateTime::Fields DateTime::fields() const
{
    // Shifting by the offset first lets the rest work as if in UTC. For -1 in UTC, `days` is -1
    // and `inDay` 86399999999, which reads as 23:59:59.999999 on 1969-12-31.
    const qint64 wall = _micros + offsetFromUtcSeconds() * kMicrosPerSecond;
    const qint64 days = floorDiv(wall, kMicrosPerDay);
    const qint64 inDay = wall - days * kMicrosPerDay;
    const Civil civil = civilFromDays(days);
    const qint64 seconds = inDay / kMicrosPerSecond;
    return Fields{static_cast<int>(civil.year),
                  civil.month,
                  civil.day,
                  static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60),
                  static_cast<int>(inDay % kMicrosPerSecond)};
}

QString DateTime::format(QChar separator) const
{
    // Built in place: ids and stamps are made from the time by the thousand.
    const Fields f = fields();
    char16_t text[7 * 20 + 8];
    int length = writeDate(text, f);
    text[length++] = separator.unicode();
    length += writeDecimal(text + length, f.hour, 2);
    text[length++] = u':';
    length += writeDecimal(text + length, f.minute, 2);
    text[length++] = u':';
    length += writeDecimal(text + length, f.second, 2);
    text[length++] = u'.';
    length += writeDecimal(text + length, f.microsecondOfSecond / 1000, 3);
    // Milliseconds are written even when zero, the three digits after them only when they are not:
    // 120000 gives ".120" and 123456 gives ".123456".
    if (f.microsecondOfSecond % 1000 != 0)
        length += writeDecimal(text + length, f.microsecondOfSecond % 1000, 3);
    if (_isUtc)
        text[length++] = u'Z';
    return QString(reinterpret_cast<const QChar *>(text), length);
}

QString DateTime::toString() const
{
    return format(u' ');
}

QString DateTime::toIso8601String() const
{
    return format(u'T');
}

QString DateTime::toDateString() const
{
    const Fields f = fields();
    char16_t text[3 * 20 + 2];
    // writeDate() fills the buffer while the arguments are evaluated, before the constructor
    // copies from it.
    return QString(reinterpret_cast<const QChar *>(text), writeDate(text, f));
}
