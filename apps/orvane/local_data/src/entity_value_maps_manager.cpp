#include "local_data/entity_value_maps_manager.h"

using namespace Qt::StringLiterals;

namespace {

const QString byKey = u"fieldName = ? AND entityType = ? AND rawValue = ? AND sourceNumber = ?"_s;

QVariantList keyOf(const EntityValueMap &map)
{
    return {map.fieldName(), enumName(map.entityType()), map.rawValue(), map.sourceNumber()};
}

} // namespace

EntityValueMapsManager::EntityValueMapsManager(QObject *parent)
    : ADatabaseManager(u"entityValueMaps"_s, 1, parent)
{ }

QString EntityValueMapsManager::createTableQuery() const
{
    return u"CREATE TABLE IF NOT EXISTS entityValueMaps (id INTEGER PRIMARY KEY ,entityType TEXT "
           ",rawValue TEXT ,sourceNumber TEXT ,fieldName TEXT ,state TEXT ,entityId TEXT)"_s;
}

QCoro::Task<QList<EntityValueMap>> EntityValueMapsManager::valueMaps(
    EntityTypes entityType, const QString &fieldName, const QString &sourceNumber)
{
    return readWhere<EntityValueMap>(u"sourceNumber = ?  AND entityType = ? AND fieldName = ?"_s,
        {sourceNumber, enumName(entityType), fieldName});
}

QCoro::Task<QList<EntityValueMap>> EntityValueMapsManager::fetchUnique(const EntityValueMap &map)
{
    return readWhere<EntityValueMap>(byKey, keyOf(map));
}

QCoro::Task<> EntityValueMapsManager::persist(const EntityValueMap &map)
{
    return persistByKey(byKey, keyOf(map), map);
}
