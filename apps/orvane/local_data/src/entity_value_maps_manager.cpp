/*
 * Keeps the links between raw values and entities in an SQLite table. Single and batch writes, as
 * well as fetchUnique(), build their key with the same helper, so they agree on which row a map
 * belongs to. valueMaps() drops the raw value from the condition and so returns the whole set for
 * one field of a source.
 */
#include "local_data/entity_value_maps_manager.h"

using namespace Qt::StringLiterals;

namespace {

const QString valueMapByKey = u"fieldName = ? AND entityType = ? AND rawValue = ? AND sourceNumber = ?"_s;

// The order must follow the placeholders in valueMapByKey. entityId and state are left out, so a
// map with a new target or state keeps its key.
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
    return readWhere<EntityValueMap>(valueMapByKey, keyOf(map));
}

QCoro::Task<> EntityValueMapsManager::persist(const EntityValueMap &map)
{
    return persistByKey(valueMapByKey, keyOf(map), map);
}

QCoro::Task<> EntityValueMapsManager::persistMany(const QList<EntityValueMap> &maps)
{
    QList<KeyedEntity> writes;
    writes.reserve(maps.size());
    // Iterating by reference matters: each entry stores the address of the caller's element, and a
    // copy would be gone after its turn of the loop.
    for (const EntityValueMap &map : maps)
        writes.append({keyOf(map), &map});
    // persistManyByKey reads the list before it first waits, so it may go with this frame.
    return persistManyByKey(valueMapByKey, writes);
}

// The first three columns serve valueMaps(), all four the full key.
QStringList EntityValueMapsManager::indexQueries() const
{
    // Every import looks rows up by source, once per distinct value or group.
    return {u"CREATE INDEX IF NOT EXISTS entityValueMaps_bySource ON entityValueMaps (sourceNumber, fieldName, entityType, rawValue)"_s};
}
