#pragma once

#include <local_data/database_manager.h>
#include <local_data/mapping_progress.h>

/// The table of row-group progress records, keyed by id.
class MappingProgressManager final : public ADatabaseManager
{
    Q_OBJECT
public:
    explicit MappingProgressManager(QObject *parent = nullptr);

    [[nodiscard]] QString createTableQuery() const override;
    [[nodiscard]] QStringList indexQueries() const override;
    [[nodiscard]] QList<std::pair<QString, QString>> addedColumns() const override;

    [[nodiscard]] QCoro::Task<QList<MappingProgress>> fetchUnique(const MappingProgress &progress);
    /// Stores the record under its id: the row of that id is updated, else the record inserted.
    [[nodiscard]] QCoro::Task<> persist(const MappingProgress &progress);
    /// Every record of the group `externalId` of a source.
    [[nodiscard]] QCoro::Task<QList<MappingProgress>> matchToMappedEntity(
        const QString &externalId, const QString &sourceNumber);
    /// The first record of the shipment `entityId` of a source, or a new placeholder.
    [[nodiscard]] QCoro::Task<MappingProgress> getMappedEntity(
        QString entityId, QString sourceNumber);
};
