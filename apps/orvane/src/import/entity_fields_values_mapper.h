#pragma once

#include "import/mapping_types.h"

#include <general_entities/data_value.h>
#include <local_data/local_enums.h>
#include <qor_entities/item.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <memory>

class AppDataModelInterface;

/// Knows, for every field a column can be mapped to, how its raw texts are used and which
/// entities a raw text can stand for: the locations of the relations, the items, or the values
/// of a fixed set. Answers follow the application data as it is at the time of the call: the
/// candidates of a field are indexed once and indexed again after the data model's revision
/// changes. Use on the UI thread only (the indexes are not locked).
class EntityFieldsValuesMapper
{
public:
    /// `appData` must outlive the mapper; `language` chooses the item names ("en").
    EntityFieldsValuesMapper(AppDataModelInterface *appData, QString language);
    ~EntityFieldsValuesMapper();
    EntityFieldsValuesMapper(const EntityFieldsValuesMapper &) = delete;
    EntityFieldsValuesMapper &operator=(const EntityFieldsValuesMapper &) = delete;

    [[nodiscard]] MappingTypes getMappingType(
        const QString &fieldName, EntityTypes entityType) const;
    /// The candidates of a field, in the order of the application data (or of the enum).
    [[nodiscard]] QList<DataValue> getMap(const QString &fieldName, EntityTypes entityType) const;
    /// The best candidate of the field for a raw text, or DataValue::empty().
    [[nodiscard]] DataValue matchToFilter(
        EntityTypes entityType, const QString &fieldName, const QString &text) const;
    /// Builds the field's candidates off the interface thread when they are not current, so
    /// the first match after a change of the application data does not hold up the interface.
    /// Matching works without it; it only moves the work.
    [[nodiscard]] QCoro::Task<> prepare(EntityTypes entityType, const QString &fieldName) const;
    /// The first cached item on that core item, else a new local item on a new core item of
    /// that id.
    [[nodiscard]] Item getItem(const QString &coreItemId) const;

    [[nodiscard]] const QString &language() const;
    /// The application data the candidates are read from.
    [[nodiscard]] AppDataModelInterface *appData() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};
