/*
 * Tracks how far one external record of a source has been matched to a local entity. Objects are
 * not edited in place: withChanges() builds a successor with the same id, so it still stands for
 * the same row. columns() and fromResult() carry the state as its enum name and the date as text.
 */
#include "local_data/mapping_progress.h"

#include "row_reading_p.h"

#include <qor_core_support/id_clock.h>

using namespace Qt::StringLiterals;

MappingProgress::MappingProgress(qint64 id, QString entityId, QString externalId,
    QString sourceNumber, MappingProgressStates state, DateTime date, QString fingerprint)
    : ALocalEntity(id)
    , _entityId(std::move(entityId))
    , _externalId(std::move(externalId))
    , _sourceNumber(std::move(sourceNumber))
    , _state(state)
    , _date(date)
    , _fingerprint(std::move(fingerprint))
{ }

MappingProgress MappingProgress::createNew(const QString &externalId, const QString &sourceNumber)
{
    // The entity id starts empty, since only the external side is known at this point;
    // withChanges() can fill it in later.
    return MappingProgress(IdClock::nextMicroseconds(), u""_s, externalId, sourceNumber,
        MappingProgressStates::mapped, DateTime::now());
}

MappingProgress MappingProgress::withChanges(const MappingProgress &progress,
    MappingProgressStates state, std::optional<QString> entityId,
    std::optional<QString> fingerprint)
{
    // An absent optional keeps the old value, while an empty string that is passed in replaces it.
    // With entity id "7", nullopt leaves "7" and an empty string clears it. The state has no such
    // default and must be given on each call.
    return MappingProgress(progress.id(), entityId.value_or(progress._entityId),
        progress._externalId, progress._sourceNumber, state, progress._date,
        fingerprint.value_or(progress._fingerprint));
}

MappingProgress MappingProgress::placeholder()
{
    return MappingProgress(IdClock::nextMicroseconds(), u""_s, u""_s, u""_s,
        MappingProgressStates::mapped, DateTime::now());
}

MappingProgress MappingProgress::fromResult(const SqliteRow &row)
{
    using namespace row_reading;
    // externalId is read as required, whereas entityId may be empty, as createNew() leaves it.
    return MappingProgress(requiredId(row), textOrEmpty(row, u"entityId"_s),
        requiredText(row, u"externalId"_s), textOrEmpty(row, u"sourceNumber"_s),
        nameToMappingProgressState(textOrEmpty(row, u"state"_s)), storedDate(row),
        textOrEmpty(row, u"fingerprint"_s));
}

QString MappingProgress::toString() const
{
    if (isEmpty())
        return u"Empty"_s;
    return _externalId + u" ("_s + enumName(_state) + u") -> "_s + _entityId;
}

SqliteValues MappingProgress::columns() const
{
    const QString date = row_reading::dateText(_date);
    return {{u"entityId"_s, _entityId}, {u"externalId"_s, _externalId},
        {u"sourceNumber"_s, _sourceNumber}, {u"state"_s, enumName(_state)}, {u"importedAt"_s, date},
        {u"updatedAt"_s, date}, {u"fingerprint"_s, _fingerprint}};
}
