/*
 * Shows a single address of an editor element through the relations model that otherwise holds a
 * main and an alternative one. Each refresh copies the field's address and its editing state from
 * the editor into the model, then updates the detail view.
 */
#include "qor_transaction_relations/builder/simple_relation.h"

#include "../detail/address_support_p.h"

#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/notifier.h>
#include <view_framework/scope.h>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

using namespace address_detail;
using qor_editors::QorEditorModel;

SimpleRelationBuilder::SimpleRelationBuilder(
    RelationsModel *relationsModel, EditFields field, EditorElements element, QWidget *parent)
    : QWidget(parent)
    , _relationsModel(relationsModel)
    , _field(field)
    , _element(element)
{
    // SimpleAddress makes this builder without a parent, so the editor can be found only after the
    // card is placed.
    Scope::onPlaced(this, [this] { refresh(); });
    setUpRelationBuilder(this, relationsModel);
    refresh();
}

SimpleRelationBuilder::~SimpleRelationBuilder() = default;

void SimpleRelationBuilder::refresh()
{
    auto *editor = Scope::find<QorEditorModel>(this);
    if (!_relationsModel || !editor)
        return;
    const bool editing = editor->isEditingField(_element, _field);
    // The placeholder fills the alternative's slot, and the one editing answer serves for both
    // flags of the main address. The alternative's own flags keep their defaults.
    _relationsModel->initData(
        BaseAddress::placeholder(), editing, editing, editor->getBaseAddressValue(_field));
    showRelationDetail(_detail, u"editor_element.destination_relation"_s, QString(), this);
}

} // namespace qor_transaction_relations
