#pragma once

#include <local_data/imported_file.h>
#include <local_data/local_entity.h>
#include <local_data/local_enums.h>

#include <QString>

#include <optional>

/// A numbered spreadsheet layout: every file of one layout shares its column and value
/// mappings, and other records refer to its `number` as their source number. Stored in the
/// table mappingSources.
class MappingSource final : public ALocalEntity
{
public:
    MappingSource(qint64 id, QString number, QString name, QString fileType, QString filePath,
        MappingSourceStates state);

    /// A new source, pending until its mandatory columns are mapped.
    [[nodiscard]] static MappingSource createNew(const QString &fileType, const QString &name,
        const QString &number, const QString &filePath);
    /// A new source made from a dropped file, named after it.
    [[nodiscard]] static MappingSource fromImportedFile(
        const QString &number, const ImportedFile &file);
    /// The empty source (id 0), never stored.
    [[nodiscard]] static MappingSource placeholder();
    /// `source` with its name and state replaced where given; the same id and key.
    [[nodiscard]] static MappingSource withChanges(const MappingSource &source,
        std::optional<QString> name = {}, std::optional<MappingSourceStates> state = {});
    [[nodiscard]] static MappingSource fromResult(const SqliteRow &row);
    [[nodiscard]] static MappingSourceStates nameToValueMapStates(QStringView name);

    [[nodiscard]] const QString &number() const { return _number; }
    [[nodiscard]] const QString &name() const { return _name; }
    [[nodiscard]] const QString &fileType() const { return _fileType; }
    [[nodiscard]] const QString &filePath() const { return _filePath; }
    [[nodiscard]] MappingSourceStates state() const { return _state; }

    [[nodiscard]] bool isNotEmpty() const { return !_number.isEmpty(); }

    [[nodiscard]] QString toString() const override;

protected:
    [[nodiscard]] SqliteValues columns() const override;

private:
    QString _number;
    QString _name;
    QString _fileType;
    QString _filePath;
    MappingSourceStates _state;
};
