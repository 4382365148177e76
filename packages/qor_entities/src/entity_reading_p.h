#pragma once

#include "qor_entities/json.h"

#include "entities_log_p.h"

#include <qor_core_support/date_time.h>

#include <QList>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// The tolerant readers' common guard: a value that is not a record, or a record the strict
// reader refuses, gives the entity's stand-in instead, and a refused record leaves a log line.
namespace entity_reading {

/// `read(value)` for a record; `fallback()` for any other value and for a record on which
/// `read` raises `Error`, after logging `describe(value, error)`.
template<typename Error = EntityMappingError, typename Read, typename Fallback, typename Describe>
[[nodiscard]] auto readRecord(const Json &value, Read read, Fallback fallback, Describe describe)
    -> decltype(fallback())
{
    if (!value.is_object())
        return fallback();
    try {
        return read(value);
    } catch (const Error &error) {
        logMappingError(describe(value, error));
        return fallback();
    }
}

/// A log line of `prefix` followed by the refused record's text form.
[[nodiscard]] inline auto withRecord(const QString &prefix)
{
    return [prefix](const Json &value, const std::exception &) -> QString {
        return prefix + json_read::textForm(value);
    };
}

/// A log line of `prefix` followed by the reader's reason.
[[nodiscard]] inline auto withReason(const QString &prefix)
{
    return [prefix](const Json &, const std::exception &error) -> QString {
        return prefix + QString::fromUtf8(error.what());
    };
}

/// The log line of a transaction record (or of the ids of its parties) that could not be read,
/// naming its "id".
[[nodiscard]] inline QString transactionRecordText(const Json &value, const std::exception &)
{
    using namespace Qt::StringLiterals;
    return u"Failed to map json to Transaction (id = "_s
        + json_read::textForm(json_read::member(value, "id")) + u')';
}

/// What `read` makes of each element of the member's list, in order; an absent list gives an
/// empty one, a member of another kind raises as json_read::optionalArray does.
template<typename Read>
[[nodiscard]] auto listOf(const Json &record, const char *key, Read read)
{
    QList<std::decay_t<decltype(read(std::declval<const Json &>()))>> values;
    // An empty list is common and holds no allocation.
    if (const Json *list = json_read::optionalArray(record, key); list && !list->empty()) {
        values.reserve(qsizetype(list->size()));
        for (const Json &element : *list)
            values << read(element);
    }
    return values;
}

/// The date-time of an ISO 8601 text; raises EntityMappingError naming `key` on any other text.
[[nodiscard]] inline DateTime isoTime(const char *key, const QString &text)
{
    const std::optional<DateTime> time = DateTime::tryParse(text);
    if (!time)
        throw EntityMappingError(
            std::string(key) + " is not an ISO 8601 date-time: " + text.toStdString());
    return *time;
}

} // namespace entity_reading
