/*
 * Resolves a server name, with `live` for names that don't match.
 */
#include "qor_constants/qor_constants.h"

QorServers nameToQorServer(const QString &name)
{
    return findEnumByName<QorServers>(name).value_or(QorServers::live);
}
