#include "import/transaction_builder.h"

#include "import/mapped_values_controller.h"

#include <qor_interfaces/app_data_model_interface.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A column's text as the value of its field. Most fields take the text; the few that hold
// another kind get the amount's number, or nothing, so that mapping such a column can never
// make the whole transaction unbuildable.
FieldValue textValueOf(TransactionFields field, const QString &text)
{
    switch (field) {
    case TransactionFields::amount: {
        bool isNumber = false;
        const qint64 amount = text.toLongLong(&isNumber, 10);
        return isNumber ? FieldValue(amount) : FieldValue();
    }
    case TransactionFields::entityReference:
    case TransactionFields::sender:
    case TransactionFields::receiver:
    case TransactionFields::altSender:
    case TransactionFields::altReceiver:
    case TransactionFields::transporter:
    case TransactionFields::content:
    case TransactionFields::cc:
    case TransactionFields::attachments:
    case TransactionFields::autoProcess:
    case TransactionFields::hasChildren:
        return {};
    default:
        return text;
    }
}

} // namespace

ValueMapping valueChoiceOf(MappedValuesController *controller, const QString &text)
{
    if (!controller)
        return ValueMapping::placeholder();
    return controller->getMappedValue(text);
}

TransactionBuilder::TransactionBuilder(std::function<AppDataModelInterface *()> appData,
    std::function<ImportedCellsPointer()> importedValues,
    std::function<ColumnMappings()> transactionColumnMappings,
    std::function<MappedValuesController *(TransactionFields)> valueController,
    ItemContentsLines itemContents)
    : _appData(std::move(appData))
    , _importedValues(std::move(importedValues))
    , _columnMappings(std::move(transactionColumnMappings))
    , _valueController(std::move(valueController))
    , _itemContents(std::move(itemContents))
{
}

Transaction TransactionBuilder::build(const ValueMapping &group) const
{
    const ImportedCellsPointer cells = _importedValues();
    const ColumnMappings mappings = _columnMappings();

    ColumnMapping contentColumn = ColumnMapping::placeholder();
    for (const ColumnMapping &mapping : mappings) {
        if (mapping.fieldName() == u"content"_s
            && mapping.entityType() == EntityTypes::transaction) {
            contentColumn = mapping;
            break;
        }
    }

    TransactionFieldMap fields;
    fields[TransactionFields::type] = TransactionTypes::placeholder;
    fields[TransactionFields::status] = TransactionStatuses::drafted;
    fields[TransactionFields::date] = u"01-01-2000"_s;
    fields[TransactionFields::qord] = group.rawValue();

    // Columns, value controllers and the lines' lookups are taken once per build, at its first
    // row and in the order in which each row asks for them, so a field's controller is still
    // made (and loaded) when a row first needs it.
    std::optional<QList<FieldColumn>> columns;
    ValueChoices contentChoices;
    ItemContentsOfRow lineOf;
    QList<ItemContents> content;
    content.reserve(group.rowUsages().size());
    for (const RowKey rowKey : group.rowUsages()) {
        const ImportedCells::Row row = cells->row(rowKey);
        if (!columns)
            columns = fieldColumnsOf(mappings);
        applyRow(fields, *columns, row);

        if (!lineOf) {
            contentChoices = ValueChoices(_valueController(TransactionFields::content));
            lineOf = _itemContents();
        }
        const ImportedValue &cell
            = row.cellUnder(contentColumn.columnIndex(), contentColumn.header());
        const ValueMapping &choice = contentChoices.of(cell.value());
        if (choice.state() == ValueMapStates::ignored)
            content.append(ItemContents::createNew(Item::placeholder(), {.id = QString()}));
        else
            content.append(lineOf(choice.mappedEntity().identifier(), row));
    }

    const auto *type = std::get_if<TransactionTypes>(&fields[TransactionFields::type]);
    const auto *status = std::get_if<TransactionStatuses>(&fields[TransactionFields::status]);
    const Transaction created = Transaction::createNew(
        type ? *type : TransactionTypes::placeholder,
        {.content = content, .status = status ? *status : TransactionStatuses::drafted});
    return Transaction::fromChangesMap(fields, created);
}

QList<TransactionBuilder::FieldColumn> TransactionBuilder::fieldColumnsOf(
    const ColumnMappings &mappings) const
{
    QList<FieldColumn> columns;
    columns.reserve(mappings.size());
    for (const ColumnMapping &mapping : mappings) {
        const MappingTypes type = mapping.mappingType();
        if (type == MappingTypes::entityValue || type == MappingTypes::notSet
            || mapping.fieldName() == u"content"_s)
            continue;
        const TransactionFields field = nameToTransactionField(mapping.fieldName());
        columns.append({field, type, mapping.columnIndex(), mapping.header(),
            ValueChoices(_valueController(field))});
    }
    return columns;
}

void TransactionBuilder::applyRow(TransactionFieldMap &fields, QList<FieldColumn> &columns,
    const ImportedCells::Row &row) const
{
    for (FieldColumn &column : columns) {
        const TransactionFields field = column.field;
        // A sheet of another layout has no value for this field: it leaves the field alone.
        if (!row.holdsHeader(column.column, column.header))
            continue;
        const ImportedValue &cell = row.cellAt(column.column);
        const ValueMapping &choice = column.choices.of(cell.value());
        if (choice.state() == ValueMapStates::ignored)
            continue;

        const QString &chosen = choice.mappedEntity().identifier();
        switch (column.type) {
        case MappingTypes::groupBy:
        case MappingTypes::string:
        case MappingTypes::parsedDate:
            fields[field] = textValueOf(field, cell.value());
            break;
        case MappingTypes::enumValue:
            if (field == TransactionFields::type)
                fields[field] = nameToTransactionType(chosen);
            else if (field == TransactionFields::status)
                fields[field] = nameToTransactionStatus(chosen);
            else
                fields[field] = std::monostate();
            break;
        case MappingTypes::entityId:
            if (field == TransactionFields::sender || field == TransactionFields::receiver) {
                if (!column.lastAddress || column.lastAddress->first != chosen)
                    column.lastAddress.emplace(chosen, _appData()->baseAddressFromRelation(chosen));
                fields[field] = column.lastAddress->second;
            } else
                fields[field] = std::monostate();
            break;
        case MappingTypes::notSet:
        case MappingTypes::entityValue:
            break;
        }
    }
}
