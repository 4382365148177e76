/*
 * Defines the states and entity types that the mapping store's records carry, and turns names back
 * into two of these enums through enumFromName.
 */
#pragma once

#include <qor_core_support/enum_names.h>

ORVANE_ENUM(ImportedFileStates, added, added, mapped, deleted, ingested, processed);
ORVANE_ENUM(MappingSourceStates, unset, unset, used, pending, mapped);
ORVANE_ENUM(MappingProgressStates, mapped, mapped, uploaded, ignored);
ORVANE_ENUM(EntityTypes, placeholder, placeholder, transaction, itemContents);
ORVANE_ENUM(ValueMapStates, unset, unset, prefilled, selected, ignored, editing);

[[nodiscard]] inline EntityTypes nameToEntityType(QStringView name)
{
    return enumFromName<EntityTypes>(name);
}

/* The name "mapped" also occurs in ImportedFileStates and MappingSourceStates, so a name must be
   read with its own enum's lookup. */
[[nodiscard]] inline MappingProgressStates nameToMappingProgressState(QStringView name)
{
    return enumFromName<MappingProgressStates>(name);
}
