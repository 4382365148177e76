#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_entities/base_address.h>
#include <qor_entities/item.h>
#include <qor_entities/transaction_cc.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qor_carbon_copies {

/// Item names in the order they were first met, each with the last item of that name.
using ItemsByName = std::vector<std::pair<QString, Item>>;

/// The carbon-copy list of the transaction in the shipment editor. It keeps no list of its own:
/// the host answers the current list and receives every changed list whole, followed by one
/// notification.
class CarbonCopiesModel : public ChangeNotifier
{
    Q_OBJECT
public:
    using CCList = std::function<QList<TransactionCC>()>;
    using AvailableItems = std::function<QList<Item>()>;
    using Save = std::function<void(const QList<TransactionCC> &)>;
    using OnChange = std::function<void()>;

    CarbonCopiesModel(CCList ccList, AvailableItems availableItems, Save save, OnChange onChange,
        QObject *parent = nullptr);
    ~CarbonCopiesModel() override;
    Q_DISABLE_COPY_MOVE(CarbonCopiesModel)

    /// The host's callbacks; the rows hand `onChange` to their relations models.
    const CCList ccList;
    const AvailableItems availableItems;
    const Save save;
    const OnChange onChange;

    [[nodiscard]] QList<TransactionCC> carbonCopies() const { return ccList(); }
    [[nodiscard]] bool canEdit() const { return _canEdit; }

    /// Nothing once the carbon copy has left the list: a row that outlives its entry by a
    /// frame must not act on a neighbour or on nothing.
    [[nodiscard]] std::optional<TransactionCC> getCarbonCopy(const QString &id) const;
    /// The carbon copy's company and location when its id and both of theirs are set, else the
    /// placeholder address.
    [[nodiscard]] BaseAddress getMainAddress(const QString &id) const;

    // Each change below is one save of the whole list and one notification; for an id that is
    // not listed (any more) they do nothing.
    void updateAddress(const BaseAddress &address, const QString &id);
    void removeCarbonCopy(const QString &id);
    void addItem(const QString &id, const Item &item);
    /// Removes the first occurrence of the item's core-item id only.
    void removeItem(const QString &id, const Item &item);
    /// Appends a carbon copy over the placeholder company and location, marked automatic.
    void addCarbonCopy();
    /// Replaces the listed entry with the same id in place, or appends the carbon copy when no
    /// entry has its id.
    void updateCarbonCopy(const TransactionCC &carbonCopy);

    /// The items whose core item the carbon copy names (`matches`), or the others, keyed by
    /// their English name; a later item of the same name replaces the earlier one in place.
    [[nodiscard]] ItemsByName matchCCItems(
        const QString &id, const QList<Item> &items, bool matches = true) const;
    [[nodiscard]] bool hasVisibleDivider(const TransactionCC &carbonCopy) const;

    void reloadData(bool canEdit);

private:
    void persistCC(const TransactionCC &carbonCopy, bool isDelete);

    // Nothing may be changed until the editor says so.
    bool _canEdit = false;
};

} // namespace qor_carbon_copies
