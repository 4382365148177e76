#pragma once

// The module's local store as a test reads it back: with this program's own copy of the store's
// managers, from the database file the module wrote under the temporary home.

#include <local_data/mapping_progress.h>

#include <QString>

namespace app_test {

/// The folder of the module's store under `home`; empty while there is none.
[[nodiscard]] QString storeFolder(const QString &home);
/// The progress stored for the shipment in the store's first source; a placeholder while no
/// source is stored.
[[nodiscard]] MappingProgress storedProgress(const QString &home, const QString &shipmentId);

} // namespace app_test
