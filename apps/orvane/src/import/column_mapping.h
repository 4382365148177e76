#pragma once

#include "import/mapping_types.h"

#include <local_data/local_enums.h>

#include <QString>

#include <optional>

/// Which column of the source feeds one field of a transaction or of its item contents. A
/// value; changes make a copy.
class ColumnMapping
{
public:
    ColumnMapping(QString fieldName, MappingTypes mappingType, EntityTypes entityType,
        int columnIndex, QString header);

    /// No field, type string, entity type placeholder, column -1, no header: the answer of
    /// every search that finds nothing.
    [[nodiscard]] static const ColumnMapping &placeholder();
    /// A copy with the column index and header, and the type and field name where given; the
    /// entity type stays.
    [[nodiscard]] static ColumnMapping withChanges(const ColumnMapping &mapping, int columnIndex,
        const QString &header, std::optional<MappingTypes> mappingType = {},
        std::optional<QString> fieldName = {});

    [[nodiscard]] const QString &fieldName() const { return _fieldName; }
    [[nodiscard]] MappingTypes mappingType() const { return _mappingType; }
    [[nodiscard]] EntityTypes entityType() const { return _entityType; }
    /// The column's position in its row; 0 for a fresh mapping, -1 once un-assigned.
    [[nodiscard]] int columnIndex() const { return _columnIndex; }
    [[nodiscard]] const QString &header() const { return _header; }

    [[nodiscard]] bool isAssigned() const { return !_header.isEmpty(); }
    [[nodiscard]] bool isNotEmpty() const { return !_fieldName.isEmpty(); }

    /// "fieldName => header (typeName)", or "Empty" without a field name.
    [[nodiscard]] QString toString() const;

private:
    QString _fieldName;
    MappingTypes _mappingType;
    EntityTypes _entityType;
    int _columnIndex;
    QString _header;
};

using ColumnMappings = QList<ColumnMapping>;
