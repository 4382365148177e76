/*
 * Builds MappingSource records and converts them to and from rows of the mappingSources table. The
 * factories all end in the one constructor, and fromResult() reads back the names that columns()
 * writes, so a renamed column has to change in both.
 */
#include "local_data/mapping_source.h"

#include "row_reading_p.h"

#include <qor_core_support/id_clock.h>

using namespace Qt::StringLiterals;

MappingSource::MappingSource(qint64 id, QString number, QString name, QString fileType,
    QString filePath, MappingSourceStates state)
    : ALocalEntity(id)
    , _number(std::move(number))
    , _name(std::move(name))
    , _fileType(std::move(fileType))
    , _filePath(std::move(filePath))
    , _state(state)
{ }

MappingSource MappingSource::createNew(
    const QString &fileType, const QString &name, const QString &number, const QString &filePath)
{
    return MappingSource(IdClock::nextMicroseconds(), number, name, fileType, filePath,
        MappingSourceStates::pending);
}

MappingSource MappingSource::fromImportedFile(const QString &number, const ImportedFile &file)
{
    return createNew(file.fileType(), file.fileName(), number, file.path());
}

MappingSource MappingSource::placeholder()
{
    return MappingSource(0, u""_s, u""_s, u""_s, u""_s, MappingSourceStates::unset);
}

MappingSource MappingSource::withChanges(const MappingSource &source, std::optional<QString> name,
    std::optional<MappingSourceStates> state)
{
    // The id, number and file type carry over, so persisting the copy finds the row of the
    // original; a name or state that is not given keeps its old value.
    return MappingSource(source.id(), source._number, name.value_or(source._name), source._fileType,
        source._filePath, state.value_or(source._state));
}

MappingSource MappingSource::fromResult(const SqliteRow &row)
{
    using namespace row_reading;
    // A null id or file type fails the read; other nulls become empty text, which for the state is
    // then looked up as an enum name.
    return MappingSource(requiredId(row), textOrEmpty(row, u"number"_s),
        textOrEmpty(row, u"name"_s), requiredText(row, u"fileType"_s),
        textOrEmpty(row, u"filePath"_s), nameToValueMapStates(textOrEmpty(row, u"state"_s)));
}

MappingSourceStates MappingSource::nameToValueMapStates(QStringView name)
{
    return enumFromName<MappingSourceStates>(name);
}

QString MappingSource::toString() const
{
    return _number.isEmpty() ? u"empty"_s : _number + u" -> "_s + _name;
}

SqliteValues MappingSource::columns() const
{
    return {{u"number"_s, _number}, {u"name"_s, _name}, {u"fileType"_s, _fileType},
        {u"filePath"_s, _filePath}, {u"state"_s, enumName(_state)}};
}
