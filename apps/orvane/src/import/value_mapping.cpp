/*
 * Keeps one raw cell text, its rows and the choice made for it in a shared block that is not
 * written after construction. A change through withChanges() therefore makes a new block, while
 * copies keep pointing to the old one, which is what isSameObject() compares. summarizeDates()
 * sorts raw texts by whether Transaction::readDate() can read them.
 */
#include "import/value_mapping.h"

#include <qor_entities/transaction.h>

using namespace Qt::StringLiterals;

ValueMapping::ValueMapping(QString rawValue, DataValue mappedEntity, ColumnMapping columnMapping,
    QList<RowKey> rowUsages, ValueMapStates state)
    : d(std::make_shared<const Data>(Data{std::move(rawValue), std::move(mappedEntity),
          std::move(columnMapping), std::move(rowUsages), state}))
{
}

ValueMapping ValueMapping::placeholder()
{
    static const ValueMapping empty(
        QString(), DataValue::empty(), ColumnMapping::placeholder(), {}, ValueMapStates::unset);
    return empty;
}

ValueMapping ValueMapping::fromImportedValue(
    const ColumnMapping &columnMapping, const ImportedValue &value)
{
    return ValueMapping(value.value(), DataValue::empty(), columnMapping, {rowKeyOf(value)},
        ValueMapStates::unset);
}

ValueMapping ValueMapping::withChanges(const ValueMappingChanges &changes) const
{
    // An absent optional keeps the present value, whereas one that holds an empty list clears the
    // rows.
    return ValueMapping(std::make_shared<const Data>(Data{d->rawValue,
        changes.mappedEntity.value_or(d->mappedEntity), d->columnMapping,
        changes.rowUsages.value_or(d->rowUsages), changes.state.value_or(d->state)}));
}

bool ValueMapping::isValid() const
{
    switch (d->columnMapping.mappingType()) {
    case MappingTypes::string:
    case MappingTypes::entityValue:
    case MappingTypes::groupBy:
    case MappingTypes::parsedDate:
        return true;
    default:
        // Columns whose text must be matched to something need a decision: either an identifier or
        // the ignored state. A column not yet set falls here too.
        return d->state == ValueMapStates::ignored || !d->mappedEntity.identifier().isEmpty();
    }
}

bool ValueMapping::canEdit() const
{
    return d->columnMapping.mappingType() == MappingTypes::entityId;
}

QString ValueMapping::toString() const
{
    return u"ValueMapping => \""_s + d->rawValue + u"\" in \""_s + d->columnMapping.header()
        + u"\" to: "_s + d->mappedEntity.displayValue() + u" ("_s + d->mappedEntity.identifier()
        + u')';
}

DateValuesSummary summarizeDates(const QList<ValueMapping> &mappings)
{
    DateValuesSummary summary;
    for (const ValueMapping &mapping : mappings) {
        const QString &text = mapping.rawValue();
        if (!Transaction::readDate(text)) {
            summary.unreadable.append(text);
            continue;
        }
        // A read date has three parts, the year first or last.
        const QString format
            = text.section(u'-', 0, 0).size() == 4 ? u"yyyy-MM-dd"_s : u"dd-MM-yyyy"_s;
        // "2024-03-05" has four characters before the first dash and "05-03-2024" has two, so the
        // list ends with at most two forms.
        if (!summary.formats.contains(format))
            summary.formats.append(format);
    }
    return summary;
}
