/*
 * Supplies the parts of an address element that shows one address: the relations model's host
 * callbacks and the card around a simple relation builder. The base class decides when the model
 * and card are made, refreshed or dropped. Choices made in the model travel back through the
 * callbacks to the base class, which passes them to the editor.
 */
#include "qor_transaction_relations/detail/address.h"

#include "address_support_p.h"

#include <qor_transaction_relations/builder/simple_relation.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/editor_text_element.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <view_framework/scope.h>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

using namespace address_detail;

SimpleAddress::SimpleAddress(const QString &titleKey, EditFields field, EditorElements element,
    int columnCount, QWidget *parent)
    : AddressElement(element, columnCount, parent)
    , _titleKey(titleKey)
    , _field(field)
{
    // Called here rather than in the base constructor, where virtual calls would not yet reach
    // this class's overrides and _field would not be set.
    refresh();
}

SimpleAddress::~SimpleAddress() = default;

SimpleRelationBuilder *SimpleAddress::relationBuilder() const
{
    return _builder;
}

std::unique_ptr<RelationsModel> SimpleAddress::makeRelationsModel()
{
    // The transporter is chosen among the application's relations, not the editor's; edits of
    // its details are not stored.
    return std::make_unique<RelationsModel>(RelationsModel::Host {
        .getRelations =
            [this](bool all) {
                // Looked up at each request, so the model can be made before the application data
                // are in reach; until then the list is empty.
                const auto *appData = Scope::find<AppDataModelInterface>(this);
                return appData ? appData->getRelations(all) : QList<Relation>();
            },
        .persistRelation = &storeNoRelation,
        .onChange = [this] { focusOnElement(); },
        .onRemove = [this] { toggleField(_field); },
        .onAddressChange
        = [this](const BaseAddress &address) { changeBaseAddress(_field, address); },
    });
}

QString SimpleAddress::addButtonKey() const
{
    return u"add_relation"_s;
}

QWidget *SimpleAddress::makeCard()
{
    auto *builder = new SimpleRelationBuilder(relationsModel(), _field, element());
    QWidget *card
        = makeInsetCard(withPreviousParty(builder, _field, element()), QMargins(15, 10, 15, 10));
    // The card's widget tree holds the builder; this pointer just lets refreshBuilder reach it
    // until forgetBuilder clears it.
    _builder = builder;
    return card;
}

void SimpleAddress::refreshBuilder()
{
    if (_builder)
        _builder->refresh();
    // The earlier party's line is made before its card is placed, so it finds the editor here.
    for (auto *previous : findChildren<qor_editors::EditorInfoElement *>())
        previous->refresh();
}

void SimpleAddress::forgetBuilder()
{
    // The base class calls this before it switches the card out, so a later refresh does not reach
    // a builder that is on its way out.
    _builder = nullptr;
}

} // namespace qor_transaction_relations
