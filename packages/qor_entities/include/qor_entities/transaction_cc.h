#pragma once

#include <qor_entities/company.h>
#include <qor_entities/json_fwd.h>
#include <qor_entities/location.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct TransactionCCUpdateArgs
{
    std::optional<Company> company = {};
    std::optional<QStringList> itemIds = {};
    std::optional<Location> location = {};
};

struct TransactionCCToJsonArgs
{
    /// Kept for the callers that pass it; the record is the same either way.
    bool getAllData = false;
};

/// One carbon copy of a transaction: the transaction is also shown to this party, perhaps only
/// for some items.
class TransactionCC
{
public:
    /// A record gives fromJson of it; anything else gives the placeholder. A malformed record
    /// raises EntityMappingError.
    [[nodiscard]] static TransactionCC fromDynamic(const Json &value);
    [[nodiscard]] static TransactionCC fromJson(const Json &record);
    /// Empty texts, the placeholder company and location, no items, not automatic. Every call
    /// gives the same object.
    [[nodiscard]] static TransactionCC placeholder();
    /// An automatic entry made on this device, with a new local id.
    [[nodiscard]] static TransactionCC createNew(const Company &company, const Location &location);
    /// A copy with each given value replacing the company, the items or the location.
    [[nodiscard]] static TransactionCC withUpdatedValues(
        const TransactionCC &entry, const TransactionCCUpdateArgs &args);

    [[nodiscard]] const QString &id() const;
    [[nodiscard]] const Company &company() const;
    [[nodiscard]] const Location &location() const;
    [[nodiscard]] const QString &item() const;
    [[nodiscard]] const QString &direction() const;
    [[nodiscard]] const QStringList &items() const;
    /// The entry was made automatically ("auto" is a keyword, hence the underscore).
    [[nodiscard]] bool auto_() const;

    /// The id, the company id and the location id are all set.
    [[nodiscard]] bool isNotEmpty() const;
    [[nodiscard]] bool isEmpty() const;

    /// The entry without its id.
    [[nodiscard]] Json toJson(const TransactionCCToJsonArgs &args = {}) const;
    /// For logs.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] bool isSameObject(const TransactionCC &other) const { return d == other.d; }

private:
    struct Data;
    explicit TransactionCC(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> d;
};
