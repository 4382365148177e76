#include "qor_elements_log_p.h"

Q_LOGGING_CATEGORY(lcElements, "orvane.elements")
