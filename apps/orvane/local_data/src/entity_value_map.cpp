/*
 * Links a raw value found in one field of a source to the id of an entity, together with a state
 * for that link. createNew() and fromResult() both end in the one constructor, and columns()
 * writes the enums as names that fromResult() turns back into values. The id is left out of
 * columns() because ALocalEntity::toMap() adds it where needed.
 */
#include "local_data/entity_value_map.h"

#include "row_reading_p.h"

#include <qor_core_support/id_clock.h>

using namespace Qt::StringLiterals;

EntityValueMap::EntityValueMap(qint64 id, QString rawValue, EntityTypes entityType,
    QString entityId, QString sourceNumber, QString fieldName, ValueMapStates state)
    : ALocalEntity(id)
    , _rawValue(std::move(rawValue))
    , _entityType(entityType)
    , _entityId(std::move(entityId))
    , _sourceNumber(std::move(sourceNumber))
    , _fieldName(std::move(fieldName))
    , _state(state)
{ }

EntityValueMap EntityValueMap::createNew(const QString &entityId, EntityTypes entityType,
    const QString &fieldName, const QString &rawValue, const QString &sourceNumber,
    ValueMapStates state)
{
    // The constructor wants rawValue before entityId, the reverse of this signature; both are
    // strings, so the compiler would not notice a mix-up.
    return EntityValueMap(IdClock::nextMicroseconds(), rawValue, entityType, entityId, sourceNumber,
        fieldName, state);
}

EntityValueMap EntityValueMap::fromResult(const SqliteRow &row)
{
    using namespace row_reading;
    // Only the id and entityType go through the required readers; the other text columns are read
    // with textOrEmpty.
    return EntityValueMap(requiredId(row), textOrEmpty(row, u"rawValue"_s),
        nameToEntityType(requiredText(row, u"entityType"_s)), textOrEmpty(row, u"entityId"_s),
        textOrEmpty(row, u"sourceNumber"_s), textOrEmpty(row, u"fieldName"_s),
        nameToValueMapStates(textOrEmpty(row, u"state"_s)));
}

ValueMapStates EntityValueMap::nameToValueMapStates(QStringView name)
{
    return enumFromName<ValueMapStates>(name);
}

QString EntityValueMap::toString() const
{
    return u"id: "_s + QString::number(id()) + u", "_s + _entityId + u" -> "_s + _rawValue + u","_s;
}

SqliteValues EntityValueMap::columns() const
{
    return {{u"rawValue"_s, _rawValue}, {u"entityType"_s, enumName(_entityType)},
        {u"entityId"_s, _entityId}, {u"sourceNumber"_s, _sourceNumber},
        {u"fieldName"_s, _fieldName}, {u"state"_s, enumName(_state)}};
}
