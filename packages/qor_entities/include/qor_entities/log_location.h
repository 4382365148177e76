#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>

/// The location a history entry was made at; only its name and id are kept.
class LogLocation
{
public:
    /// A text is taken as the name; a bad record is logged and gives the empty log location,
    /// as does any other value.
    [[nodiscard]] static LogLocation fromDynamic(const Json &value);
    /// Checks the kinds of the server's location fields; raises EntityMappingError on a wrong
    /// one.
    [[nodiscard]] static LogLocation fromJson(const Json &record);
    /// Both texts empty. Every call gives the same object.
    [[nodiscard]] static LogLocation placeholder();

    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &id() const;

    [[nodiscard]] bool isSameObject(const LogLocation &other) const { return d == other.d; }

private:
    struct Data;
    explicit LogLocation(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
