#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_entities/base_address.h>
#include <qor_entities/company.h>
#include <qor_entities/core_item.h>
#include <qor_entities/item.h>
#include <qor_entities/relation.h>

#include <QCoro/QCoroTask>

#include <QHash>
#include <QList>
#include <QString>

/// The application's cache of the current location's items, core items and relations, as the
/// shared packages see it. Pickers, scanners, editors and the import's value mapping read from
/// it; the application fills it (initAppData, reloadAppData). Storing one relation or item
/// (persistRelation, persistItem) notifies listeners, so a list of choices shows an entity
/// entered elsewhere at once; replacing whole lists does not.
class AppDataModelInterface : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    /// Copies: changing them leaves the cache as it is.
    [[nodiscard]] QList<Item> getItems() const { return _items; }
    /// `all` false leaves out the relations made on this device (and the placeholder).
    [[nodiscard]] QList<Relation> getRelations(bool all) const;
    [[nodiscard]] QList<CoreItem> getCoreItems() const { return _coreItems; }

    void setItems(const QList<Item> &items);
    void setCoreItems(const QList<CoreItem> &coreItems);
    void setRelations(const QList<Relation> &relations);

    /// Changes whenever a cached list changes, so readers that index the lists (the import's
    /// candidate lists) know when to index them again.
    [[nodiscard]] quint64 revision() const { return _revision; }

    /// Replaces the cached relation with the same id where it stands, or appends it. The
    /// application saves to the server first.
    [[nodiscard]] virtual QCoro::Task<> persistRelation(const Relation &relation);
    /// Replaces the cached item with the same id where it stands, or appends it, and notifies.
    virtual void persistItem(const Item &item);

    /// The company and location of the first cached relation whose company has a location
    /// with that id; the placeholder company and location when none has.
    [[nodiscard]] BaseAddress baseAddressFromRelation(const QString &locationId) const;

    /// Completes when the data load under way (or the last one) has finished. The interface
    /// does not track loading: complete at once.
    [[nodiscard]] virtual QCoro::Task<> loadingData();
    /// Loads the data of a location with a session token.
    [[nodiscard]] virtual QCoro::Task<> initAppData(const QString &locationId, const QString &token)
        = 0;
    /// Loads the data of a location again (after a change of location).
    [[nodiscard]] virtual QCoro::Task<> reloadAppData(const QString &locationId) = 0;

protected:
    /// The cache-only part of persistRelation, for overrides that save first; notifies.
    void cacheRelation(const Relation &relation);

private:
    quint64 _revision = 0;
    // Location id → the relation and location that baseAddressFromRelation answers with, built
    // on first use after a change (the import asks once per row).
    mutable QHash<QString, BaseAddress> _addressByLocation;
    mutable quint64 _addressRevision = ~quint64(0);
    QList<Item> _items;
    QList<CoreItem> _coreItems;
    QList<Relation> _relations;
};
