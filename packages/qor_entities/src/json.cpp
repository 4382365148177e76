/*
 * Reads typed values out of JSON records and writes texts back into them. The keyed readers go
 * through find, which treats a null value like a missing key; a missing key gives the fallback,
 * while a value of the wrong kind throws an EntityMappingError naming the key.
 */
#include "qor_entities/json.h"

namespace json_read {

namespace {

[[noreturn]] void wrongKind(const char *key, const char *expected, const Json &value)
{
    throw EntityMappingError(
        std::string(key) + " must be " + expected + ", not " + std::string(value.type_name()));
}

} // namespace

// The result points into the record, so it is valid only while the record lives and is not
// changed. Anything but an object has no members and gives nullptr.
const Json *find(const Json &record, const char *key)
{
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    if (it == record.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json &member(const Json &record, const char *key)
{
    // Static, so that the reference returned for a missing key stays valid after the call.
    static const Json null;
    const Json *value = find(record, key);
    return value ? *value : null;
}

// Keeps a missing text apart from an empty one, which optionalText with an empty fallback cannot
// do.
std::optional<QString> textOrNone(const Json &record, const char *key)
{
    if (!has(record, key))
        return std::nullopt;
    return optionalText(record, key);
}

QString text(const Json &value)
{
    if (!value.is_string())
        wrongKind("value", "a text", value);
    return QString::fromStdString(value.get_ref<const std::string &>());
}

QString optionalText(const Json &record, const char *key, const QString &fallback)
{
    const Json *value = find(record, key);
    if (!value)
        return fallback;
    if (!value->is_string())
        wrongKind(key, "a text", *value);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

QString requiredText(const Json &record, const char *key)
{
    const Json *value = find(record, key);
    // Only a missing or null value fails here; an empty text is accepted.
    if (!value)
        throw EntityMappingError(std::string(key) + " is missing");
    return optionalText(record, key);
}

qint64 integer(const Json &value)
{
    // The test is on the stored kind, not the value: 3 passes, but 3.0 and "3" throw.
    if (value.is_number_integer())
        return value.get<qint64>();
    wrongKind("value", "a whole number", value);
}

qint64 optionalInteger(const Json &record, const char *key, qint64 fallback)
{
    const Json *value = find(record, key);
    if (!value)
        return fallback;
    if (!value->is_number_integer())
        wrongKind(key, "a whole number", *value);
    return value->get<qint64>();
}

double number(const Json &value)
{
    // Whole numbers pass too and are converted to double.
    if (!value.is_number())
        wrongKind("value", "a number", value);
    return value.get<double>();
}

double optionalNumber(const Json &record, const char *key, double fallback)
{
    const Json *value = find(record, key);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongKind(key, "a number", *value);
    return value->get<double>();
}

bool optionalBool(const Json &record, const char *key, bool fallback)
{
    const Json *value = find(record, key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        wrongKind(key, "a bool", *value);
    return value->get<bool>();
}

const Json *optionalArray(const Json &record, const char *key)
{
    const Json *value = find(record, key);
    if (value && !value->is_array())
        wrongKind(key, "a list", *value);
    return value;
}

QStringList optionalTextList(const Json &record, const char *key)
{
    QStringList texts;
    // An empty list is common and holds no allocation.
    if (const Json *list = optionalArray(record, key); list && !list->empty()) {
        texts.reserve(qsizetype(list->size()));
        for (const Json &element : *list)
            texts << text(element);
    }
    return texts;
}

// A text comes back without quotes, other values as JSON on a single line.
QString textForm(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    // Invalid UTF-8 inside must not throw from a log line.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace json_read

namespace json_write {

void nonEmptyTexts(
    Json &record, std::initializer_list<std::pair<const char *, const QString &>> texts)
{
    for (const auto &[key, value] : texts) {
        // An empty text is skipped rather than written, so a value already stored under that key
        // stays.
        if (!value.isEmpty())
            record[key] = text(value);
    }
}

Json textList(const QStringList &values)
{
    // Starts as an array because a default Json is null: an empty list must be written as [].
    Json list = Json::array();
    for (const QString &value : values)
        list.push_back(value.toStdString());
    return list;
}

} // namespace json_write
