#pragma once

#include <qor_core_support/decimal_text.h>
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

/// `prefix` followed by "-<microseconds>-<random>": the id of a unique id, made in one
/// allocation, since a shipment line of thousands of units makes one per unit.
[[nodiscard]] inline QString withUidSuffix(QStringView prefix, qint64 microseconds, int random)
{
    char16_t tail[2 + 19 + 19];
    int length = 0;
    tail[length++] = u'-';
    length += writeDecimal(tail + length, std::max<qint64>(0, microseconds));
    tail[length++] = u'-';
    length += writeDecimal(tail + length, std::max(0, random));
    QString id(prefix.size() + length, Qt::Uninitialized);
    QChar *text = id.data();
    std::copy(prefix.begin(), prefix.end(), text);
    std::copy(tail, tail + length, reinterpret_cast<char16_t *>(text + prefix.size()));
    return id;
}

/// The random part of a unit's id, 1000..2000, from 32 random bits.
[[nodiscard]] inline int uidRandomOf(quint32 bits)
{
    return 1000 + int((quint64(bits) * 1001) >> 32);
}

/// `prefix` followed by "-<microseconds since the epoch>-<random 1000..2000>".
[[nodiscard]] inline QString withUidSuffix(QStringView prefix)
{
    return withUidSuffix(prefix, IdClock::nextMicroseconds(),
                         uidRandomOf(QRandomGenerator::global()->generate()));
}

} // namespace entity_ids
