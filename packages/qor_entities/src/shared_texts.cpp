/*
 * Reads JSON texts through a small per-thread pool, so that equal texts share one QString's
 * characters. Values the pool does not serve are left to the json_read functions.
 */
#include "shared_texts_p.h"

namespace shared_texts {

namespace {

Pool<QString> &textPool()
{
    // One pool per thread, so no lock is needed.
    thread_local Pool<QString> pool;
    return pool;
}

QString fromUtf8(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

QString text(const Json &value)
{
    if (!value.is_string())
        return json_read::text(value);
    const std::string &utf8 = value.get_ref<const std::string &>();
    // An empty text has no characters to share, so it takes no place in the pool.
    if (utf8.empty())
        return fromUtf8(utf8);
    return textPool().get(utf8, [&] { return fromUtf8(utf8); });
}

QString optionalText(const Json &record, const char *key, const QString &fallback)
{
    const Json *value = json_read::find(record, key);
    if (!value || !value->is_string())
        return json_read::optionalText(record, key, fallback);
    return text(*value);
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return text(value);
    // The same form json_read::textForm makes.
    const std::string form = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Keyed by the dumped form, so the number 12 and the text "12" share an entry.
    return textPool().get(form, [&] { return fromUtf8(form); });
}

} // namespace shared_texts
