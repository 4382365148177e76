#pragma once

#include <qor_core_support/change_notifier.h>
#include <qor_entities/item.h>
#include <qor_entities/item_contents.h>
#include <qor_entities/item_uid.h>

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

namespace qor_barcode_scanners {

/// The base of the scanner models: the candidate items that a code's range is looked up in.
/// Silent once disposed.
class ScannerModelInterface : public ChangeNotifier
{
    Q_OBJECT
public:
    using ItemsSource = std::function<QList<Item>()>;

    explicit ScannerModelInterface(QObject *parent = nullptr);
    ~ScannerModelInterface() override;

    /// The first candidate item whose ranges hold `code`; the placeholder item (whose core item
    /// has no id) when none does.
    [[nodiscard]] Item getItemFromRange(const QString &code) const;

protected:
    ItemsSource items;
};

/// The unique ids of one item-contents line while the user scans or types them. The ids on
/// screen start as the line's ids that are not internal; accepted codes are added as confirmed
/// ids of the line, deleted ones removed.
class SingleItemUidScannerModel final : public ScannerModelInterface
{
    Q_OBJECT
public:
    using ItemContentsSource = std::function<ItemContents()>;

    explicit SingleItemUidScannerModel(
        ItemContentsSource getItemContents, QObject *parent = nullptr);
    ~SingleItemUidScannerModel() override;
    Q_DISABLE_COPY_MOVE(SingleItemUidScannerModel)

    /// Trims each code and accepts it unless it is empty, already on screen, already an id of
    /// the line (internal ones included) or, for an item with unique-id ranges, outside all of
    /// them. Notifies once at the end, even when nothing was accepted; an empty list changes
    /// nothing and notifies nobody. Runs to its end before it returns.
    void validateCodes(const QStringList &codes);
    void onDeleteCode(const ItemUid &uid);

    [[nodiscard]] QList<ItemUid> uidList() const { return _scannedUids; }
    /// The line with the ids on screen as its unique ids.
    [[nodiscard]] ItemContents itemContents() const;
    [[nodiscard]] bool mustScroll() const { return !_scannedUids.isEmpty(); }

private:
    void countCode(const QString &code, int delta);

    ItemContentsSource _getItemContents;
    QList<ItemUid> _scannedUids;
    // Codes on screen and how often each is there: lines of a pallet hold a thousand or two
    // ids, checked for every code scanned.
    QHash<QString, int> _scannedCodes;
};

} // namespace qor_barcode_scanners
