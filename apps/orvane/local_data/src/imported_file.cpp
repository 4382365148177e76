/*
 * Describes a file chosen for import, with its name, extension, path, source number, state and
 * date. A file starts from a path through fromXFile(), gets its source number through
 * withChanges(), and travels to and from the database through columns() and fromResult().
 */
#include "local_data/imported_file.h"

#include "row_reading_p.h"

#include <qor_core_support/id_clock.h>

using namespace Qt::StringLiterals;

ImportedFile::ImportedFile(qint64 id, QString fileName, QString path, QString sourceNumber,
    QString fileType, ImportedFileStates state, DateTime date)
    : ALocalEntity(id)
    , _fileName(std::move(fileName))
    , _path(std::move(path))
    , _sourceNumber(std::move(sourceNumber))
    , _fileType(std::move(fileType))
    , _state(state)
    , _date(date)
{ }

QString ImportedFile::fileNameOf(const QString &path)
{
    // Dropped files may come with either separator, whatever the platform.
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // Without a separator both searches give -1, so mid(0) returns the whole text. For "in\a.csv"
    // the larger index is 2 and mid(3) gives "a.csv".
    return path.mid(separator + 1);
}

QString ImportedFile::extensionOf(const QString &path)
{
    const QString name = fileNameOf(path);
    const qsizetype point = name.lastIndexOf(u'.');
    // The dot stays in the result and only the last one counts: "a.tar.gz" gives ".gz". A leading
    // dot is at index 0, so ".profile" has no extension, nor has a name without a dot.
    return point > 0 ? name.mid(point) : QString(u""_s);
}

ImportedFile ImportedFile::fromXFile(const XFile &file)
{
    // The source number "new" is the mark that ImportedFilesManager::filteredFiles() selects on;
    // it lasts until withChanges() replaces it.
    return ImportedFile(IdClock::nextMicroseconds(), fileNameOf(file.path), file.path, u"new"_s,
        extensionOf(file.path), ImportedFileStates::added, DateTime::now());
}

ImportedFile ImportedFile::placeholder()
{
    return ImportedFile(IdClock::nextMicroseconds(), u""_s, u""_s, u""_s, u""_s,
        ImportedFileStates::added, DateTime::now());
}

// Keeps the id, so persisting the result addresses the same row, and sets the state to added
// whatever it was before.
ImportedFile ImportedFile::withChanges(const ImportedFile &file, const QString &sourceNumber)
{
    return ImportedFile(file.id(), file._fileName, file._path, sourceNumber, file._fileType,
        ImportedFileStates::added, file._date);
}

ImportedFile ImportedFile::fromResult(const SqliteRow &row)
{
    using namespace row_reading;
    return ImportedFile(requiredId(row), textOrEmpty(row, u"fileName"_s),
        textOrEmpty(row, u"path"_s), textOrEmpty(row, u"sourceNumber"_s),
        requiredText(row, u"fileType"_s), nameToValueMapStates(textOrEmpty(row, u"state"_s)),
        storedDate(row));
}

ImportedFileStates ImportedFile::nameToValueMapStates(QStringView name)
{
    return enumFromName<ImportedFileStates>(name);
}

QString ImportedFile::toString() const
{
    return u"ValueMap{id: "_s + QString::number(id()) + u", "_s + _path + u" -> "_s + _fileName
        + u","_s;
}

SqliteValues ImportedFile::columns() const
{
    const QString date = row_reading::dateText(_date);
    return {{u"fileName"_s, _fileName}, {u"path"_s, _path}, {u"sourceNumber"_s, _sourceNumber},
        {u"fileType"_s, _fileType}, {u"state"_s, enumName(_state)}, {u"importedAt"_s, date},
        {u"updatedAt"_s, date}};
}
