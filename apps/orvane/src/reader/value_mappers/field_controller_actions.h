#pragma once

#include <qor_core_support/enum_names.h>

#include <QStringView>

/// What the ingested-data screen's action column can do with a group of imported rows. The
/// names are the action names the viewer's pages offer; the order is part of the contract.
ORVANE_ENUM(FieldControllerActions, mapFields, mapFields, generateTransactions, matchTransactions,
    validateTransaction, ignoreTransaction);

/// The first action whose name equals `name` exactly (case matters); mapFields for any other
/// text.
[[nodiscard]] inline FieldControllerActions nameToFieldControllerAction(QStringView name)
{
    return enumFromName<FieldControllerActions>(name);
}
