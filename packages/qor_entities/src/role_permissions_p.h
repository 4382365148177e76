#pragma once

#include "qor_entities/json_fwd.h"
#include "qor_entities/user_profile.h"

#include <QList>

/// The known permissions of a role's "permissions" map, their names turned to camel case;
/// other names are skipped, as is a value that is not a map. Raises EntityMappingError on a
/// known name holding a non-bool.
[[nodiscard]] QList<Permission> readRolePermissions(const Json &permissions);
