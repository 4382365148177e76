#pragma once

#include "import/column_mapping.h"
#include "import/imported_cells.h"

#include <general_entities/data_value.h>
#include <local_data/local_enums.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct ValueMappingChanges
{
    std::optional<DataValue> mappedEntity = {};
    std::optional<QList<RowKey>> rowUsages = {};
    std::optional<ValueMapStates> state = {};
};

/// One distinct raw text of a mapped column, the rows that hold it, and what it stands for.
/// Immutable; copies share their data.
class ValueMapping
{
public:
    ValueMapping(QString rawValue, DataValue mappedEntity, ColumnMapping columnMapping,
        QList<RowKey> rowUsages, ValueMapStates state);

    /// Empty raw value, no entity, the placeholder column mapping, unset, no rows. Every call
    /// gives the same object.
    [[nodiscard]] static ValueMapping placeholder();
    /// The cell's text, no entity, unset, used by the cell's row.
    [[nodiscard]] static ValueMapping fromImportedValue(
        const ColumnMapping &columnMapping, const ImportedValue &value);

    /// A copy with the given fields replaced; raw value and column mapping stay.
    [[nodiscard]] ValueMapping withChanges(const ValueMappingChanges &changes) const;

    [[nodiscard]] const QString &rawValue() const { return d->rawValue; }
    [[nodiscard]] const DataValue &mappedEntity() const { return d->mappedEntity; }
    [[nodiscard]] const ColumnMapping &columnMapping() const { return d->columnMapping; }
    /// The rows whose cell holds the raw value, in the order first met.
    [[nodiscard]] const QList<RowKey> &rowUsages() const { return d->rowUsages; }
    [[nodiscard]] ValueMapStates state() const { return d->state; }

    /// Taken as it is (string, entityValue, groupBy, parsedDate), ignored, or mapped.
    [[nodiscard]] bool isValid() const;
    /// The value can be mapped to an entity (entityId columns).
    [[nodiscard]] bool canEdit() const;
    [[nodiscard]] bool isEmpty() const { return d->rawValue.isEmpty(); }
    [[nodiscard]] bool isSameObject(const ValueMapping &other) const { return d == other.d; }

    /// ValueMapping => "raw" in "header" to: display (identifier)
    [[nodiscard]] QString toString() const;

private:
    struct Data
    {
        QString rawValue;
        DataValue mappedEntity;
        ColumnMapping columnMapping;
        QList<RowKey> rowUsages;
        ValueMapStates state;
    };
    explicit ValueMapping(std::shared_ptr<const Data> data)
        : d(std::move(data))
    {
    }
    std::shared_ptr<const Data> d;
};

/// What a date column's values read as: the text forms of the days found (from
/// "dd-MM-yyyy" and "yyyy-MM-dd", in the order first met) and the raw values that name no
/// day, in list order. A shipment of such a value has no date.
struct DateValuesSummary
{
    QStringList formats;
    QStringList unreadable;
};
[[nodiscard]] DateValuesSummary summarizeDates(const QList<ValueMapping> &mappings);
