/*
 * Builds the screen and wires its parts around one model. Scanned batches and typed text both end
 * in validateCodes and deletions in onDeleteCode; the model's change signal then updates the chips
 * through refresh. The contents passed in stay as they were: only the model's ids change, and save
 * hands those to the host.
 */
#include "qor_barcode_scanners/single_item_uids_scanner.h"

#include "qor_barcode_scanners/row_with_action_buttons.h"
#include "qor_barcode_scanners/scanner_model.h"
#include "qor_barcode_scanners/unique_ids_input.h"
#include "qor_barcode_scanners/unique_ids_row.h"

#include <barcode_scanner/barcode_scanner.h>
#include <barcode_scanner/scanner_controller.h>
#include <qor_shared_preferences/qor_shared_preferences.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace qor_barcode_scanners {

namespace {

QCoro::Task<QStringList> loadScannerCodes()
{
    co_return QorSharedPreferences().getScannerData();
}

// Takes the list by value, so the coroutine owns its copy and does not depend on the caller's.
QCoro::Task<> saveScannerCodes(QStringList codes)
{
    QorSharedPreferences().setScannerData(codes);
    co_return;
}

// The card behind the chips.
class ChipsCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &theme = currentTheme(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(theme.colorScheme.outlineVariant.isValid() ? theme.colorScheme.outlineVariant
                                                            : theme.disabledColor,
                1));
        painter.setBrush(theme.cardColor);
        // The 1-pixel pen is centred on the path. Inset by half a pixel, a card 100 wide is
        // outlined from 0.5 to 99.5 and the stroke stays within the widget.
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.card.radius, theme.card.radius);
    }
};

} // namespace

QorSingleItemUidsScanner::QorSingleItemUidsScanner(
    SaveCallback onSave, ItemContents itemContents, QWidget *parent)
    : QWidget(parent)
    , _onSave(std::move(onSave))
    , _itemContents(std::move(itemContents))
{
    // The source returns the same copied line on every call, so edits live only in the model's own
    // list.
    _model = Scope::of(this)->own(
        std::make_unique<SingleItemUidScannerModel>([line = _itemContents] { return line; }));

    const AppTheme &theme = currentTheme(this);
    // The scope owns the model, and the callbacks below may outlive it; the pointer then turns
    // null and they do nothing.
    QPointer<SingleItemUidScannerModel> model = _model;
    _controller = new barcode_scanner::ScannerController(
        theme.primaryColor, theme.highlightColor, &loadScannerCodes,
        [model](const QStringList &codes) {
            if (model)
                model->validateCodes(codes);
        },
        &saveScannerCodes, [] {}, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _scanner = new barcode_scanner::BarcodeScanner(_controller, 20, 5, this);
    layout->addWidget(_scanner, 1);

    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);
    _input = new UidInputField(
        [model](const QString &text) {
            // "A1, B2" becomes "A1" and " B2"; the model trims the space and drops empty parts.
            if (model)
                model->validateCodes(text.split(u','));
        },
        lower);
    auto *inputBox = new QVBoxLayout;
    inputBox->setContentsMargins(15, 10, 15, 10);
    inputBox->addWidget(_input);
    lowerLayout->addLayout(inputBox);

    auto *card = new ChipsCard(lower);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    _row = new UniqueIdsRow(
        _model->itemContents(), _model->mustScroll(),
        [model](const ItemUid &uid) {
            if (model)
                model->onDeleteCode(uid);
        },
        card);
    cardLayout->addWidget(_row);
    auto *cardBox = new QVBoxLayout;
    cardBox->setContentsMargins(10, 0, 10, 0);
    cardBox->addWidget(card);
    lowerLayout->addLayout(cardBox, 1);

    _actions = new RowWithActionButtons([this] { save(); }, lower);
    lowerLayout->addWidget(_actions);
    layout->addWidget(lower, 2);

    // Connected last, because refresh needs the chips row, which got its first contents in its
    // constructor.
    connect(_model, &ChangeNotifier::changed, this, &QorSingleItemUidsScanner::refresh);
}

// This body runs before QWidget deletes the children, so the controller still exists here.
QorSingleItemUidsScanner::~QorSingleItemUidsScanner()
{
    // No batch of the worker may reach the model while the children go.
    _controller->dispose();
}

void QorSingleItemUidsScanner::refresh()
{
    _row->setItemContents(_model->itemContents(), _model->mustScroll());
}

void QorSingleItemUidsScanner::save()
{
    if (_onSave)
        _onSave(_model->uidList());
}

} // namespace qor_barcode_scanners
