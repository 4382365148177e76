#pragma once

#include <local_data/local_entity.h>
#include <local_data/local_enums.h>

#include <QString>

/// One stored column-to-field assignment of a source: the header text of the column that feeds
/// a field of a transaction or of its item contents. Stored in the table entityFieldMaps.
class EntityFieldMap final : public ALocalEntity
{
public:
    EntityFieldMap(qint64 id, QString columnName, QString fieldName, EntityTypes entityType,
        QString sourceNumber);

    [[nodiscard]] static EntityFieldMap createNew(const QString &columnName, EntityTypes entityType,
        const QString &fieldName, const QString &sourceNumber);
    [[nodiscard]] static EntityFieldMap fromResult(const SqliteRow &row);

    [[nodiscard]] const QString &columnName() const { return _columnName; }
    [[nodiscard]] const QString &fieldName() const { return _fieldName; }
    [[nodiscard]] EntityTypes entityType() const { return _entityType; }
    [[nodiscard]] const QString &sourceNumber() const { return _sourceNumber; }

    [[nodiscard]] QString toString() const override;

protected:
    [[nodiscard]] SqliteValues columns() const override;

private:
    QString _columnName;
    QString _fieldName;
    EntityTypes _entityType;
    QString _sourceNumber;
};
