#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>

/// The values a history entry added, deleted and updated, as the server reports them.
class LogChanges
{
public:
    /// A record gives fromJson of it; anything else gives three empty maps.
    [[nodiscard]] static LogChanges fromDynamic(const Json &value);
    /// Each of "added", "deleted" and "updated" must be a record when present; raises
    /// EntityMappingError otherwise.
    [[nodiscard]] static LogChanges fromJson(const Json &record);
    /// Three empty maps. Every call gives the same object.
    [[nodiscard]] static LogChanges placeholder();

    /// JSON objects, empty when the server sent none.
    [[nodiscard]] const Json &added() const;
    [[nodiscard]] const Json &deleted() const;
    [[nodiscard]] const Json &updated() const;

    /// The number of changed records: one per plain key, one per element of a list key.
    [[nodiscard]] qint64 countRecords() const;

    [[nodiscard]] bool isSameObject(const LogChanges &other) const { return d == other.d; }

private:
    struct Data;
    explicit LogChanges(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
