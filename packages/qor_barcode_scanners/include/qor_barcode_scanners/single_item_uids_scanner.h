#pragma once

#include <qor_entities/item_contents.h>
#include <qor_entities/item_uid.h>

#include <QList>
#include <QWidget>

#include <functional>

namespace barcode_scanner {
class ScannerController;
class BarcodeScanner;
} // namespace barcode_scanner

namespace qor_barcode_scanners {

class SingleItemUidScannerModel;
class UidInputField;
class UniqueIdsRow;
class RowWithActionButtons;

/// Collects the unique ids of one item-contents line, by camera or by typing: the camera
/// scanner above an input field, the chips of the ids collected so far and a save button.
/// Nothing reaches the host until the user saves; saving hands over the ids on screen (never
/// the line's internal ids) and pops the page this screen is shown on with the result "pop".
/// Leaving the page any other way discards the changes.
///
/// The model is made once, published by type to the widgets below this one and disposed with
/// the screen. The scanner's controller belongs to the screen.
class QorSingleItemUidsScanner final : public QWidget
{
    Q_OBJECT
public:
    using SaveCallback = std::function<void(const QList<ItemUid> &uids)>;

    QorSingleItemUidsScanner(
        SaveCallback onSave, ItemContents itemContents, QWidget *parent = nullptr);
    ~QorSingleItemUidsScanner() override;
    Q_DISABLE_COPY_MOVE(QorSingleItemUidsScanner)

    [[nodiscard]] SingleItemUidScannerModel *model() const { return _model; }
    [[nodiscard]] barcode_scanner::ScannerController *scannerController() const
    {
        return _controller;
    }
    [[nodiscard]] barcode_scanner::BarcodeScanner *scanner() const { return _scanner; }
    [[nodiscard]] UidInputField *inputField() const { return _input; }
    [[nodiscard]] UniqueIdsRow *uidsRow() const { return _row; }
    [[nodiscard]] RowWithActionButtons *actionRow() const { return _actions; }

private:
    void refresh();
    void save();

    SaveCallback _onSave;
    ItemContents _itemContents;
    SingleItemUidScannerModel *_model = nullptr;
    barcode_scanner::ScannerController *_controller = nullptr;
    barcode_scanner::BarcodeScanner *_scanner = nullptr;
    UidInputField *_input = nullptr;
    UniqueIdsRow *_row = nullptr;
    RowWithActionButtons *_actions = nullptr;
};

} // namespace qor_barcode_scanners
