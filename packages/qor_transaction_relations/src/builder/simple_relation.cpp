#include "qor_transaction_relations/builder/simple_relation.h"

#include "../detail/address_support_p.h"

#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/notifier.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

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
    Scope::onPlaced(this, [this] { refresh(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (relationsModel)
        Scope::of(this)->publish<RelationsModel>(relationsModel);
    refresh();
}

SimpleRelationBuilder::~SimpleRelationBuilder() = default;

void SimpleRelationBuilder::refresh()
{
    auto *editor = Scope::find<QorEditorModel>(this);
    if (!_relationsModel || !editor)
        return;
    const bool editing = editor->isEditingField(_element, _field);
    _relationsModel->initData(
        BaseAddress::placeholder(), editing, editing, editor->getBaseAddressValue(_field));
    if (_detail) {
        refreshRelationDetail(_detail);
        return;
    }
    _detail = makeRelationDetail(u"editor_element.destination_relation"_s, QString(), {}, this);
    layout()->addWidget(_detail);
}

} // namespace qor_transaction_relations
