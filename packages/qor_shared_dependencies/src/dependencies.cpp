/*
 * Gives every caller the same logger, built on first use.
 */
#include "qor_shared_dependencies/dependencies.h"

const ConsoleLogger &qorLogger()
{
    static const ConsoleLogger logger{PrettyPrinter(50)};
    return logger;
}
