/*
 * Keeps the application's lists in memory and answers lookups from them. Each change of a list
 * raises one shared revision, and the address index compares its own revision with it to rebuild
 * only at the first lookup after a change. Replacing a whole list notifies nobody; persisting a
 * single record does.
 */
#include "qor_interfaces/app_data_model_interface.h"

#include <algorithm>

namespace {

template<typename T>
void replaceOrAppend(QList<T> &list, const T &value)
{
    // Only the first entry with the same id is replaced, and it keeps its position; an unknown id
    // goes to the end.
    const auto found = std::find_if(
        list.begin(), list.end(), [&value](const T &cached) { return cached.id() == value.id(); });
    if (found == list.end())
        list.append(value);
    else
        *found = value;
}

} // namespace

QList<Relation> AppDataModelInterface::getRelations(bool all) const
{
    if (all)
        return _relations;
    QList<Relation> fromServer;
    fromServer.reserve(_relations.size());
    std::copy_if(_relations.cbegin(), _relations.cend(), std::back_inserter(fromServer),
        [](const Relation &relation) { return !relation.isLocal(); });
    return fromServer;
}

void AppDataModelInterface::setItems(const QList<Item> &items)
{
    _items = items;
    ++_revision;
}

void AppDataModelInterface::setCoreItems(const QList<CoreItem> &coreItems)
{
    _coreItems = coreItems;
    ++_revision;
}

void AppDataModelInterface::setRelations(const QList<Relation> &relations)
{
    _relations = relations;
    ++_revision;
}

QCoro::Task<> AppDataModelInterface::persistRelation(const Relation &relation)
{
    // Nothing suspends here, so the cache is updated and the listeners told before the caller gets
    // its task.
    cacheRelation(relation);
    co_return;
}

void AppDataModelInterface::cacheRelation(const Relation &relation)
{
    replaceOrAppend(_relations, relation);
    // The revision moves before listeners are told, so one that looks up an address in its handler
    // gets a rebuilt index.
    ++_revision;
    notifyListeners();
}

void AppDataModelInterface::persistItem(const Item &item)
{
    replaceOrAppend(_items, item);
    ++_revision;
    notifyListeners();
}

BaseAddress AppDataModelInterface::baseAddressFromRelation(const QString &locationId) const
{
    // A change of items also moves the revision and so costs a rebuild here, though the index
    // reads only relations.
    if (_addressRevision != _revision) {
        _addressByLocation.clear();
        for (const Relation &relation : _relations) {
            for (const Location &location : relation.company().locations()) {
                // The first relation holding a location answers for it.
                if (!_addressByLocation.contains(location.id()))
                    _addressByLocation.insert(
                        location.id(), BaseAddress(relation.company(), location));
            }
        }
        _addressRevision = _revision;
    }
    const auto found = _addressByLocation.constFind(locationId);
    if (found != _addressByLocation.cend())
        return *found;
    return BaseAddress(Relation::placeholder().company(), Location::placeholder());
}

QCoro::Task<> AppDataModelInterface::loadingData()
{
    co_return;
}
