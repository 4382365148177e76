#include "qor_transaction_relations/detail/address.h"

#include "address_support_p.h"

#include <qor_transaction_relations/builder/simple_relation.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/editor_button.h>
#include <qor_editors/notifier.h>
#include <qor_elements/header_field.h>
#include <qor_interfaces/app_data_model_interface.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

using namespace address_detail;
using qor_editors::EditorButton;
using qor_editors::QorEditorModel;

SimpleAddress::SimpleAddress(const QString &titleKey, EditFields field, EditorElements element,
    int columnCount, QWidget *parent)
    : QWidget(parent)
    , _titleKey(titleKey)
    , _field(field)
    , _element(element)
    , _columnCount(columnCount)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    refresh();
}

SimpleAddress::~SimpleAddress()
{
    // The views below read the relations model until they go, so they go first.
    delete _switcher;
    delete _addButton;
    if (_relationsModel)
        _relationsModel->dispose();
}

SimpleRelationBuilder *SimpleAddress::relationBuilder() const
{
    return _builder;
}

bool SimpleAddress::event(QEvent *event)
{
    if (placesView(event))
        refresh();
    return QWidget::event(event);
}

void SimpleAddress::makeRelationsModel()
{
    // The transporter is chosen among the application's relations, not the editor's; edits of
    // its details are not stored.
    _relationsModel = std::make_unique<RelationsModel>(
        [this](bool all) {
            const auto *appData = Scope::find<AppDataModelInterface>(this);
            return appData ? appData->getRelations(all) : QList<Relation>();
        },
        [this] {
            if (_notifier)
                _notifier->focusOnElement(_element);
        },
        &storeNoRelation,
        [this] {
            if (_notifier)
                _notifier->toggleField(_element, _field);
        },
        [] {},
        [this](const BaseAddress &address) {
            if (_notifier)
                _notifier->changeBaseAddress(_element, _field, address);
        },
        [](const BaseAddress &) {});
}

void SimpleAddress::build()
{
    _header = new HeaderField(translate(this, _titleKey), nullptr, this);
    layout()->addWidget(_header);
    _switcher = new CrossFadeSwitcher(300, this);
    layout()->addWidget(_switcher);
    _addButton = new EditorButton(
        u"add_relation"_s, _field, _element,
        [this] {
            if (_notifier)
                _notifier->toggleField(_element, _field);
        },
        {}, buttonFillsWidth(_columnCount), this);
    layout()->addWidget(_addButton);
}

void SimpleAddress::refresh()
{
    if (!_notifier)
        _notifier = Scope::watch<QorEditorModel>(this, &SimpleAddress::refresh);
    if (!_notifier)
        return;
    if (!_relationsModel)
        makeRelationsModel();
    const bool firstBuild = !_switcher;
    if (firstBuild)
        build();

    _header->setText(translate(this, _titleKey));
    const bool visible = _notifier->isVisibleField(_element, _field);
    if (firstBuild || visible != _showsCard) {
        _showsCard = visible;
        if (visible) {
            auto *builder = new SimpleRelationBuilder(_relationsModel.get(), _field, _element);
            std::unique_ptr<QWidget> card(makeInsetCard(builder, QMargins(15, 10, 15, 10)));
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
