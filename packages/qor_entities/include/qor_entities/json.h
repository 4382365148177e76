#pragma once

#include <qor_entities/entity_mapping_error.h>
#include <qor_entities/json_fwd.h>

#include <nlohmann/json.hpp>

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>

/// Typed reads of a record's members. "Absent" means the key is missing or holds null; every
/// read of a value of another kind than asked raises EntityMappingError.
namespace json_read {

/// The member, or nullptr when it is absent or null (also when `record` is not an object).
[[nodiscard]] const Json *find(const Json &record, const char *key);
[[nodiscard]] inline bool has(const Json &record, const char *key)
{
    return find(record, key) != nullptr;
}
/// The member, or a null value when it is absent, ready for a tolerant reader.
[[nodiscard]] const Json &member(const Json &record, const char *key);

/// A text value; any other kind raises.
[[nodiscard]] QString text(const Json &value);
/// The member's text, or `fallback` when absent.
[[nodiscard]] QString optionalText(
    const Json &record, const char *key, const QString &fallback = {});
/// The member's text, or nothing when it is absent; another kind raises.
[[nodiscard]] std::optional<QString> textOrNone(const Json &record, const char *key);
/// The member's text; absent raises too.
[[nodiscard]] QString requiredText(const Json &record, const char *key);
/// A whole number (a JSON integer; 2.0 is not one).
[[nodiscard]] qint64 integer(const Json &value);
[[nodiscard]] qint64 optionalInteger(const Json &record, const char *key, qint64 fallback = 0);
/// A whole or decimal number as a double.
[[nodiscard]] double number(const Json &value);
[[nodiscard]] double optionalNumber(const Json &record, const char *key, double fallback = 0);
[[nodiscard]] bool optionalBool(const Json &record, const char *key, bool fallback = false);
/// The member's list, or nullptr when absent; a member of another kind raises.
[[nodiscard]] const Json *optionalArray(const Json &record, const char *key);
/// A list whose every element is a text; absent gives an empty list.
[[nodiscard]] QStringList optionalTextList(const Json &record, const char *key);

/// The text form of any value, for log lines and for values the entities keep as text: a text
/// is itself, a number its shortest decimal form (12, 12.5, 3.0), anything else compact JSON.
[[nodiscard]] QString textForm(const Json &value);

} // namespace json_read

/// Conversions for the writers.
namespace json_write {
[[nodiscard]] inline Json text(const QString &value)
{
    return Json(value.toStdString());
}
[[nodiscard]] Json textList(const QStringList &values);
/// Writes each text under its key, in the order given, leaving out the empty ones.
void nonEmptyTexts(
    Json &record, std::initializer_list<std::pair<const char *, const QString &>> texts);
/// A list of what `write` makes of each element, in order.
template<typename List, typename Write>
[[nodiscard]] Json list(const List &values, Write write)
{
    Json list = Json::array();
    for (const auto &value : values)
        list.push_back(write(value));
    return list;
}
} // namespace json_write
