/*
 * Defines the logging category that warnings from the editors are written under.
 */
#include "qor_editors_log_p.h"

Q_LOGGING_CATEGORY(lcEditors, "orvane.editors")
