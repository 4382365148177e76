#pragma once

#include <QLoggingCategory>

#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcViewerPages)

/// Logs a failure of work that the viewer's pages started and nobody waits for.
void logViewerPageFailure(const char *what, const std::exception_ptr &error);
