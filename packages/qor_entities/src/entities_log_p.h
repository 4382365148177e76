#pragma once

#include <qor_shared_dependencies/console_logger.h>

#include <QString>

// Mapping failures go to a console logger of the entities' own, in the default layout; the
// server-access logger and its narrow layout stay with server access. The texts are the ones
// callers and support staff search for, so keep them as they are.
inline void logMappingError(const QString &message)
{
    ConsoleLogger().error(message);
}
