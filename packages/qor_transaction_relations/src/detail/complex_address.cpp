#include "qor_transaction_relations/detail/complex_address.h"

#include "address_support_p.h"

#include <qor_transaction_relations/builder/nested_relation.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_core_support/enum_names.h>
#include <qor_editors/editor_button.h>
#include <qor_editors/notifier.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

using namespace address_detail;
using qor_editors::EditorButton;
using qor_editors::QorEditorModel;

ComplexAddress::ComplexAddress(EditFields mainField, EditFields alternativeField,
    EditorElements element, int columnCount, QWidget *parent)
    : QWidget(parent)
    , _mainField(mainField)
    , _alternativeField(alternativeField)
    , _element(element)
    , _columnCount(columnCount)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    refresh();
}

ComplexAddress::~ComplexAddress()
{
    // The views below read the relations model until they go, so they go first.
    delete _switcher;
    delete _addButton;
    if (_relationsModel)
        _relationsModel->dispose();
}

RelationBuilder *ComplexAddress::relationBuilder() const
{
    return _builder;
}

bool ComplexAddress::event(QEvent *event)
{
    if (placesView(event))
        refresh();
    return QWidget::event(event);
}

void ComplexAddress::makeRelationsModel()
{
    // The model lives exactly as long as this view, so its callbacks may name the view.
    _relationsModel = std::make_unique<RelationsModel>(
        [this](bool all) { return _notifier ? _notifier->getRelations(all) : QList<Relation>(); },
        [this] {
            if (_notifier)
                _notifier->focusOnElement(_element);
        },
        [this](Relation relation) {
            return _notifier ? _notifier->persistRelation(std::move(relation))
                             : storeNoRelation(std::move(relation));
        },
        [this] {
            if (_notifier)
                _notifier->toggleField(_element, _mainField);
        },
        [this] {
            if (_notifier)
                _notifier->toggleField(_element, _alternativeField);
        },
        [this](const BaseAddress &address) {
            if (_notifier)
                _notifier->changeBaseAddress(_element, _mainField, address);
        },
        [this](const BaseAddress &address) {
            if (_notifier)
                _notifier->changeBaseAddress(_element, _alternativeField, address);
        });
}

void ComplexAddress::build()
{
    _switcher = new CrossFadeSwitcher(300, this);
    layout()->addWidget(_switcher);
    _addButton = new EditorButton(
        u"add_"_s + enumName(_mainField), _mainField, _element,
        [this] {
            if (_notifier)
                _notifier->toggleField(_element, _mainField);
        },
        {}, buttonFillsWidth(_columnCount), this);
    layout()->addWidget(_addButton);
}

void ComplexAddress::refresh()
{
    if (!_notifier)
        _notifier = Scope::watch<QorEditorModel>(this, &ComplexAddress::refresh);
    if (!_notifier)
        return;
    if (!_relationsModel)
        makeRelationsModel();
    const bool firstBuild = !_switcher;
    if (firstBuild)
        build();

    const bool visible = _notifier->isVisibleField(_element, _mainField);
    if (firstBuild || visible != _showsCard) {
        _showsCard = visible;
        if (visible) {
            // A card shown again publishes the same model, which lives while this view does.
            auto *builder
                = new RelationBuilder(_relationsModel.get(), _mainField, _alternativeField);
            std::unique_ptr<QWidget> card(makeInsetCard(builder, QMargins(15, 15, 15, 15)));
            _builder = builder;
            _switcher->switchTo(std::move(card));
            builder->refresh();
        } else {
            _builder = nullptr;
            _switcher->switchTo(std::make_unique<QWidget>());
        }
    } else if (_builder) {
        _builder->refresh();
    }
    _addButton->setVisible(!visible);
}

} // namespace qor_transaction_relations
