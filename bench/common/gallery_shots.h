#pragma once

// What the galleries share: waiting for the views to settle and saving a screenshot per tab.

#include <QString>
#include <QStringList>

class QTabWidget;

namespace bench_gallery {

/// Runs the event loop for `ms` milliseconds.
void settle(int ms);

/// Shows each tab of `window` in turn, waits `settleMs` and saves what the display shows of the
/// window as <outDir>/<page>.png, printing each path; 0 when every screenshot was saved, else 1.
[[nodiscard]] int saveTabShots(
    QTabWidget &window, const QStringList &pages, const QString &outDir, int settleMs);

} // namespace bench_gallery
