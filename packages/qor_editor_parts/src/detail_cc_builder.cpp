/*
 * Shows the carbon-copy list with its add button and passes the editor's edit state on to the
 * carbon-copies model. refresh() looks up the models, builds the card once, updates the texts and
 * then asks for a reload, which runs after the frame. The card needs the editor and the
 * carbon-copies model; the item contents only trigger further refreshes.
 */
#include "qor_editor_parts/detail_cc_builder.h"

#include "view_support_p.h"

#include <qor_carbon_copies/carbon_copies_model.h>
#include <qor_carbon_copies/carbon_copy_list.h>
#include <qor_editors/editor_button.h>
#include <qor_editors/editor_card.h>
#include <qor_editors/notifier.h>
#include <qor_item_contents/item_contents_controller.h>
#include <view_framework/post_frame.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using qor_carbon_copies::CarbonCopiesModel;
using qor_carbon_copies::QorCarbonCopyList;
using qor_editors::EditorButton;
using qor_editors::EditorCard;
using qor_editors::QorEditorModel;
using qor_item_contents::QorItemContentsController;

namespace qor_editor_parts {

DetailCCBuilder::DetailCCBuilder(int columnCount, QWidget *parent)
    : QWidget(parent)
    , _columnCount(std::max(1, columnCount))
{
    Scope::onPlaced(this, [this] {
        if (!_editor)
            refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    refresh();
}

DetailCCBuilder::~DetailCCBuilder() = default;

void DetailCCBuilder::refresh()
{
    if (!_editor)
        _editor = Scope::watch<QorEditorModel>(this, &DetailCCBuilder::refresh);
    // Looked up without a callback, unlike the editor and the item contents, so this lookup does
    // not make the model's own notifications refresh the view.
    if (!_carbonCopies)
        _carbonCopies = Scope::find<CarbonCopiesModel>(this);
    if (!_contents)
        _contents = Scope::watch<QorItemContentsController>(this, &DetailCCBuilder::refresh);
    if (!_editor || !_carbonCopies)
        return;
    if (!_card)
        build();
    _card->setTitle(translateIn(this, u"carbon_copies.header_title"_s, true));
    _list->refresh();
    _addButton->refresh();
    scheduleReload();
}

void DetailCCBuilder::build()
{
    _list = new QorCarbonCopyList;
    _list->setContentsMargins(0, 0, 0, 0);
    QPointer<CarbonCopiesModel> carbonCopies = _carbonCopies;
    _addButton = new EditorButton(
        u"carbon_copies.button_add_cc"_s, EditFields::itemContents, EditorElements::cc,
        [carbonCopies] {
            // The model belongs to the hosting screen and may be gone by the time the button is
            // pressed.
            if (carbonCopies)
                carbonCopies->addCarbonCopy();
        },
        {}, _columnCount == 1);
    _card = new EditorCard({_list, _addButton}, nullptr, false, {}, this);
    layout()->addWidget(_card);
}

// The model notifies when it takes the flag, and its listeners may refresh this view again;
// the reload therefore waits for the frame, runs once however many builds asked for it, and
// leaves an unchanged flag alone, so a reload never feeds the next one.
void DetailCCBuilder::scheduleReload()
{
    if (_reloadPending)
        return;
    _reloadPending = true;
    // The view may be deleted before the frame ends, hence the guarded pointer.
    afterFrame(this, [self = QPointer<DetailCCBuilder>(this)] {
        if (self)
            self->reload();
    });
}

void DetailCCBuilder::reload()
{
    // Cleared before reloadData(), so a refresh set off by that call can schedule another reload.
    _reloadPending = false;
    if (!_editor || !_carbonCopies)
        return;
    // Read now and not when the reload was scheduled: after three refreshes in one frame, the
    // single reload passes on the latest state.
    const bool canEdit = _editor->isEditingField(EditorElements::cc, EditFields::date);
    if (canEdit != _carbonCopies->canEdit())
        _carbonCopies->reloadData(canEdit);
}

} // namespace qor_editor_parts
