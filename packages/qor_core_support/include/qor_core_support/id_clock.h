#pragma once

#include "qor_core_support/date_time.h"

#include <QtGlobal>

/// The process-wide clock for ids made from the time: microseconds since the Unix epoch that
/// only ever increase, so records made in one loop never share an id. Thread-safe.
namespace IdClock {
[[nodiscard]] qint64 nextMicroseconds();
/// The first of `count` (at least 1) consecutive ticks, all later than any tick handed out
/// before and none handed out again: one read of the clock for ids made in a batch.
[[nodiscard]] qint64 nextMicroseconds(qint64 count);
/// The next tick of the clock as a local date-time, for ids written as a date-time text.
[[nodiscard]] DateTime nextLocalTime();
}
