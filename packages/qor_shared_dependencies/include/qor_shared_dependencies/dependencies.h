#pragma once

#include "qor_shared_dependencies/console_logger.h"

/// The one logger of server access, made on first use with a line length of 50.
[[nodiscard]] const ConsoleLogger &qorLogger();
