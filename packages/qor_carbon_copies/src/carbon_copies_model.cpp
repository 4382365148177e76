/*
 * Turns each change to a carbon copy into a whole new list: the current list is read from the
 * host, altered as a local copy, handed to save and then announced to the listeners. Changes by id
 * look the entry up, build an altered copy of it and leave the rest to persistCC, which finds the
 * place again by id. No list is cached between calls, so a saved list has to be visible through
 * ccList by the time the listeners run, or they draw the old state.
 */
#include "qor_carbon_copies/carbon_copies_model.h"

#include <qor_entities/company.h>
#include <qor_entities/core_item.h>
#include <qor_entities/location.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qor_carbon_copies {

namespace {

const QString itemLanguage = u"en"_s;

// Gives the position of the first entry with this id, or -1. For the ids a, b, b a search for b
// gives 1, so a later duplicate is not reached.
qsizetype indexOfId(const QList<TransactionCC> &list, const QString &id)
{
    const auto it = std::find_if(
        list.cbegin(), list.cend(), [&](const TransactionCC &cc) { return cc.id() == id; });
    return it == list.cend() ? -1 : qsizetype(it - list.cbegin());
}

} // namespace

CarbonCopiesModel::CarbonCopiesModel(
    CCList ccList, AvailableItems availableItems, Save save, OnChange onChange, QObject *parent)
    : ChangeNotifier(parent)
    , ccList(std::move(ccList))
    , availableItems(std::move(availableItems))
    , save(std::move(save))
    , onChange(std::move(onChange))
{ }

CarbonCopiesModel::~CarbonCopiesModel() = default;

std::optional<TransactionCC> CarbonCopiesModel::getCarbonCopy(const QString &id) const
{
    // The search and the access share one fetched list, since an index found in one answer of the
    // host need not fit the next answer.
    const QList<TransactionCC> list = ccList();
    const qsizetype index = indexOfId(list, id);
    if (index < 0)
        return std::nullopt;
    return list.at(index);
}

BaseAddress CarbonCopiesModel::getMainAddress(const QString &id) const
{
    const std::optional<TransactionCC> cc = getCarbonCopy(id);
    if (cc && !cc->id().isEmpty() && !cc->company().id().isEmpty()
        && !cc->location().id().isEmpty()) {
        return BaseAddress(cc->company(), cc->location());
    }
    return BaseAddress::placeholder();
}

void CarbonCopiesModel::updateAddress(const BaseAddress &address, const QString &id)
{
    const std::optional<TransactionCC> cc = getCarbonCopy(id);
    if (!cc)
        return;
    // persistCC finds the entry by the id of this altered copy, so the copy has to keep the
    // original id; under another id it would be appended as a second entry.
    persistCC(TransactionCC::withUpdatedValues(
                  *cc, {.company = address.company(), .location = address.location()}),
        false);
}

void CarbonCopiesModel::removeCarbonCopy(const QString &id)
{
    const std::optional<TransactionCC> cc = getCarbonCopy(id);
    if (!cc)
        return;
    persistCC(*cc, true);
}

void CarbonCopiesModel::addItem(const QString &id, const Item &item)
{
    const std::optional<TransactionCC> cc = getCarbonCopy(id);
    if (!cc)
        return;
    QStringList itemIds = cc->items();
    // Nothing checks for a duplicate here. With the ids 7, 7 one removeItem leaves 7, and the item
    // still counts as matched.
    itemIds.append(item.coreItem().id());
    persistCC(TransactionCC::withUpdatedValues(*cc, {.itemIds = itemIds}), false);
}

void CarbonCopiesModel::removeItem(const QString &id, const Item &item)
{
    const std::optional<TransactionCC> cc = getCarbonCopy(id);
    if (!cc)
        return;
    QStringList itemIds = cc->items();
    itemIds.removeOne(item.coreItem().id());
    persistCC(TransactionCC::withUpdatedValues(*cc, {.itemIds = itemIds}), false);
}

void CarbonCopiesModel::addCarbonCopy()
{
    QList<TransactionCC> list = ccList();
    // Appending directly skips the search by id, so a new entry cannot replace a listed one.
    list.append(TransactionCC::createNew(Company::placeholder(), Location::placeholder()));
    save(list);
    notifyListeners();
}

void CarbonCopiesModel::updateCarbonCopy(const TransactionCC &carbonCopy)
{
    persistCC(carbonCopy, false);
}

void CarbonCopiesModel::persistCC(const TransactionCC &carbonCopy, bool isDelete)
{
    QList<TransactionCC> list = ccList();
    const qsizetype index = indexOfId(list, carbonCopy.id());
    if (index < 0) {
        // Deleting what is not listed would otherwise bring it back.
        if (isDelete)
            return;
        list.append(carbonCopy);
    } else if (isDelete) {
        list.removeAt(index);
    } else {
        // Replacing in place keeps the order of the list, on which the order of the rows and the
        // divider of the last one depend.
        list.replace(index, carbonCopy);
    }
    save(list);
    notifyListeners();
}

ItemsByName CarbonCopiesModel::matchCCItems(
    const QString &id, const QList<Item> &items, bool matches) const
{
    // An id that is not listed yields no item ids, so all items land outside.
    const std::optional<TransactionCC> cc = getCarbonCopy(id);
    const QStringList itemIds = cc ? cc->items() : QStringList();
    ItemsByName inside;
    ItemsByName outside;
    for (const Item &item : items) {
        // Names are merged within a group, not across the two. If items 1 and 2 are both called
        // Box and only 1 is listed, each group gets a Box; if both are listed, inside holds one
        // Box, which is item 2.
        ItemsByName &target = itemIds.contains(item.coreItem().id()) ? inside : outside;
        const QString name = item.getName(itemLanguage);
        const auto it = std::find_if(
            target.begin(), target.end(), [&](const auto &entry) { return entry.first == name; });
        if (it == target.end())
            target.emplace_back(name, item);
        else
            it->second = item;
    }
    return matches ? inside : outside;
}

bool CarbonCopiesModel::hasVisibleDivider(const TransactionCC &carbonCopy) const
{
    if (_canEdit)
        return true;
    const QList<TransactionCC> list = ccList();
    // For the entries a, b, c this is true for a and b and false for c. The test for an empty list
    // comes first because constLast needs an element.
    return list.isEmpty() || list.constLast().id() != carbonCopy.id();
}

void CarbonCopiesModel::reloadData(bool canEdit)
{
    // The flag is set before the notification because listeners read canEdit while they redraw.
    _canEdit = canEdit;
    notifyListeners();
}

} // namespace qor_carbon_copies
