#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

/// A point in time with microsecond precision, in local time or in UTC. Qt's own type stops at
/// milliseconds and has no year 0; this one keeps microseconds and the proleptic Gregorian
/// calendar with year 0, and offers the text forms the stored records and the service use.
class DateTime
{
public:
    /// The Unix epoch, in UTC.
    DateTime() = default;

    [[nodiscard]] static DateTime now();
    [[nodiscard]] static DateTime nowUtc();
    [[nodiscard]] static DateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool isUtc = false);
    /// A UTC date-time from its fields; the fields must be in range.
    [[nodiscard]] static DateTime utc(int year, int month = 1, int day = 1, int hour = 0,
                                      int minute = 0, int second = 0, int millisecond = 0,
                                      int microsecond = 0);
    /// A local date-time from its fields, in the system's time zone.
    [[nodiscard]] static DateTime local(int year, int month = 1, int day = 1, int hour = 0,
                                        int minute = 0, int second = 0, int millisecond = 0,
                                        int microsecond = 0);

    /// Reads an ISO 8601 date or date-time: "2024-05-06", "20240506", "2024-05-06 13:45",
    /// "2024-05-06T13:45:12.123456Z", "2024-05-06T13:45:12+02:00". A text with "Z" or an offset
    /// is UTC; one without is local time. Digits past the sixth of a fraction are dropped.
    /// Yields nothing for any other text or for fields out of range.
    [[nodiscard]] static std::optional<DateTime> tryParse(QStringView text);

    [[nodiscard]] qint64 microsecondsSinceEpoch() const { return _micros; }
    [[nodiscard]] qint64 millisecondsSinceEpoch() const;
    [[nodiscard]] bool isUtc() const { return _isUtc; }
    [[nodiscard]] DateTime toUtc() const { return fromMicrosecondsSinceEpoch(_micros, true); }
    [[nodiscard]] DateTime toLocal() const { return fromMicrosecondsSinceEpoch(_micros, false); }
    [[nodiscard]] DateTime addMicroseconds(qint64 microseconds) const;

    /// Offset of this date-time's clock from UTC, in seconds (0 for UTC).
    [[nodiscard]] int offsetFromUtcSeconds() const;

    [[nodiscard]] int year() const { return fields().year; }
    [[nodiscard]] int month() const { return fields().month; }
    [[nodiscard]] int day() const { return fields().day; }
    [[nodiscard]] int hour() const { return fields().hour; }
    [[nodiscard]] int minute() const { return fields().minute; }
    [[nodiscard]] int second() const { return fields().second; }
    [[nodiscard]] int millisecond() const { return fields().microsecondOfSecond / 1000; }
    [[nodiscard]] int microsecond() const { return fields().microsecondOfSecond % 1000; }

    /// "2024-05-06 13:45:12.123" or, when the microseconds are not zero,
    /// "2024-05-06 13:45:12.123456"; UTC values end in "Z".
    [[nodiscard]] QString toString() const;
    /// As toString() with "T" between date and time.
    [[nodiscard]] QString toIso8601String() const;
    /// "2024-05-06".
    [[nodiscard]] QString toDateString() const;

    /// Equal when they name the same instant in the same kind of clock (local or UTC).
    friend bool operator==(const DateTime &a, const DateTime &b)
    {
        return a._micros == b._micros && a._isUtc == b._isUtc;
    }
    /// Orders by instant only.
    [[nodiscard]] bool isBefore(const DateTime &other) const { return _micros < other._micros; }
    [[nodiscard]] bool isAfter(const DateTime &other) const { return _micros > other._micros; }

    struct Fields
    {
        int year;
        int month;
        int day;
        int hour;
        int minute;
        int second;
        int microsecondOfSecond;
    };
    [[nodiscard]] Fields fields() const;

private:
    DateTime(qint64 micros, bool isUtc)
        : _micros(micros)
        , _isUtc(isUtc)
    {
    }
    QString format(QChar separator) const;

    qint64 _micros = 0;
    bool _isUtc = true;
};
