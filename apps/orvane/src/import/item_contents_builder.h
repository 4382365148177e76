#pragma once

#include "import/column_mapping.h"
#include "import/imported_cells.h"
#include "import/transaction_builder.h"

#include <qor_entities/entity_enums.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>

#include <QList>

#include <functional>
#include <optional>

class MappedValuesController;

/// Makes the item contents line of one row: the quantity from the initial-quantity column and
/// the condition and balance the row's values were mapped to.
class ItemContentsBuilder
{
public:
    ItemContentsBuilder(std::function<ColumnMappings()> itemContentsColumnMappings,
        std::function<MappedValuesController *(ItemContentsFields)> valueController);

    /// Makes the lines of many rows, looking the column mappings and the value controllers up
    /// once, when its first line is made. Use it while the mappings stay as they are (one
    /// transaction's build).
    class Lines
    {
    public:
        /// The line of `item` for one row.
        [[nodiscard]] ItemContents build(const Item &item, const ImportedCells::Row &row);

    private:
        friend class ItemContentsBuilder;
        explicit Lines(const ItemContentsBuilder *builder)
            : _builder(builder)
        {
        }
        struct Field
        {
            ItemContentsFields field;
            MappingTypes type;
            int column;
            QString header;
            ValueChoices choices;
        };
        const ItemContentsBuilder *_builder;
        std::optional<QList<Field>> _fields;
    };

    [[nodiscard]] Lines lines() const { return Lines(this); }
    /// The line of `item` for one row of `cells`.
    [[nodiscard]] ItemContents build(
        const Item &item, const ImportedCells &cells, RowKey row) const;

private:
    std::function<ColumnMappings()> _columnMappings;
    std::function<MappedValuesController *(ItemContentsFields)> _valueController;
};
