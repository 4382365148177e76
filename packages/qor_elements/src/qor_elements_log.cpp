/*
 * Rethrows a stored exception to log it as a warning, with its message when it derives from
 * std::exception.
 */
#include "qor_elements_log_p.h"

Q_LOGGING_CATEGORY(lcElements, "orvane.elements")

void logElementFailure(const char *what, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        qCWarning(lcElements) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcElements) << what << "failed";
    }
}
