#pragma once

#include <local_data/local_enums.h>

#include <qor_core_support/enum_names.h>

#include <QStringView>

/// How the values of a mapped column are used: grouped by, taken as text or as a date, mapped
/// to a value of a fixed set or to a server entity, accepted as they are, or not used at all.
/// Never stored.
ORVANE_ENUM(MappingTypes, notSet, notSet, groupBy, string, enumValue, entityId, entityValue,
    parsedDate);

/// The mapping type of a field: transaction id groups, date is a date, sender, receiver and
/// content are entities, contentQuantity is taken as it is, status and type are enum values;
/// item contents condition and balance are enum values; every other field is text, and the
/// placeholder entity type is not set. Field names that match no field count as the note of a
/// transaction or the item of an item contents line.
[[nodiscard]] MappingTypes mappingTypeOf(QStringView fieldName, EntityTypes entityType);
