#pragma once

#include <local_data/database_manager.h>
#include <local_data/entity_field_map.h>

/// The table of column-to-field assignments: at most one column per field, entity type and
/// source.
class EntityFieldMapsManager final : public ADatabaseManager
{
    Q_OBJECT
public:
    explicit EntityFieldMapsManager(QObject *parent = nullptr);

    [[nodiscard]] QString createTableQuery() const override;

    /// The assignments of one source.
    [[nodiscard]] QCoro::Task<QList<EntityFieldMap>> entityFieldMaps(const QString &sourceNumber);
    [[nodiscard]] QCoro::Task<QList<EntityFieldMap>> fetchByField(
        EntityTypes entityType, const QString &fieldName, const QString &sourceNumber);
    /// Stores the assignment over the one of its field, entity type and source (keeping that
    /// row's id), else inserts it.
    [[nodiscard]] QCoro::Task<> persist(const EntityFieldMap &map);
    /// Starts deleting the assignment of a transaction field, if there is one.
    [[nodiscard]] QCoro::Task<> deleteEntityFieldMap(QString fieldName, QString sourceNumber);
};
