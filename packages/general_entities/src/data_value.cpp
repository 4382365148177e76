/*
 * Builds immutable values around one shared const block of four fields, so a change of selection
 * returns a new value with a block of its own.
 */
#include "general_entities/data_value.h"

using namespace Qt::StringLiterals;

DataValue::DataValue(const QString &identifier, const QString &displayValue,
                     const QString &searchString, bool isSelected)
    : d(std::make_shared<const Data>(Data {identifier, displayValue, searchString, isSelected}))
{
}

DataValue DataValue::empty()
{
    // A single static instance serves all calls, so two results share one block.
    static const DataValue value(QString(), QString(), QString(), false);
    return value;
}

DataValue DataValue::select() const
{
    return DataValue(d->identifier, d->displayValue, d->searchString, true);
}

DataValue DataValue::deSelect() const
{
    return DataValue(d->identifier, d->displayValue, d->searchString, false);
}

DataValue DataValue::toggle() const
{
    return d->isSelected ? deSelect() : select();
}

QString DataValue::toString() const
{
    // The identifier alone decides: a value with display text but no identifier still reads
    // "Empty".
    if (d->identifier.isEmpty())
        return u"Empty"_s;
    return u"DataValue: "_s + d->identifier + u" => "_s + d->displayValue;
}
