#pragma once

#include <qor_entities/attachment.h>
#include <qor_entities/base_address.h>
#include <qor_entities/entity_enums.h>
#include <qor_entities/entity_mapping_error.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/transaction_cc.h>
#include <qor_entities/transaction_reference.h>
#include <qor_entities/transporter.h>

#include <QList>
#include <QString>

#include <map>
#include <optional>
#include <variant>

/// One value of a transaction field map: nothing (null), a text, a whole or decimal number, a
/// flag, an enum value or an entity. The import's builders and the editors fill maps of these;
/// the entities apply them and refuse a value of the wrong kind.
using FieldValue = std::variant<std::monostate, QString, qint64, double, bool, TransactionTypes,
                                TransactionStatuses, BaseAddress, TransactionReference,
                                Transporter, QList<ItemContents>, QList<TransactionCC>,
                                QList<Attachment>>;

/// Field values by the transaction field they change.
using TransactionFieldMap = std::map<TransactionFields, FieldValue>;

/// The value under `field` as a T, or nothing when the map has no value there or holds null.
/// A value of another kind raises EntityMappingError naming the field.
template<typename T>
[[nodiscard]] std::optional<T> fieldValue(const TransactionFieldMap &map, TransactionFields field)
{
    const auto it = map.find(field);
    if (it == map.end() || std::holds_alternative<std::monostate>(it->second))
        return std::nullopt;
    if (const T *value = std::get_if<T>(&it->second))
        return *value;
    throw EntityMappingError("wrong kind of value for the field "
                             + enumName(field).toStdString());
}
