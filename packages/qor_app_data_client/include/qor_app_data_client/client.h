#pragma once

#include <qor_core_items_api/core_items_v1.h>
#include <qor_entities/core_item.h>
#include <qor_entities/item.h>
#include <qor_entities/relation.h>
#include <qor_items_api/items_v1.h>
#include <qor_relations_api/relations_v1.h>

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

/// Fills the application's data cache: whole collections of a location, page after page, and
/// saving relations. Every failure of the server access reaches the caller.
class QorAppDataClient
{
public:
    explicit QorAppDataClient(const QString &token);

    [[nodiscard]] QCoro::Task<QList<CoreItem>> fetchCoreItemsList() const;
    [[nodiscard]] QCoro::Task<QList<Item>> fetchItemsList(const QString &locationId) const;
    [[nodiscard]] QCoro::Task<QList<Relation>> fetchRelationsList(const QString &locationId) const;
    [[nodiscard]] QCoro::Task<Relation> updateRelation(const Relation &relation) const;
    [[nodiscard]] QCoro::Task<Relation> addRelation(const Relation &relation) const;

private:
    ItemsV1 _itemsApi;
    CoreItemsV1 _coreItemsApi;
    RelationsV1 _relationsApi;
};
