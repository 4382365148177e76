#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcElements)

#include <exception>

/// Logs the failure of a detached task of a view (a refresh, a tap) under `what`.
void logElementFailure(const char *what, std::exception_ptr error);
