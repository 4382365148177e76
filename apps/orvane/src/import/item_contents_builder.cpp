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
    Lines one = lines();
    return one.build(item, cells.row(row));
}

ItemContents ItemContentsBuilder::Lines::build(const Item &item, const ImportedCells::Row &row)
{
    if (!_fields) {
        _fields.emplace();
        for (const ColumnMapping &mapping : _builder->_columnMappings()) {
            const MappingTypes type = mapping.mappingType();
            if (type != MappingTypes::string && type != MappingTypes::enumValue)
                continue;
            const ItemContentsFields field = nameToItemContentsField(mapping.fieldName());
            _fields->append({field, type, mapping.columnIndex(), mapping.header(),
                ValueChoices(_builder->_valueController(field))});
        }
    }

    ItemContents line = ItemContents::createNew(
        item, {.condition = ItemConditions::missing, .quantity = 0});
    for (Field &entry : *_fields) {
        const ImportedValue &cell = row.cellUnder(entry.column, entry.header);
        const ValueMapping &choice = entry.choices.of(cell.value());
        if (choice.state() == ValueMapStates::ignored)
            continue;

        if (entry.type == MappingTypes::string) {
            if (entry.field != ItemContentsFields::initialQuantity)
                continue;
            bool isNumber = false;
            const qint64 quantity = cell.value().toLongLong(&isNumber, 10);
            line = line.withChangedQuantity(isNumber ? quantity : 0, {.isInternalCount = false});
            continue;
        }
        const QString &chosen = choice.mappedEntity().identifier();
        if (entry.field == ItemContentsFields::condition)
            line = line.withChanges({.condition = nameToItemCondition(chosen)});
        else if (entry.field == ItemContentsFields::balance)
            line = line.withChanges({.balance = nameToItemBalance(chosen)});
    }
    return line;
}
