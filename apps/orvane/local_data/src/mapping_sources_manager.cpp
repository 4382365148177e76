/*
 * Keeps the mappingSources table, in which a source is identified by file type and number together
 * and not by its id. Reading one back and persisting share that key, so ".csv" 7 and ".xlsx" 7 are
 * two rows.
 */
#include "local_data/mapping_sources_manager.h"

using namespace Qt::StringLiterals;

namespace {
// The placeholders take the file type first, then the number.
const QString sourceByKey = u"fileType = ? AND number = ?"_s;
}

MappingSourcesManager::MappingSourcesManager(QObject *parent)
    : ADatabaseManager(u"mappingSources"_s, 1, parent)
{ }

QString MappingSourcesManager::createTableQuery() const
{
    return u"CREATE TABLE IF NOT EXISTS mappingSources (id INTEGER PRIMARY KEY ,number TEXT ,name "
           "TEXT ,fileType TEXT ,filePath TEXT ,state TEXT )"_s;
}

QCoro::Task<QList<MappingSource>> MappingSourcesManager::sources()
{
    return readAll<MappingSource>();
}

QCoro::Task<QList<MappingSource>> MappingSourcesManager::fetchUnique(const MappingSource &source)
{
    return readWhere<MappingSource>(sourceByKey, {source.fileType(), source.number()});
}

QCoro::Task<> MappingSourcesManager::persist(const MappingSource &source)
{
    return persistByKey(sourceByKey, {source.fileType(), source.number()}, source);
}
