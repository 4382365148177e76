#pragma once

#include <QMessageLogger>

#include <exception>

/// Logs the failure of a task as a warning of `category`: "<what>: <reason>" for a
/// std::exception, "<what>" alone for anything else; nothing for an empty `error`.
void logFailure(
    QMessageLogger::CategoryFunction category, const char *what, const std::exception_ptr &error);
