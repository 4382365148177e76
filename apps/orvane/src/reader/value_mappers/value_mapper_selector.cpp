#include "value_mapper_selector.h"

#include "import/mapped_values_controller.h"
#include "shown_value.h"
#include "value_candidates_model.h"

#include <qor_inputs/searchable_dropdown.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

ValueMapperSelector::ValueMapperSelector(
    ValueMapping valueMapping, ValueCandidatesModel *candidates, QWidget *parent)
    : QWidget(parent)
    , _valueMapping(std::move(valueMapping))
    , _candidates(candidates)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _dropdown = new SearchableDropdown(this);
    QFont font = _dropdown->font();
    font.setPixelSize(14);
    _dropdown->setFont(font);
    _dropdown->setModel(_candidates);
    layout->addWidget(_dropdown);
    connect(_dropdown, &SearchableDropdown::activated, this, &ValueMapperSelector::choose);
    // The chosen entity may join the candidates after the choice (one entered in a row's
    // editor), and the shown choice is looked up among them.
    if (_candidates)
        connect(_candidates, &QAbstractItemModel::modelReset, this, &ValueMapperSelector::refresh);
    refresh();
}

ValueMapperSelector::~ValueMapperSelector() = default;

QString ValueMapperSelector::hintFor(const ValueMapping &valueMapping)
{
    if (valueMapping.state() == ValueMapStates::ignored)
        return u"not using "_s + shownValue(valueMapping.rawValue());
    return u"no value selected for "_s + shownValue(valueMapping.rawValue());
}

QString ValueMapperSelector::searchHintFor(const ValueMapping &valueMapping)
{
    return u"Search QOR "_s + valueMapping.columnMapping().fieldName() + u" field to match \""_s
        + shownValue(valueMapping.rawValue()) + u"\" "_s;
}

void ValueMapperSelector::setValueMapping(const ValueMapping &valueMapping)
{
    _valueMapping = valueMapping;
    refresh();
}

void ValueMapperSelector::refresh()
{
    _dropdown->setHint(hintFor(_valueMapping));
    _dropdown->setSearchHint(searchHintFor(_valueMapping));
    // Only an identifier among the candidates counts as chosen, as the list would show it.
    const DataValue chosen = _candidates
        ? _candidates->candidateFor(_valueMapping.mappedEntity().identifier())
        : DataValue::empty();
    // Each side in its own direction: a right-to-left value, or a direction control in it,
    // turned the whole field around, the entity's name with it.
    _dropdown->setCurrentText(chosen.isEmpty()
            ? QString()
            : shownValue(_valueMapping.rawValue()) + u" -> "_s + shownValue(chosen.displayValue()));
}

void ValueMapperSelector::openList()
{
    _dropdown->showPopup();
}

void ValueMapperSelector::choose(int candidateRow)
{
    auto *controller = Scope::find<MappedValuesController>(this);
    if (!controller)
        return;
    const DataValue candidate
        = _candidates ? _candidates->candidateAt(candidateRow) : DataValue::empty();
    controller->setSelectedValue(_valueMapping, candidate);
}
