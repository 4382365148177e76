#pragma once

#include "import/column_mapping.h"
#include "import/mapping_types.h"
#include "import/value_mapping.h"

#include <qor_entities/core_item.h>
#include <qor_entities/relation.h>
#include <qor_interfaces/app_data_model_interface.h>

#include <QCoro/QCoroTask>

#include <stdexcept>

using namespace Qt::StringLiterals;

/// Application data whose relation store can be told to fail, as the server does when offline.
class FixtureAppData final : public AppDataModelInterface
{
public:
    bool failPersist = false;
    int persistCalls = 0;

    QCoro::Task<> persistRelation(const Relation &relation) override
    {
        ++persistCalls;
        if (failPersist)
            throw std::runtime_error("offline");
        cacheRelation(relation);
        co_return;
    }
    QCoro::Task<> initAppData(const QString &, const QString &) override { co_return; }
    QCoro::Task<> reloadAppData(const QString &) override { co_return; }
};

/// A value of a transaction field mapped the way that field is mapped.
inline ValueMapping valueOf(const QString &field, const QString &raw,
    ValueMapStates state = ValueMapStates::unset, const DataValue &entity = DataValue::empty())
{
    const ColumnMapping column(field, mappingTypeOf(field, EntityTypes::transaction),
        EntityTypes::transaction, 1, u"Column"_s);
    return ValueMapping(raw, entity, column, {}, state);
}

/// Two partner companies with one location each, and two core items.
inline void fillAppData(AppDataModelInterface &appData)
{
    appData.setRelations({Relation::fromWhatever(u"Acme Trading"_s, u"Harbor"_s),
        Relation::fromWhatever(u"Borealis"_s, u"North Depot"_s)});
    appData.setCoreItems({CoreItem::createNew({.id = u"ci-pallet"_s, .name = u"Euro pallet"_s}),
        CoreItem::createNew({.id = u"ci-crate"_s, .name = u"Crate"_s})});
}
