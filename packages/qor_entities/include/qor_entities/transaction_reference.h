#pragma once

#include <qor_entities/json_fwd.h>

#include <QString>

#include <memory>

/// The request or shipment that a transaction refers to.
class TransactionReference
{
public:
    TransactionReference(const QString &id, const QString &qord);

    /// A record gives fromJson of it, logging and falling back to the placeholder on a bad
    /// record; anything else gives the placeholder.
    [[nodiscard]] static TransactionReference fromDynamic(const Json &value);
    /// "_id" is required; raises EntityMappingError without it.
    [[nodiscard]] static TransactionReference fromJson(const Json &record);
    /// Both texts empty. Every call gives the same object.
    [[nodiscard]] static TransactionReference placeholder();

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const QString &qord() const;

    /// True when it refers to a transaction.
    [[nodiscard]] bool isNotEmpty() const;

    /// {"id"}: the server takes the reference by its id alone.
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] bool isSameObject(const TransactionReference &other) const
    {
        return d == other.d;
    }

private:
    struct Data;
    std::shared_ptr<const Data> d;
};
