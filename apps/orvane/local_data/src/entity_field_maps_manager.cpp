/*
 * Stores and looks up the links between columns and fields in an SQLite table. Lookups by field
 * and writes share one key of field name, source number and entity type, with the enum stored as
 * its name. Deletion first reads the matching row to learn its id.
 */
#include "local_data/entity_field_maps_manager.h"

#include "local_data_log_p.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// Values bind by position: field name, source number, entity type. columnName is outside the key,
// so maps differing only there share one.
const QString byField = u"fieldName = ?AND sourceNumber = ?AND entityType = ?"_s;
}

EntityFieldMapsManager::EntityFieldMapsManager(QObject *parent)
    : ADatabaseManager(u"entityFieldMaps"_s, 1, parent)
{ }

QString EntityFieldMapsManager::createTableQuery() const
{
    return u"CREATE TABLE IF NOT EXISTS entityFieldMaps(id INTEGER PRIMARY KEY ,entityType TEXT "
           ",columnName TEXT ,sourceNumber TEXT ,fieldName TEXT)"_s;
}

QCoro::Task<QList<EntityFieldMap>> EntityFieldMapsManager::entityFieldMaps(
    const QString &sourceNumber)
{
    return readWhere<EntityFieldMap>(u"sourceNumber = ?"_s, {sourceNumber});
}

QCoro::Task<QList<EntityFieldMap>> EntityFieldMapsManager::fetchByField(
    EntityTypes entityType, const QString &fieldName, const QString &sourceNumber)
{
    return readWhere<EntityFieldMap>(byField, {fieldName, sourceNumber, enumName(entityType)});
}

QCoro::Task<> EntityFieldMapsManager::persist(const EntityFieldMap &map)
{
    return persistByKey(
        byField, {map.fieldName(), map.sourceNumber(), enumName(map.entityType())}, map);
}

// The strings are taken by value so that they live in the coroutine's frame across the co_await.
QCoro::Task<> EntityFieldMapsManager::deleteEntityFieldMap(QString fieldName, QString sourceNumber)
{
    QPointer<EntityFieldMapsManager> self(this);
    const QList<EntityFieldMap> found
        = co_await fetchByField(EntityTypes::transaction, fieldName, sourceNumber);
    // The manager may be destroyed while the read is pending, hence the check of self before it is
    // used.
    if (!self || found.isEmpty())
        co_return;
    detachLogged(self->deleteRow(found.first().id()));
}
