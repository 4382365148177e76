#pragma once

#include "import/column_mapping.h"
#include "import/imported_cells.h"

#include <qor_entities/entity_enums.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>

#include <functional>

class MappedValuesController;

/// Makes the item contents line of one row: the quantity from the initial-quantity column and
/// the condition and balance the row's values were mapped to.
class ItemContentsBuilder
{
public:
    ItemContentsBuilder(std::function<ColumnMappings()> itemContentsColumnMappings,
        std::function<MappedValuesController *(ItemContentsFields)> valueController);

    /// The line of `item` for one row of `cells`.
    [[nodiscard]] ItemContents build(
        const Item &item, const ImportedCells &cells, RowKey row) const;

private:
    std::function<ColumnMappings()> _columnMappings;
    std::function<MappedValuesController *(ItemContentsFields)> _valueController;
};
