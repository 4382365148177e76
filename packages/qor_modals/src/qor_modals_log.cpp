/*
 * Defines the logging category the modals write to, "orvane.modals".
 */
#include "qor_modals_log_p.h"

Q_LOGGING_CATEGORY(lcModals, "orvane.modals")
