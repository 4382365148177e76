#pragma once

#include <QString>
#include <QStringView>

/// The server's key names in the form our enum names use: "add_location_roles",
/// "ADD_LOCATION_ROLES", "add-location-roles" and "addLocationRoles" all give
/// "addLocationRoles". Blanks, ".", "/", "_", "\" and "-" separate words and are dropped; an
/// upper-case letter starts a word unless the whole name is in upper case.
[[nodiscard]] QString toCamelCase(QStringView name);
