/*
 * Feeds one relations model with two addresses read from the surrounding editor, then shows both
 * in a single detail view. The constructor and the placement callback both lead to refresh, which
 * fills the model before it touches the view. Until both a relations model and an editor are
 * found, refresh leaves everything as it is.
 */
#include "qor_transaction_relations/builder/nested_relation.h"

#include "../detail/address_support_p.h"

#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/notifier.h>
#include <view_framework/scope.h>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

using namespace address_detail;
using qor_editors::QorEditorModel;

RelationBuilder::RelationBuilder(RelationsModel *relationsModel, EditFields mainField,
    EditFields alternativeField, QWidget *parent)
    : QWidget(parent)
    , _relationsModel(relationsModel)
    , _mainField(mainField)
    , _alternativeField(alternativeField)
{
    // A builder made before it has its place in the widget tree may find no editor in the refresh
    // below, so it looks again once placed.
    Scope::onPlaced(this, [this] { refresh(); });
    setUpRelationBuilder(this, relationsModel);
    refresh();
}

RelationBuilder::~RelationBuilder() = default;

QString RelationBuilder::mainTitleKey() const
{
    return _mainField == EditFields::sender ? u"editor_element.origin_relation"_s
                                            : u"editor_element.destination_relation"_s;
}

QString RelationBuilder::alternativeTitleKey() const
{
    // The main field decides here too, not _alternativeField: with sender as the main field, both
    // addresses get origin titles.
    return _mainField == EditFields::sender ? u"alt_editor_element.origin_relation"_s
                                            : u"alt_editor_element.destination_relation"_s;
}

void RelationBuilder::refresh()
{
    auto *editor = Scope::find<QorEditorModel>(this);
    if (!_relationsModel || !editor)
        return;
    // The host answers the transaction's addresses and their permissions under the address
    // element, whichever element shows them.
    constexpr EditorElements info = EditorElements::addressInfo;
    // Mind the order: the alternative address comes first, then the main field's two flags, the
    // main address, and last the alternative's two flags. Swapped flags would still compile and
    // give one address the other's permissions.
    _relationsModel->initData(editor->getBaseAddressValue(_alternativeField),
        editor->isEditingField(info, _mainField), !editor->isDefaultField(info, _mainField),
        editor->getBaseAddressValue(_mainField), editor->isEditingField(info, _alternativeField),
        !editor->isDefaultField(info, _alternativeField));
    showRelationDetail(_detail, mainTitleKey(), alternativeTitleKey(), this);
}

} // namespace qor_transaction_relations
