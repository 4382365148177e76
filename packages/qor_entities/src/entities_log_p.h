#pragma once

#include <qor_shared_dependencies/dependencies.h>

#include <QString>

// Mapping failures go to the application logger; the texts are the ones callers and support
// staff search for, so keep them as they are.
inline void logMappingError(const QString &message)
{
    qorLogger().error(message);
}
