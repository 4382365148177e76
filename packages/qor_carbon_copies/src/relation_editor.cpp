/*
 * Builds the address chooser of a carbon copy once the carbon copies model and a relations model
 * are both in scope, and keeps it for as long as its title stays the same. Until then refresh
 * leaves the widget as it is, and a later refresh tries again.
 */
#include "qor_carbon_copies/relation_editor.h"

#include <qor_carbon_copies/carbon_copies_model.h>

#include <qor_transaction_relations/edit_relation.h>
#include <qor_transaction_relations/edit_relation_nested.h>
#include <qor_transaction_relations/qor_relation_detail.h>
#include <qor_transaction_relations/relations_model.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_carbon_copies {

using qor_transaction_relations::QorRelationDetail;
using qor_transaction_relations::RelationsModel;

RelationEditor::RelationEditor(const QString &id, QWidget *parent)
    : QWidget(parent)
    , _id(id)
{
    Scope::onPlaced(this, [this] { refresh(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    refresh();
}

RelationEditor::~RelationEditor() = default;

void RelationEditor::refresh()
{
    const auto *model = Scope::find<CarbonCopiesModel>(this);
    if (!model || !Scope::find<RelationsModel>(this))
        return;
    const std::optional<TransactionCC> carbonCopy = model->getCarbonCopy(_id);
    if (!carbonCopy)
        return;
    const QString titleKey = carbonCopy->auto_() ? u"carbon_copies.auto_shipment_cc"_s
                                                 : u"carbon_copies.shipments_cc"_s;
    // The title key is handed to the chooser on construction, so a switch between the automatic
    // and the plain title needs a new one. With an unchanged key the chooser is only refreshed.
    if (_detail && titleKey == _titleKey) {
        _detail->main()->refresh();
        _detail->nested()->refresh();
        return;
    }
    // Deleting the old chooser also takes it out of the layout. On the first pass the pointer is
    // null and nothing happens.
    delete _detail;
    _titleKey = titleKey;
    _detail = new QorRelationDetail(_titleKey, QString(), 0, this);
    layout()->addWidget(_detail);
}

} // namespace qor_carbon_copies
