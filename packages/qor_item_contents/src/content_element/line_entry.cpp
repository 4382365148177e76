/*
 * Builds the parts of one line on demand and switches them on and off. update() stores the line,
 * asks the model for the row's state and passes each part through showPart(), which makes it at
 * first need, hides it when it is not wanted and returns it only when it should be filled. Hidden
 * parts are kept, so reopening a row reuses its widgets.
 */
#include "line_entry_p.h"

#include "detail_compound_row_p.h"
#include "item_buttons_row_p.h"
#include "item_contents_row_p.h"
#include "item_uids_row_p.h"
#include "nested_content_row_p.h"
#include "quantity_soft_editor_row_p.h"
#include "view_support_p.h"

#include <qor_item_contents/detail_model.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

LineEntry::LineEntry(
    Context context, QString prefix, QString parentId, bool withGroups, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _prefix(std::move(prefix))
    , _parentId(std::move(parentId))
    , _withGroups(withGroups)
{
    setObjectName(u"lineEntry"_s);
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

LineEntry::~LineEntry() = default;

QuantitySoftEditorRow *LineEntry::softEditor() const
{
    // isHidden() tells only whether the part itself was hidden, so the getters also answer
    // correctly while the window or an ancestor is not shown yet.
    return _softEditor && !_softEditor->isHidden() ? _softEditor.data() : nullptr;
}
ItemContentsRow *LineEntry::contentsRow() const
{
    return _contentsRow && !_contentsRow->isHidden() ? _contentsRow.data() : nullptr;
}
ItemButtonsRow *LineEntry::buttonsRow() const
{
    return _buttonsRow && !_buttonsRow->isHidden() ? _buttonsRow.data() : nullptr;
}
ItemUidsRow *LineEntry::uidsRow() const
{
    return _uidsRow && !_uidsRow->isHidden() ? _uidsRow.data() : nullptr;
}
NestedContentRow *LineEntry::nestedRow() const
{
    return _nestedRow && !_nestedRow->isHidden() ? _nestedRow.data() : nullptr;
}
DetailCompoundRow *LineEntry::compoundRow() const
{
    return _compoundRow && !_compoundRow->isHidden() ? _compoundRow.data() : nullptr;
}

template<typename T, typename Make>
T *LineEntry::showPart(QPointer<T> &part, bool shown, int index, Make make)
{
    if (!shown) {
        // A part that was never needed is not made just to be hidden.
        if (part)
            part->hide();
        return nullptr;
    }
    if (!part) {
        // Parts keep their order: count the parts made before this one.
        const QList<QWidget *> earlier
            = {_softEditor, _contentsRow, _compoundRow, _buttonsRow, _nestedRow, _uidsRow};
        // Hidden parts stay in the layout and so are counted too. If only the contents and
        // compound rows exist, the buttons row (index 3) gets at = 2; a soft editor made later
        // (index 0) gets 0 and goes to the front.
        int at = 0;
        for (int i = 0; i < index; ++i)
            at += earlier.at(i) ? 1 : 0;
        part = make();
        _layout->insertWidget(at, part);
    }
    part->show();
    return part;
}

void LineEntry::update(const ItemContents &line, bool showLabels)
{
    // Stored before the parts are made, because the factory of the nested row reads _line.id().
    _line = line;
    ItemContentsDetailModel *model = _context->model;
    if (!model)
        return;
    const QString coreItemId = coreItemIdOf(line);
    const bool selected = model->isSelectedRow(coreItemId, _parentId);
    const bool expanded = model->hasExpandedDetails(coreItemId, _parentId);
    // Only lines without a parent get the compound and nested rows, so nested lines do not open
    // further levels.
    const bool topLevel = _parentId.isEmpty() && _withGroups;

    if (auto *part = showPart(_softEditor, selected, 0,
            [this] { return new QuantitySoftEditorRow(_context, _prefix, _parentId, this); }))
        part->update(line, showLabels);
    if (auto *part = showPart(_contentsRow, expanded, 1,
            [this] { return new ItemContentsRow(_context, _prefix, _parentId, this); }))
        part->update(line, showLabels);
    if (auto *part = showPart(_compoundRow, topLevel, 2,
            [this] { return new DetailCompoundRow(_context, _parentId, this); }))
        part->refresh();
    if (auto *part = showPart(_buttonsRow, expanded, 3,
            [this] { return new ItemButtonsRow(_context, _parentId, this); }))
        part->update(line);
    // The nested row keeps the line id it was made with, so an entry has to stay with one line id.
    // Its refresh() runs after show() and hides the row again when the line has no children;
    // nestedRow() then returns null.
    if (auto *part = showPart(_nestedRow, topLevel, 4,
            [this] { return new NestedContentRow(_context, _line.id(), this); }))
        part->refresh();
    if (auto *part = showPart(_uidsRow, expanded && hasScannedUids(line), 5,
            [this] { return new ItemUidsRow(_context, this); }))
        part->update(line);
}

} // namespace qor_item_contents::content_views
