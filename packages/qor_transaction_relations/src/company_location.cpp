/*
 * Lets the user choose a company and one of its locations for either the main or the alternative
 * address, in a field that folds out. The relations model found in scope holds the choices, the
 * search text and the expansion controller; this widget copies them into two columns and sends
 * picks back. The columns are built late, so refresh has to work both with and without them.
 */
#include <qor_transaction_relations/company_location.h>

#include "relation_view_support_p.h"

#include <qor_transaction_relations/data_value_column.h>
#include <qor_transaction_relations/header_row.h>
#include <qor_transaction_relations/relations_model.h>
#include <qor_transaction_relations/selection_row.h>

#include <qor_editors/notifier.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

CompanyLocation::CompanyLocation(
    bool isAlternative, const QString &titleKey, int durationMs, QWidget *parent)
    : QWidget(parent)
    , _isAlternative(isAlternative)
    , _titleKey(titleKey)
    , _durationMs(durationMs)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RelationsModel *model = Scope::find<RelationsModel>(this);
    // Without a model _field is not made, and buildLists and refresh then return early on that.
    if (!model)
        return;
    _header = new HeaderRow(titleKey, isAlternative, this);
    _selection = new SelectionRow(isAlternative, this);
    // The lists of companies and locations are made when the chooser first folds out (or
    // someone asks for them): an address already chosen is only read, and two searchable
    // lists over thousands of choices were the dearest part of building an address card.
    // They are made before the field hears of the fold, so it folds out with them.
    CustomExpansionController *controller = model->getExpansionController(isAlternative);
    _expansion = controller;
    // Qt calls slots in the order they were connected, so this connection has to stay ahead of the
    // field's construction below.
    connect(controller, &ChangeNotifier::changed, this, [this] {
        if (!_body && _expansion && _expansion->isExpanded())
            buildLists();
    });
    _field = new CustomExpansionField(controller, _header, _selection, nullptr, nullptr, durationMs,
        300, model->canEditAddress(isAlternative), model->canEditAddress(isAlternative), false,
        this);
    layout->addWidget(_field);
    // A controller that is already expanded sends no change for it, so the lists are built at
    // once.
    if (controller->isExpanded())
        buildLists();
}

void CompanyLocation::buildLists()
{
    // Safe to call repeatedly: the first call that finds a field builds the lists, later ones
    // return here.
    if (_body || !_field)
        return;
    _body = new QWidget(this);
    auto *columns = new QHBoxLayout(_body);
    columns->setContentsMargins(0, 0, 0, 0);
    _companies = new DataValueColumn(_body);
    _locations = new DataValueColumn(_body);
    columns->addWidget(_companies, 1);
    columns->addWidget(_locations, 1);
    _field->setBody(_body);
    // New columns are empty, so they are filled before anyone sees them or gets one from
    // companyColumn or locationColumn. _body is already set, so a change raised by the model
    // meanwhile would not build a second pair.
    refreshLists();
}

DataValueColumn *CompanyLocation::companyColumn()
{
    // Asking for a column builds both, even while the chooser is folded shut.
    buildLists();
    return _companies;
}

DataValueColumn *CompanyLocation::locationColumn()
{
    buildLists();
    return _locations;
}

CompanyLocation::~CompanyLocation() = default;

void CompanyLocation::refresh()
{
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model || !_field)
        return;
    const bool isAlternative = _isAlternative;
    CustomExpansionController *controller = model->getExpansionController(isAlternative);
    // Read again on each refresh, since the permission given to the field at construction may have
    // changed.
    const bool canEdit = model->canEditAddress(isAlternative);
    _field->setFieldEnabled(canEdit);
    _field->setShowArrow(canEdit);
    _field->setShowDivider(controller->isExpanded());
    _header->refresh();
    _selection->refresh();

    refreshLists();
    _field->refresh();
}

void CompanyLocation::refreshLists()
{
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model)
        return;
    const bool isAlternative = _isAlternative;
    if (!_body) {
        // Asking for the companies is what lets the model choose a lone company by itself,
        // with the lists shut as with them open.
        if (model->canShowCompanies(isAlternative))
            (void)model->companyChoices(isAlternative);
        return;
    }
    const QString search = model->searchText();
    // The columns keep the callbacks below, so a click may come after the model is gone; the guard
    // then makes it do nothing.
    QPointer<RelationsModel> guarded(model);
    const bool showCompanies = model->canShowCompanies(isAlternative);
    // A hidden column keeps its earlier data, which is replaced by setData when it is next shown.
    _companies->setVisible(showCompanies);
    if (showCompanies) {
        _companies->setData(
            model->getCompanyName(isAlternative, translated(this, u"relations.company_list"_s)),
            model->getCompany(isAlternative), model->companyChoices(isAlternative), search,
            [guarded, isAlternative](const DataValue &value) {
                if (guarded)
                    guarded->changeCompany(value, isAlternative);
            },
            u"delete"_s, model->canRemoveCompany(isAlternative));
    }
    const bool showLocations = model->canShowLocations(isAlternative);
    _locations->setVisible(showLocations);
    if (showLocations) {
        // The location's icon is shown in either case and its click sends an empty value to
        // changeLocation; just the picture differs. With a location set it is "delete", with none
        // "chevron_left". The company's icon, by contrast, is hidden when the company may not be
        // removed.
        const bool locationSet = model->getLocation(isAlternative).isNotEmpty();
        _locations->setData(
            model->getLocationName(isAlternative, translated(this, u"relations.location_list"_s)),
            model->getLocation(isAlternative), model->locationChoices(isAlternative), search,
            [guarded, isAlternative](const DataValue &value) {
                if (guarded)
                    guarded->changeLocation(value, isAlternative);
            },
            locationSet ? u"delete"_s : u"chevron_left"_s, true);
    }
}

} // namespace qor_transaction_relations
