/*
 * Logs the failure of a detached task; rethrowing it is how its type is found. `error` must not be
 * null.
 */
#include "qor_core_support/detach.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDetach, "orvane.support.detach")

void detail::logDetachedFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCWarning(lcDetach, "background task failed: %s", e.what());
    } catch (...) {
        qCWarning(lcDetach, "background task failed with an unknown error");
    }
}
