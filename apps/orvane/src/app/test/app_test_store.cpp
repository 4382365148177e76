/*
 * Reads the module's store back in two steps: the folder is found by searching the home for the
 * database file, then this program's managers open it there. The sources are read before the
 * progress, because a shipment's progress is looked up together with a source's number.
 */
#include "app_test_store.h"

#include <local_data/mapping_progress_manager.h>
#include <local_data/mapping_source.h>
#include <local_data/mapping_sources_manager.h>
#include <sqlite_access/sqlite_database.h>

#include <qor_test_support/await.h>

#include <QDirIterator>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace app_test {

QString storeFolder(const QString &home)
{
    QDirIterator it(home, {u"excel_mapper.db"_s}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? QFileInfo(it.next()).absolutePath() : QString();
}

MappingProgress storedProgress(const QString &home, const QString &shipmentId)
{
    // Set before either manager initialises its database, so that both work on the module's file.
    SqliteDatabase::setDatabasesPath(storeFolder(home));
    MappingSourcesManager sources;
    testing_support::await(sources.initDataBase());
    const QList<MappingSource> stored = testing_support::await(sources.sources());
    if (stored.isEmpty())
        return MappingProgress::placeholder();
    MappingProgressManager progress;
    testing_support::await(progress.initDataBase());
    return testing_support::await(
        progress.getMappedEntity(shipmentId, stored.constFirst().number()));
}

} // namespace app_test
