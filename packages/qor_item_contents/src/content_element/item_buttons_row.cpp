/*
 * Offers icon buttons that scan unique ids for a line, add a child to it or delete it. update()
 * stores the line and picks the buttons that fit it, and the click handlers read that stored line
 * at click time, so update() has to run before a click means anything. Add and delete go straight
 * to the model, while the scanner opens as a page on the navigator and reports its ids through a
 * callback.
 */
#include "item_buttons_row_p.h"

#include "view_support_p.h"

#include <qor_item_contents/detail_model.h>
#include <qor_item_contents/item_contents_controller.h>
#include <qor_modals/full_screen_widget.h>
#include <qor_themes/app_theme.h>
#include <view_framework/navigator.h>

#include <qor_barcode_scanners/single_item_uids_scanner.h>

#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

namespace {

Navigator *navigatorOf(QWidget *from)
{
    return Navigator::of(from);
}

} // namespace

ItemButtonsRow::ItemButtonsRow(Context context, QString parentId, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _parentId(std::move(parentId))
{
    setObjectName(u"itemButtonsRow"_s);
    const QColor primary = currentTheme(parent).colorScheme.primary;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);
    _scan = makeIconButton(u"document_scanner"_s, primary,
        _context->translate(u"scan_edit_unique_ids"_s, false), this);
    _addChild = makeIconButton(
        u"add"_s, primary, _context->translate(u"add_child_item_contents"_s, false), this);
    _delete = makeIconButton(
        u"delete_outline"_s, primary, _context->translate(u"delete_item_content"_s, false), this);
    _deleteChild = makeIconButton(u"delete_outline"_s, primary,
        _context->translate(u"delete_child_item_content"_s, false), this);
    for (QToolButton *button : {_scan, _addChild, _delete, _deleteChild})
        layout->addWidget(button);

    connect(_scan, &QToolButton::clicked, this, &ItemButtonsRow::openScanner);
    connect(_addChild, &QToolButton::clicked, this, [this] {
        // No screen of this application has an end-side panel to open for the children.
        if (_context->model)
            _context->model->setParentId(_line.id());
    });
    connect(_delete, &QToolButton::clicked, this, [this] {
        if (_context->model)
            _context->model->removeItemContent(_line.item());
    });
    // A child is removed by its item together with the parent id, where the top-level delete
    // passes the item alone.
    connect(_deleteChild, &QToolButton::clicked, this, [this] {
        if (_context->model)
            _context->model->removeNestedItemContent(_line.item(), _parentId);
    });
}

ItemButtonsRow::~ItemButtonsRow() = default;

void ItemButtonsRow::update(const ItemContents &line)
{
    _line = line;
    ItemContentsDetailModel *model = _context->model;
    if (!model || !model->canEdit()) {
        setVisible(false);
        return;
    }
    // A line gets either the add and delete pair or the child delete, never both; the scan button
    // depends on canEditUids() alone.
    const bool child = model->isChild(line, _parentId);
    _scan->setVisible(model->canEditUids());
    _addChild->setVisible(!child);
    _delete->setVisible(!child);
    _deleteChild->setVisible(child);
    setVisible(true);
}

// Opens the scanner page for the current line, or does nothing when no navigator is found above
// this widget. The callbacks can run long after this call, when the row may have been refreshed or
// destroyed, so they capture guarded pointers and a copy of the line instead of this.
void ItemButtonsRow::openScanner()
{
    Navigator *navigator = navigatorOf(this);
    if (!navigator)
        return;
    const QPointer<QorItemContentsController> controller = _context->controller;
    const QPointer<ItemContentsDetailModel> model = _context->model;
    // The copy ties the scan to the line it was opened for, even if update() replaces _line while
    // the page is up.
    const ItemContents line = _line;
    auto *body = new qor_barcode_scanners::QorSingleItemUidsScanner(
        [model, line](const QList<ItemUid> &uids) {
            if (model)
                model->updateUidList(line, uids);
        },
        line);
    const QPointer<Navigator> guardedNavigator = navigator;
    auto page = std::make_unique<FullScreenWidget>(
        _context->translate(u"appbar.scan_edit_unique_ids"_s, false), body, [guardedNavigator] {
            if (guardedNavigator)
                guardedNavigator->pop();
        });
    // However the page goes, the list reads the lines again.
    navigator->push(std::move(page), [controller](const QVariant &) {
        if (controller)
            controller->reloadContentsList();
    });
}

} // namespace qor_item_contents::content_views
