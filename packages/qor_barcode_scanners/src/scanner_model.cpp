/*
 * Keeps the ids on screen in a list and, beside it, a count for each code; the two must change
 * together, so additions and deletions both go through countCode. A new code is checked against
 * the counts, the line's own ids and, where the item has ranges, the base class lookup. Listeners
 * then read the result through itemContents or uidList.
 */
#include "qor_barcode_scanners/scanner_model.h"

#include <qor_entities/item_preference.h>

#include <QSet>

#include <algorithm>

namespace qor_barcode_scanners {

ScannerModelInterface::ScannerModelInterface(QObject *parent)
    : ChangeNotifier(parent)
{ }

ScannerModelInterface::~ScannerModelInterface() = default;

Item ScannerModelInterface::getItemFromRange(const QString &code) const
{
    if (items) {
        for (const Item &item : items()) {
            if (item.inRange(code))
                return item;
        }
    }
    return Item::placeholder();
}

SingleItemUidScannerModel::SingleItemUidScannerModel(
    ItemContentsSource getItemContents, QObject *parent)
    : ScannerModelInterface(parent)
    , _getItemContents(std::move(getItemContents))
{
    // Without this source the base class lookup would answer with the placeholder for every code,
    // and an item with ranges would accept none.
    items = [this] { return QList<Item> {_getItemContents().item()}; };
    _scannedUids = _getItemContents().displayUids();
    for (const ItemUid &uid : std::as_const(_scannedUids))
        countCode(uid.code(), 1);
}

SingleItemUidScannerModel::~SingleItemUidScannerModel() = default;

void SingleItemUidScannerModel::validateCodes(const QStringList &codes)
{
    if (codes.isEmpty())
        return;
    const ItemContents line = _getItemContents();
    QSet<QString> lineCodes;
    lineCodes.reserve(line.uids().size());
    for (const ItemUid &uid : line.uids())
        lineCodes.insert(uid.code());
    const QList<ItemPreference> &preferences = line.item().preferences();
    const bool hasRanges = std::any_of(preferences.cbegin(), preferences.cend(),
        [](const ItemPreference &preference) { return preference.isRange(); });
    const ItemUidFromCodeArgs args {
        .condition = line.condition(),
        .parentId = line.id(),
        .state = UidStates::confirmed,
    };

    for (const QString &text : codes) {
        // Each accepted code is counted at once, so repeats within one batch are caught too: " A1
        // ", "A1" and "" add A1 once.
        const QString code = text.trimmed();
        if (code.isEmpty() || _scannedCodes.contains(code) || lineCodes.contains(code))
            continue;
        if (hasRanges && getItemFromRange(code).coreItem().id().isEmpty())
            continue;
        _scannedUids.append(ItemUid::fromCode(code, args));
        countCode(code, 1);
    }
    notifyListeners();
}

void SingleItemUidScannerModel::onDeleteCode(const ItemUid &uid)
{
    // Matches by id, not by code, since several ids may share a code. An unknown id removes
    // nothing but still notifies.
    const auto found = std::find_if(_scannedUids.cbegin(), _scannedUids.cend(),
        [&uid](const ItemUid &shown) { return shown.id() == uid.id(); });
    if (found != _scannedUids.cend()) {
        // Must come before the erase, which invalidates `found`.
        countCode(found->code(), -1);
        _scannedUids.erase(found);
    }
    notifyListeners();
}

ItemContents SingleItemUidScannerModel::itemContents() const
{
    return _getItemContents().withChanges({.uids = _scannedUids});
}

// Two ids with the same code count 2. Deleting one leaves 1 and the code stays blocked; deleting
// the other removes the entry, so `contains` means "on screen".
void SingleItemUidScannerModel::countCode(const QString &code, int delta)
{
    auto found = _scannedCodes.find(code);
    if (found == _scannedCodes.end()) {
        if (delta > 0)
            _scannedCodes.insert(code, delta);
        return;
    }
    *found += delta;
    if (*found <= 0)
        _scannedCodes.erase(found);
}

} // namespace qor_barcode_scanners
