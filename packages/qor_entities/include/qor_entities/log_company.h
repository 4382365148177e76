#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>

/// The company a history entry was made from; only its name and id are kept.
class LogCompany
{
public:
    /// Null or any value other than a record or a text gives the empty log company; a text is
    /// taken as the name.
    [[nodiscard]] static LogCompany fromDynamic(const Json &value);
    /// The id is the text form of "_id", so "null" when it is absent. Raises
    /// EntityMappingError on a non-text "name".
    [[nodiscard]] static LogCompany fromJson(const Json &record);
    /// Both texts empty. Every call gives the same object.
    [[nodiscard]] static LogCompany placeholder();

    [[nodiscard]] const QString &name() const;
    [[nodiscard]] const QString &id() const;

    [[nodiscard]] bool isSameObject(const LogCompany &other) const { return d == other.d; }

private:
    struct Data;
    explicit LogCompany(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
