#pragma once

#include "import/column_mapping.h"
#include "import/imported_cells.h"
#include "import/value_mapping.h"

#include <qor_entities/entity_enums.h>
#include <qor_entities/field_value.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/transaction.h>

#include <functional>

class AppDataModelInterface;
class MappedValuesController;

/// Turns one row group of the source into a local transaction: the fields from the mapped
/// columns of the group's rows (a later row overwrites an earlier one) and one item contents
/// line per row. Stores and sends nothing.
class TransactionBuilder
{
public:
    using ItemContentsOfRow
        = std::function<ItemContents(const QString &coreItemId, const ImportedCells &, RowKey)>;

    TransactionBuilder(std::function<AppDataModelInterface *()> appData,
        std::function<ImportedCellsPointer()> importedValues,
        std::function<ColumnMappings()> transactionColumnMappings,
        std::function<MappedValuesController *(TransactionFields)> valueController,
        ItemContentsOfRow itemContents);

    /// The transaction of a group: its raw value is the group value, its row usages its rows.
    [[nodiscard]] Transaction build(const ValueMapping &group) const;

private:
    void applyRow(TransactionFieldMap &fields, const ColumnMappings &mappings,
        const ImportedCells &cells, RowKey row) const;
    [[nodiscard]] ItemContents itemContentsOfRow(
        const ColumnMapping &contentColumn, const ImportedCells &cells, RowKey row) const;

    std::function<AppDataModelInterface *()> _appData;
    std::function<ImportedCellsPointer()> _importedValues;
    std::function<ColumnMappings()> _columnMappings;
    std::function<MappedValuesController *(TransactionFields)> _valueController;
    ItemContentsOfRow _itemContents;
};

/// The value chosen for a cell's text in a field's value mapping; the placeholder (unset) when
/// the field has no controller or the text no mapping.
[[nodiscard]] ValueMapping valueChoiceOf(MappedValuesController *controller, const QString &text);
