#pragma once

#include <local_data/database_manager.h>
#include <local_data/mapping_source.h>

/// The table of mapping sources, keyed by file type and number.
class MappingSourcesManager final : public ADatabaseManager
{
    Q_OBJECT
public:
    explicit MappingSourcesManager(QObject *parent = nullptr);

    [[nodiscard]] QString createTableQuery() const override;

    [[nodiscard]] QCoro::Task<QList<MappingSource>> sources();
    /// The stored sources with the same file type and number.
    [[nodiscard]] QCoro::Task<QList<MappingSource>> fetchUnique(const MappingSource &source);
    /// Stores the source over the row of its file type and number (that row keeps its id),
    /// else inserts it.
    [[nodiscard]] QCoro::Task<> persist(const MappingSource &source);
};
