#pragma once

#include <local_data/local_entity.h>
#include <local_data/local_enums.h>

#include <QString>

/// One stored raw-value-to-entity assignment of a source: which server entity a raw cell text
/// of a field stands for, or that it is ignored. Stored in the table entityValueMaps.
class EntityValueMap final : public ALocalEntity
{
public:
    EntityValueMap(qint64 id, QString rawValue, EntityTypes entityType, QString entityId,
        QString sourceNumber, QString fieldName, ValueMapStates state);

    [[nodiscard]] static EntityValueMap createNew(const QString &entityId, EntityTypes entityType,
        const QString &fieldName, const QString &rawValue, const QString &sourceNumber,
        ValueMapStates state);
    [[nodiscard]] static EntityValueMap fromResult(const SqliteRow &row);
    [[nodiscard]] static ValueMapStates nameToValueMapStates(QStringView name);

    [[nodiscard]] const QString &rawValue() const { return _rawValue; }
    [[nodiscard]] EntityTypes entityType() const { return _entityType; }
    [[nodiscard]] const QString &entityId() const { return _entityId; }
    [[nodiscard]] const QString &sourceNumber() const { return _sourceNumber; }
    [[nodiscard]] const QString &fieldName() const { return _fieldName; }
    [[nodiscard]] ValueMapStates state() const { return _state; }

    [[nodiscard]] QString toString() const override;

protected:
    [[nodiscard]] SqliteValues columns() const override;

private:
    QString _rawValue;
    EntityTypes _entityType;
    QString _entityId;
    QString _sourceNumber;
    QString _fieldName;
    ValueMapStates _state;
};
