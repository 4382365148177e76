/*
 * Builds column mappings as values: a change gives a new mapping and leaves the old one alone.
 */
#include "import/column_mapping.h"

using namespace Qt::StringLiterals;

ColumnMapping::ColumnMapping(QString fieldName, MappingTypes mappingType, EntityTypes entityType,
    int columnIndex, QString header)
    : _fieldName(std::move(fieldName))
    , _mappingType(mappingType)
    , _entityType(entityType)
    , _columnIndex(columnIndex)
    , _header(std::move(header))
{
}

const ColumnMapping &ColumnMapping::placeholder()
{
    // Made once and shared by reference among all callers.
    static const ColumnMapping empty(
        QString(), MappingTypes::string, EntityTypes::placeholder, -1, QString());
    return empty;
}

ColumnMapping ColumnMapping::withChanges(const ColumnMapping &mapping, int columnIndex,
    const QString &header, std::optional<MappingTypes> mappingType,
    std::optional<QString> fieldName)
{
    // An absent type or name keeps the old one, but an empty name that is given replaces it.
    // Column -1 with an empty header un-assigns the mapping.
    return ColumnMapping(fieldName.value_or(mapping._fieldName),
        mappingType.value_or(mapping._mappingType), mapping._entityType, columnIndex, header);
}

QString ColumnMapping::toString() const
{
    // The field name decides, so an un-assigned mapping still prints its field.
    if (_fieldName.isEmpty())
        return u"Empty"_s;
    return _fieldName + u" => "_s + _header + u" ("_s + enumName(_mappingType) + u')';
}
