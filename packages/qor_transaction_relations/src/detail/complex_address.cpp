/*
 * Edits a main party and its alternative in one relation chooser bound to two editor fields. What
 * the user does in the chooser reaches the editor through the host callbacks of the RelationsModel
 * made here. `_builder` follows the card: makeCard() sets it, refreshBuilder() uses it while it is
 * there, and forgetBuilder() drops it.
 */
#include "qor_transaction_relations/detail/complex_address.h"

#include "address_support_p.h"

#include <qor_transaction_relations/builder/nested_relation.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_core_support/enum_names.h>
#include <qor_editors/editor_text_element.h>
#include <qor_editors/notifier.h>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

using namespace address_detail;

ComplexAddress::ComplexAddress(EditFields mainField, EditFields alternativeField,
    EditorElements element, int columnCount, QWidget *parent)
    : AddressElement(element, columnCount, parent)
    , _mainField(mainField)
    , _alternativeField(alternativeField)
{
    // Runs after both fields are set, as the button key and the card depend on them.
    refresh();
}

ComplexAddress::~ComplexAddress() = default;

RelationBuilder *ComplexAddress::relationBuilder() const
{
    return _builder;
}

std::unique_ptr<RelationsModel> ComplexAddress::makeRelationsModel()
{
    // The callbacks capture this view, so the model must not outlive it. notifier() is asked at
    // each call: while there is none, the list of relations is empty and a relation to store is
    // dropped.
    return std::make_unique<RelationsModel>(RelationsModel::Host {
        .getRelations
        = [this](
              bool all) { return notifier() ? notifier()->getRelations(all) : QList<Relation>(); },
        .persistRelation =
            [this](Relation relation) {
                return notifier() ? notifier()->persistRelation(std::move(relation))
                                  : storeNoRelation(std::move(relation));
            },
        .onChange = [this] { focusOnElement(); },
        .onRemove = [this] { toggleField(_mainField); },
        .onRemoveAlternative = [this] { toggleField(_alternativeField); },
        .onAddressChange
        = [this](const BaseAddress &address) { changeBaseAddress(_mainField, address); },
        .onAlternativeAddressChange
        = [this](const BaseAddress &address) { changeBaseAddress(_alternativeField, address); },
    });
}

QString ComplexAddress::addButtonKey() const
{
    // If enumName() gives `sender`, the key is `add_sender`.
    return u"add_"_s + enumName(_mainField);
}

QWidget *ComplexAddress::makeCard()
{
    // A card shown again publishes the same model, which lives while this view does.
    auto *builder = new RelationBuilder(relationsModel(), _mainField, _alternativeField);
    // Only the main field gets the earlier party's line below the chooser.
    QWidget *card = makeInsetCard(
        withPreviousParty(builder, _mainField, element()), QMargins(15, 15, 15, 15));
    _builder = builder;
    return card;
}

void ComplexAddress::refreshBuilder()
{
    if (_builder)
        _builder->refresh();
    // The earlier party's line is made before its card is placed, so it finds the editor here.
    for (auto *previous : findChildren<qor_editors::EditorInfoElement *>())
        previous->refresh();
}

void ComplexAddress::forgetBuilder()
{
    // Deletes nothing; refreshBuilder() skips the chooser until makeCard() sets a new one.
    _builder = nullptr;
}

} // namespace qor_transaction_relations
