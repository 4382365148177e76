/*
 * Picks how a column is used from the pair of field name and entity type: the entity type selects
 * the name lookup, and the field that lookup returns selects the mapping type.
 */
#include "import/mapping_types.h"

#include <qor_entities/entity_enums.h>

MappingTypes mappingTypeOf(QStringView fieldName, EntityTypes entityType)
{
    switch (entityType) {
    case EntityTypes::placeholder:
        return MappingTypes::notSet;
    case EntityTypes::transaction:
        switch (nameToTransactionField(fieldName)) {
        case TransactionFields::id:
            return MappingTypes::groupBy;
        case TransactionFields::date:
            return MappingTypes::parsedDate;
        case TransactionFields::sender:
        case TransactionFields::receiver:
        case TransactionFields::content:
            return MappingTypes::entityId;
        case TransactionFields::contentQuantity:
            return MappingTypes::entityValue;
        case TransactionFields::status:
        case TransactionFields::type:
            return MappingTypes::enumValue;
        default:
            return MappingTypes::string;
        }
    // The same name can differ by entity type: condition is an enum value here, but has no case of
    // its own in the transaction switch.
    case EntityTypes::itemContents:
        switch (nameToItemContentsField(fieldName)) {
        case ItemContentsFields::condition:
        case ItemContentsFields::balance:
            return MappingTypes::enumValue;
        default:
            return MappingTypes::string;
        }
    }
    // Reached only when entityType equals none of the cases above, since each of them returns.
    return MappingTypes::notSet;
}
