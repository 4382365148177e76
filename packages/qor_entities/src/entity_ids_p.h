#pragma once

#include <qor_core_support/id_clock.h>

#include <QRandomGenerator>
#include <QString>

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

/// "-<microseconds since the epoch>-<random 1000..2000>", the ending of a unique-id id.
[[nodiscard]] inline QString uidSuffix()
{
    return u'-' + QString::number(IdClock::nextMicroseconds()) + u'-'
        + QString::number(QRandomGenerator::global()->bounded(1000, 2001));
}

} // namespace entity_ids
