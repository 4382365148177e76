/*
 * Switches an editor element between an address card and a button that adds the address, following
 * the field's visibility in the editor. The first refresh that finds the editor creates the
 * relations model, then the widgets; later ones update them. Derived classes supply the model, the
 * card and the keys, and user actions go back to the editor through the small forwarding methods.
 * The card reads the model, which therefore has to outlive it.
 */
#include "qor_transaction_relations/detail/address_element.h"

#include "address_support_p.h"

#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/editor_button.h>
#include <qor_editors/notifier.h>
#include <qor_elements/header_field.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

namespace qor_transaction_relations {

using namespace address_detail;
using qor_editors::EditorButton;
using qor_editors::QorEditorModel;

AddressElement::AddressElement(EditorElements element, int columnCount, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _columnCount(columnCount)
{
    // The constructor makes no content itself: the virtual methods that refresh needs belong to
    // derived classes. Placement gives a second chance to find the editor.
    Scope::onPlaced(this, [this] { refresh(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

AddressElement::~AddressElement()
{
    // The views below read the relations model until they go, so they go first.
    delete _switcher;
    delete _addButton;
    if (_relationsModel)
        _relationsModel->dispose();
}

QorEditorModel *AddressElement::notifier() const
{
    return _notifier;
}

void AddressElement::focusOnElement() const
{
    // The forwarding methods do nothing while no editor has been found.
    if (_notifier)
        _notifier->focusOnElement(_element);
}

void AddressElement::toggleField(EditFields field) const
{
    if (_notifier)
        _notifier->toggleField(_element, field);
}

void AddressElement::changeBaseAddress(EditFields field, const BaseAddress &address) const
{
    if (_notifier)
        _notifier->changeBaseAddress(_element, field, address);
}

void AddressElement::build()
{
    if (const auto key = titleKey()) {
        _header = new HeaderField(translate(this, *key), nullptr, this);
        layout()->addWidget(_header);
    }
    _switcher = new CrossFadeSwitcher(300, this);
    layout()->addWidget(_switcher);
    _addButton = new EditorButton(
        addButtonKey(), shownField(), _element, [this] { toggleField(shownField()); }, {},
        buttonFillsWidth(_columnCount), this);
    layout()->addWidget(_addButton);
}

void AddressElement::refresh()
{
    // Watching also has refresh called again when the editor changes, so it is set up once and not
    // repeated after an editor is found.
    if (!_notifier)
        _notifier = Scope::watch<QorEditorModel>(this, &AddressElement::refresh);
    if (!_notifier)
        return;
    // Made before build and makeCard, because the card's builder is handed this model.
    if (!_relationsModel)
        _relationsModel = makeRelationsModel();
    const bool firstBuild = !_switcher;
    if (firstBuild)
        build();

    // Translated again on each refresh, so the title does not stay at the text it was built with.
    if (_header)
        _header->setText(translate(this, titleKey().value_or(QString())));
    const bool visible = _notifier->isVisibleField(_element, shownField());
    // The card is replaced just when visibility turns, or on the first pass; otherwise the
    // existing one is refreshed in place. Going from visible to visible thus keeps the user's open
    // lists.
    if (firstBuild || visible != _showsCard) {
        _showsCard = visible;
        if (visible) {
            std::unique_ptr<QWidget> card(makeCard());
            _switcher->switchTo(std::move(card));
            // Comes after switchTo, since the builder can find the editor only once its card is in
            // the widget tree.
            refreshBuilder();
        } else {
            forgetBuilder();
            // An empty widget takes the card's place, so hiding fades as showing does.
            _switcher->switchTo(std::make_unique<QWidget>());
        }
    } else {
        refreshBuilder();
    }
    // Card and button exclude each other: the button shows exactly while the field is not visible.
    _addButton->setVisible(!visible);
}

} // namespace qor_transaction_relations
