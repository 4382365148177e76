#include "import/item_contents_builder.h"

#include "import/mapped_values_controller.h"
#include "import/transaction_builder.h"

ItemContentsBuilder::ItemContentsBuilder(std::function<ColumnMappings()> itemContentsColumnMappings,
    std::function<MappedValuesController *(ItemContentsFields)> valueController)
    : _columnMappings(std::move(itemContentsColumnMappings))
    , _valueController(std::move(valueController))
{
}

ItemContents ItemContentsBuilder::build(
    const Item &item, const ImportedCells &cells, RowKey row) const
{
    ItemContents line = ItemContents::createNew(
        item, {.condition = ItemConditions::missing, .quantity = 0});
    for (const ColumnMapping &mapping : _columnMappings()) {
        const MappingTypes type = mapping.mappingType();
        if (type != MappingTypes::string && type != MappingTypes::enumValue)
            continue;
        const ItemContentsFields field = nameToItemContentsField(mapping.fieldName());
        const ImportedValue &cell = cells.cellAt(row, mapping.columnIndex());
        const ValueMapping choice = valueChoiceOf(_valueController(field), cell.value());
        if (choice.state() == ValueMapStates::ignored)
            continue;

        if (type == MappingTypes::string) {
            if (field != ItemContentsFields::initialQuantity)
                continue;
            bool isNumber = false;
            const qint64 quantity = cell.value().toLongLong(&isNumber, 10);
            line = line.withChangedQuantity(isNumber ? quantity : 0, {.isInternalCount = false});
            continue;
        }
        const QString &chosen = choice.mappedEntity().identifier();
        if (field == ItemContentsFields::condition)
            line = line.withChanges({.condition = nameToItemCondition(chosen)});
        else if (field == ItemContentsFields::balance)
            line = line.withChanges({.balance = nameToItemBalance(chosen)});
    }
    return line;
}
