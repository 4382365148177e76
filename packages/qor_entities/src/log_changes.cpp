#include "qor_entities/log_changes.h"

#include <qor_entities/json.h>

namespace {

// A missing map reads as an empty one; anything else than a map is a mapping error.
Json objectOrEmpty(const Json &record, const char *key)
{
    const Json *value = json_read::find(record, key);
    if (!value)
        return Json::object();
    if (!value->is_object())
        throw EntityMappingError(
            std::string(key) + " must be a map, not " + std::string(value->type_name()));
    return *value;
}

} // namespace

struct LogChanges::Data
{
    Json added = Json::object();
    Json deleted = Json::object();
    Json updated = Json::object();
};

LogChanges::LogChanges(std::shared_ptr<const Data> data)
    : d(std::move(data))
{ }

LogChanges LogChanges::fromDynamic(const Json &value)
{
    if (value.is_object())
        return fromJson(value);
    return placeholder();
}

LogChanges LogChanges::fromJson(const Json &record)
{
    auto data = std::make_shared<Data>();
    data->added = objectOrEmpty(record, "added");
    data->deleted = objectOrEmpty(record, "deleted");
    data->updated = objectOrEmpty(record, "updated");
    return LogChanges(std::move(data));
}

LogChanges LogChanges::placeholder()
{
    static const LogChanges changes(std::make_shared<const Data>());
    return changes;
}

const Json &LogChanges::added() const
{
    return d->added;
}
const Json &LogChanges::deleted() const
{
    return d->deleted;
}
const Json &LogChanges::updated() const
{
    return d->updated;
}

qint64 LogChanges::countRecords() const
{
    qint64 count = 0;
    for (const Json *changes : {&d->added, &d->deleted, &d->updated}) {
        count += qint64(changes->size());
        // A list key stands for one record per element, not for one record. A value that is
        // not a list (the server's data is not ours to trust) counts as a plain key.
        for (const char *key : {"cc", "attachments", "linkedShipments", "content"}) {
            const auto it = changes->find(key);
            if (it != changes->end() && it->is_array())
                count += qint64(it->size()) - 1;
        }
    }
    // Content lines that gained unique ids are a change of their own.
    const auto content = d->updated.find("content");
    if (content != d->updated.end() && content->is_array()) {
        for (const Json &line : *content) {
            const Json *next = json_read::find(line, "new");
            const Json *ids = next ? json_read::find(*next, "uniqueIds") : nullptr;
            if (ids && ids->is_array() && !ids->empty())
                ++count;
        }
    }
    return count;
}
