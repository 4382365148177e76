#pragma once

#include <local_data/database_manager.h>
#include <local_data/imported_file.h>

/// The table of dropped files.
class ImportedFilesManager final : public ADatabaseManager
{
    Q_OBJECT
public:
    explicit ImportedFilesManager(QObject *parent = nullptr);

    [[nodiscard]] QString createTableQuery() const override;

    [[nodiscard]] QCoro::Task<QList<ImportedFile>> importedFiles();
    /// The files not yet given to a source.
    [[nodiscard]] QCoro::Task<QList<ImportedFile>> filteredFiles();
    /// The stored file with the same id.
    [[nodiscard]] QCoro::Task<QList<ImportedFile>> fetchUnique(const ImportedFile &file);
    /// Stores the file under its id: the row of that id is updated, else the file inserted.
    [[nodiscard]] QCoro::Task<> persist(const ImportedFile &file);
    /// Starts deleting the file's row and completes without waiting for it.
    [[nodiscard]] QCoro::Task<> deleteImportedFile(qint64 id);
};
