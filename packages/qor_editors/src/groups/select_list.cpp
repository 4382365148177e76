/*
 * Lists the host's choices for one element in a card. A tap sends the toggled choice to the model,
 * which stores it and notifies its listeners; refresh reads the choices anew.
 */
#include <qor_editors/select_list.h>

#include "choice_list_p.h"
#include "editor_model_watch_p.h"
#include "group_parts_p.h"

#include <qor_editors/notifier.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_editors {

using namespace groups_detail;

SelectList::SelectList(EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _element(element)
{
    startGroupView(this);
}

SelectList::~SelectList() = default;

void SelectList::build()
{
    _list = new ChoiceListView(true);
    const QPointer<QorEditorModel> model = _model;
    const EditorElements element = _element;
    // Captures a guarded pointer and a copy of the element instead of this, so a tap after the
    // model is gone does nothing.
    _list->setOnTap([model, element](const DataValue &choice) {
        if (model)
            model->persistDataValue(choice.toggle(), element);
    });
    // The title is a fixed word of this list, not a translation key.
    _card = makeCard(_list, false, u"locations"_s);
    layout()->addWidget(_card);
}

void SelectList::refresh()
{
    if (!watchEditorModelAndBuild(this, _model, _card, &SelectList::build))
        return;
    _list->setChoices(_model->getFieldChoices(_element, EditFields::selection));
}

} // namespace qor_editors
