#pragma once

#include <local_data/database_manager.h>
#include <local_data/entity_value_map.h>

/// The table of raw-value-to-entity assignments: one raw value of one field of one source maps
/// to at most one entity.
class EntityValueMapsManager final : public ADatabaseManager
{
    Q_OBJECT
public:
    explicit EntityValueMapsManager(QObject *parent = nullptr);

    [[nodiscard]] QString createTableQuery() const override;
    [[nodiscard]] QStringList indexQueries() const override;

    /// The assignments of one field of one source.
    [[nodiscard]] QCoro::Task<QList<EntityValueMap>> valueMaps(
        EntityTypes entityType, const QString &fieldName, const QString &sourceNumber);
    /// The stored assignments of the same field, entity type, raw value and source.
    [[nodiscard]] QCoro::Task<QList<EntityValueMap>> fetchUnique(const EntityValueMap &map);
    /// Stores the assignment over the one with its key (keeping that row's id), else inserts it.
    [[nodiscard]] QCoro::Task<> persist(const EntityValueMap &map);
    /// persist() for every map, in one transaction: all are stored or, when one cannot be
    /// inserted, none ("Failed to insert: ...").
    [[nodiscard]] QCoro::Task<> persistMany(const QList<EntityValueMap> &maps);
};
