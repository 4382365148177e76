#pragma once

#include <local_data/local_entity.h>
#include <local_data/local_enums.h>

#include <qor_core_support/date_time.h>
#include <qor_core_support/x_file.h>

#include <QString>

/// A spreadsheet file the user dropped: unassigned (source number "new") until it is given to
/// a mapping source. Stored in the table importedFiles.
class ImportedFile final : public ALocalEntity
{
public:
    ImportedFile(qint64 id, QString fileName, QString path, QString sourceNumber, QString fileType,
        ImportedFileStates state, DateTime date);

    /// A new unassigned record of a dropped file, dated now.
    [[nodiscard]] static ImportedFile fromXFile(const XFile &file);
    /// An empty record, dated now.
    [[nodiscard]] static ImportedFile placeholder();
    /// `file` assigned to `sourceNumber`, with state added.
    [[nodiscard]] static ImportedFile withChanges(
        const ImportedFile &file, const QString &sourceNumber);
    /// Reads a stored row; throws RecordMappingException.
    [[nodiscard]] static ImportedFile fromResult(const SqliteRow &row);
    [[nodiscard]] static ImportedFileStates nameToValueMapStates(QStringView name);

    /// The name of the file at `path`: the text after its last separator, "/" or "\".
    [[nodiscard]] static QString fileNameOf(const QString &path);
    /// The extension of the file at `path` with its point, case kept (".XLSX"); "" when its
    /// name has no point after the first character.
    [[nodiscard]] static QString extensionOf(const QString &path);

    [[nodiscard]] const QString &fileName() const { return _fileName; }
    [[nodiscard]] const QString &path() const { return _path; }
    [[nodiscard]] const QString &sourceNumber() const { return _sourceNumber; }
    [[nodiscard]] const QString &fileType() const { return _fileType; }
    [[nodiscard]] ImportedFileStates state() const { return _state; }
    [[nodiscard]] const DateTime &date() const { return _date; }

    [[nodiscard]] bool isEmpty() const { return _path.isEmpty() && _sourceNumber.isEmpty(); }
    [[nodiscard]] bool isNotEmpty() const { return !isEmpty(); }

    [[nodiscard]] QString toString() const override;

protected:
    [[nodiscard]] SqliteValues columns() const override;

private:
    QString _fileName;
    QString _path;
    QString _sourceNumber;
    QString _fileType;
    ImportedFileStates _state;
    DateTime _date;
};
