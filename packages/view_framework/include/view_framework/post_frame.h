#pragma once

#include <QObject>

#include <functional>

/// Runs `work` on the next turn of the event loop, after the pending layout and paint events,
/// so it sees the widgets as they were just laid out. Dropped when `context` dies first.
void afterFrame(QObject *context, std::function<void()> work);
