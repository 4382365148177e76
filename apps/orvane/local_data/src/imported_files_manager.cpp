/*
 * Stores imported files in an SQLite table, where the id alone decides which row a file belongs
 * to, so the same path may occur in several rows.
 */
#include "local_data/imported_files_manager.h"

#include "local_data_log_p.h"

using namespace Qt::StringLiterals;

namespace {
const QString fileById = u"id = ?"_s;
}

ImportedFilesManager::ImportedFilesManager(QObject *parent)
    : ADatabaseManager(u"importedFiles"_s, 1, parent)
{ }

QString ImportedFilesManager::createTableQuery() const
{
    return u"CREATE TABLE IF NOT EXISTS importedFiles (id INTEGER PRIMARY KEY ,fileName TEXT "
           ",sourceNumber TEXT ,fileType TEXT ,state TEXT ,path TEXT ,importedAt TEXT ,updatedAt "
           "TEXT)"_s;
}

QCoro::Task<QList<ImportedFile>> ImportedFilesManager::importedFiles()
{
    return readAll<ImportedFile>();
}

QCoro::Task<QList<ImportedFile>> ImportedFilesManager::filteredFiles()
{
    // Matches files that still carry the source number given by ImportedFile::fromXFile().
    return readWhere<ImportedFile>(u"sourceNumber = ? "_s, {u"new"_s});
}

QCoro::Task<QList<ImportedFile>> ImportedFilesManager::fetchUnique(const ImportedFile &file)
{
    return readWhere<ImportedFile>(fileById, {file.id()});
}

QCoro::Task<> ImportedFilesManager::persist(const ImportedFile &file)
{
    return persistByKey(fileById, {file.id()}, file);
}

// Finishes without waiting for the row to go; a failure reaches only the log, not the caller.
QCoro::Task<> ImportedFilesManager::deleteImportedFile(qint64 id)
{
    detachLogged(deleteRow(id));
    co_return;
}
