/*
 * Stores the progress of mapped groups, one row per record id, in the mappingProgresses table.
 * Writing and re-reading a record go by its id, while lookups go by source number plus external id
 * or entity id. The base class receives the SQL for the table, for a column that older tables lack
 * and for the lookup index.
 */
#include "local_data/mapping_progress_manager.h"

using namespace Qt::StringLiterals;

namespace {
const QString progressById = u"id = ?"_s;
}

MappingProgressManager::MappingProgressManager(QObject *parent)
    : ADatabaseManager(u"mappingProgresses"_s, 1, parent)
{ }

QString MappingProgressManager::createTableQuery() const
{
    return u"CREATE TABLE IF NOT EXISTS mappingProgresses (id INTEGER PRIMARY KEY ,entityId TEXT "
           ",sourceNumber TEXT ,state TEXT ,externalId TEXT ,importedAt TEXT ,updatedAt TEXT "
           ",fingerprint TEXT)"_s;
}

QList<std::pair<QString, QString>> MappingProgressManager::addedColumns() const
{
    // Stores written before validated groups kept what they built.
    return {{u"fingerprint"_s, u"fingerprint TEXT"_s}};
}

QCoro::Task<QList<MappingProgress>> MappingProgressManager::fetchUnique(
    const MappingProgress &progress)
{
    return readWhere<MappingProgress>(progressById, {progress.id()});
}

QCoro::Task<> MappingProgressManager::persist(const MappingProgress &progress)
{
    return persistByKey(progressById, {progress.id()}, progress);
}

QCoro::Task<QList<MappingProgress>> MappingProgressManager::matchToMappedEntity(
    const QString &externalId, const QString &sourceNumber)
{
    // Bound in placeholder order, source first, which is the reverse of the parameter order.
    return readWhere<MappingProgress>(
        u"sourceNumber = ? AND externalId = ?"_s, {sourceNumber, externalId});
}

QCoro::Task<MappingProgress> MappingProgressManager::getMappedEntity(
    QString entityId, QString sourceNumber)
{
    // The strings are taken by value because a coroutine may outlive the caller's references once
    // it suspends.
    QVariantList arguments {sourceNumber, entityId};
    const QList<MappingProgress> found = co_await readWhere<MappingProgress>(
        u"sourceNumber = ? AND entityId = ?"_s, std::move(arguments));
    // No match is not an error: callers get a placeholder and test isEmpty().
    if (found.isEmpty())
        co_return MappingProgress::placeholder();
    co_return found.first();
}

QStringList MappingProgressManager::indexQueries() const
{
    // Every import looks rows up by source, once per distinct value or group.
    return {
        u"CREATE INDEX IF NOT EXISTS mappingProgresses_bySource ON mappingProgresses (sourceNumber, externalId)"_s};
}
