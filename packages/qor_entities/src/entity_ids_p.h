#pragma once

#include <qor_core_support/id_clock.h>

#include <QRandomGenerator>
#include <QString>

#include <algorithm>

// Ids made on this device from the time. They all take the process-wide id clock, so two made
// in one loop differ while keeping their usual text form.
namespace entity_ids {

/// "2024-05-06T13:45:12.123" (six fraction digits when the microseconds are not zero).
[[nodiscard]] inline QString isoTime()
{
    return IdClock::nextLocalTime().toIso8601String();
}

/// "2024-05-06 13:45:12.123" (six fraction digits when the microseconds are not zero).
[[nodiscard]] inline QString dateTimeText()
{
    return IdClock::nextLocalTime().toString();
}

/// `prefix` followed by "-<microseconds since the epoch>-<random 1000..2000>": the id of a
/// unique id. Made in one allocation: a shipment line of thousands of units makes one per unit.
[[nodiscard]] inline QString withUidSuffix(QStringView prefix)
{
    const auto appendNumber = [](QString &text, qint64 value) {
        char16_t digits[20];
        int length = 0;
        do {
            digits[length++] = char16_t(u'0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (length > 0)
            text.append(QChar(digits[--length]));
    };
    QString id;
    id.reserve(prefix.size() + 26);
    id.append(prefix);
    id.append(u'-');
    appendNumber(id, std::max<qint64>(0, IdClock::nextMicroseconds()));
    id.append(u'-');
    appendNumber(id, QRandomGenerator::global()->bounded(1000, 2001));
    return id;
}

} // namespace entity_ids
