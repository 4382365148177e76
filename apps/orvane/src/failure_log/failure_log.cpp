/*
 * Rethrows a stored exception to learn its type, and logs it as a warning with the reason where
 * there is one.
 */
#include "failure_log/failure_log.h"

#include <QLoggingCategory>

void logFailure(
    QMessageLogger::CategoryFunction category, const char *what, const std::exception_ptr &error)
{
    // Rethrowing an empty exception_ptr is undefined behaviour.
    if (!error)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCWarning(category).nospace() << what << ": " << e.what();
    } catch (...) {
        qCWarning(category) << what;
    }
}
