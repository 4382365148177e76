/*
 * Ties a column name to a field name of one entity type within one source and converts that link
 * to and from a database row. New maps take their id from the clock, while maps read back keep the
 * stored one. columns() and fromResult() share the column names, so a rename has to reach both.
 */
#include "local_data/entity_field_map.h"

#include "row_reading_p.h"

#include <qor_core_support/id_clock.h>

using namespace Qt::StringLiterals;

EntityFieldMap::EntityFieldMap(
    qint64 id, QString columnName, QString fieldName, EntityTypes entityType, QString sourceNumber)
    : ALocalEntity(id)
    , _columnName(std::move(columnName))
    , _fieldName(std::move(fieldName))
    , _entityType(entityType)
    , _sourceNumber(std::move(sourceNumber))
{ }

EntityFieldMap EntityFieldMap::createNew(const QString &columnName, EntityTypes entityType,
    const QString &fieldName, const QString &sourceNumber)
{
    // Column and field name are both QString, so swapping them still compiles; the constructor
    // takes them side by side, column first.
    return EntityFieldMap(
        IdClock::nextMicroseconds(), columnName, fieldName, entityType, sourceNumber);
}

EntityFieldMap EntityFieldMap::fromResult(const SqliteRow &row)
{
    using namespace row_reading;
    return EntityFieldMap(requiredId(row), requiredText(row, u"columnName"_s),
        requiredText(row, u"fieldName"_s), nameToEntityType(requiredText(row, u"entityType"_s)),
        requiredText(row, u"sourceNumber"_s));
}

QString EntityFieldMap::toString() const
{
    return u"ColumnMap{id: "_s + QString::number(id()) + u", "_s + enumName(_entityType) + u": "_s
        + _fieldName + u" -> "_s + _columnName + u","_s;
}

SqliteValues EntityFieldMap::columns() const
{
    return {{u"entityType"_s, enumName(_entityType)}, {u"columnName"_s, _columnName},
        {u"fieldName"_s, _fieldName}, {u"sourceNumber"_s, _sourceNumber}};
}
