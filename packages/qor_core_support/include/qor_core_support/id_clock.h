#pragma once

#include <QtGlobal>

/// The process-wide clock for ids made from the time: microseconds since the Unix epoch that
/// only ever increase, so records made in one loop never share an id. Thread-safe.
namespace IdClock {
[[nodiscard]] qint64 nextMicroseconds();
}
