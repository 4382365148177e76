/*
 * Turns one imported row into an item contents line. The one-row build() goes through a
 * short-lived Lines, so both ways in run the same code; a Lines kept for many rows gathers its
 * fields on the first row and reuses them. Each row then walks those fields, takes the cell and
 * its mapped choice, and applies the results to a fresh line. Lines holds a bare pointer to its
 * builder, which must still exist when the first line is made.
 */
#include "import/item_contents_builder.h"

#include "import/mapped_values_controller.h"
#include "import/transaction_builder.h"

#include <algorithm>
#include <optional>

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
            // The row loop takes whatever is not a string for an enum choice, so other mapping
            // types must be dropped here.
            if (type != MappingTypes::string && type != MappingTypes::enumValue)
                continue;
            const ItemContentsFields field = nameToItemContentsField(mapping.fieldName());
            _fields->append({field, type, mapping.columnIndex(), mapping.header(),
                ValueChoices(_builder->_valueController(field))});
        }
    }

    // The fields are gathered first and the line made in one change: a line of thousands
    // of units is made once, not copied for each field.
    std::optional<qint64> quantity;
    std::optional<ItemConditions> condition;
    std::optional<ItemBalances> balance;
    for (Field &entry : *_fields) {
        const ImportedValue &cell = row.cellUnder(entry.column, entry.header);
        const ValueMapping &choice = entry.choices.of(cell.value());
        // An ignored value leaves its optional as it was. When two columns feed one field, the
        // later one not ignored wins.
        if (choice.state() == ValueMapStates::ignored)
            continue;

        if (entry.type == MappingTypes::string) {
            if (entry.field != ItemContentsFields::initialQuantity)
                continue;
            bool isNumber = false;
            const qint64 count = cell.value().toLongLong(&isNumber, 10);
            // Text that is no whole number counts as 0, not as absent: "12" gives 12, "1.5" gives
            // 0.
            quantity = isNumber ? count : 0;
            continue;
        }
        const QString &chosen = choice.mappedEntity().identifier();
        if (entry.field == ItemContentsFields::condition)
            condition = nameToItemCondition(chosen);
        else if (entry.field == ItemContentsFields::balance)
            balance = nameToItemBalance(chosen);
    }

    // Made before the units, which need its id as their parent.
    const ItemContents line = ItemContents::createNew(
        item, {.condition = ItemConditions::missing, .quantity = 0});
    if (!quantity && !condition && !balance)
        return line;
    QList<ItemUid> units;
    // Counts above maxUnits are cut to it.
    if (quantity) {
        // Units with codes of their own, as a count typed on the line makes them.
        ItemUid::appendNew(units, std::min(*quantity, ItemContents::maxUnits),
            {.condition = ItemConditions::whole,
                .isInternal = false,
                .parentId = line.id(),
                .state = UidStates::pending});
    }
    return line.withChanges({.balance = balance,
        .condition = condition,
        .uids = quantity ? std::optional<QList<ItemUid>>(std::move(units)) : std::nullopt});
}
