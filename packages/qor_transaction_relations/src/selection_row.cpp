/*
 * Shows the name of the chosen company location in a single text field that is wired to the
 * model's address search. Nothing here listens to the model, so refresh() has to be called for a
 * change to become visible.
 */
#include <qor_transaction_relations/selection_row.h>

#include "relation_view_support_p.h"

#include <qor_transaction_relations/relations_model.h>

#include <qor_inputs/qor_textfield.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

SelectionRow::SelectionRow(bool isAlternative, QWidget *parent)
    : QWidget(parent)
    , _isAlternative(isAlternative)
    , _field(new TextFieldWidget({}, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_field);
}

SelectionRow::~SelectionRow() = default;

void SelectionRow::refresh()
{
    // Without a model in scope the field keeps the inputs it already had.
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model)
        return;
    const QString none = translated(this, u"relations.no_company_selected"_s, true);
    // Starts from the field's present inputs so that settings not assigned below survive; the
    // field sees nothing until setInputs().
    TextFieldInputs inputs = _field->inputs();
    inputs.label.clear();
    inputs.valueText = model->getCompanyLocationName(_isAlternative, none, none);
    inputs.editable = model->canSearchAddress(_isAlternative);
    inputs.obscure = false;
    inputs.dense = false;
    inputs.bold = false;
    inputs.autocorrect = true;
    inputs.autofillHints.clear();
    inputs.controller = model->searchController();
    _field->setInputs(inputs);
}

} // namespace qor_transaction_relations
