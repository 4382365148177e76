/*
 * Shows one line's balance or condition as a select and sends the chosen option back to the model.
 * update() comes first: it stores the line, decides visibility, asks for the layout weight and
 * rebuilds the select's inputs. A choice then returns through the onOptionChosen callback to
 * choose(), which applies it to the stored line. The Kind given at construction picks the model
 * calls and translation keys on both paths.
 */
#include "contents_selector_p.h"

#include <qor_core_support/enum_names.h>
#include <qor_elements/detail_body_select.h>
#include <qor_entities/core_item.h>
#include <qor_item_contents/detail_model.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

ContentsSelector::ContentsSelector(
    Context context, Kind kind, QString prefix, QString parentId, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _kind(kind)
    , _prefix(std::move(prefix))
    , _parentId(std::move(parentId))
{
    setObjectName(kind == Kind::balance ? u"balanceSelector"_s : u"conditionSelector"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _select = new DetailBodySelect({}, this);
    layout->addWidget(_select);
}

ContentsSelector::~ContentsSelector() = default;

void ContentsSelector::update(const ItemContents &line, bool showLabels)
{
    _line = line;
    ItemContentsDetailModel *model = _context->model;
    // Returning here leaves _flex and the select's inputs as the last full update set them; before
    // any such update the weight is the default 2.
    if (!model || !model->canEditCondition(line, _parentId)) {
        setVisible(false);
        return;
    }
    const bool balance = _kind == Kind::balance;
    _flex = balance ? model->getBalanceFlex(line, _parentId)
                    : model->getConditionFlex(line, _parentId);
    const QString name = balance ? enumName(line.balance()) : enumName(line.condition());
    // With the prefix compound_item and Kind::balance, the key is compound_item.balance_ followed
    // by the enum name.
    const QString valueKey = _prefix + (balance ? u".balance_"_s : u".condition_"_s) + name;
    const QString current = _context->translate(valueKey, true);

    DetailBodySelectInputs inputs;
    if (showLabels) {
        inputs.caption = _context->translate(
            _prefix + (balance ? u".balance_title"_s : u".condition_title"_s), false);
    }
    inputs.selected = DataValue(name, current, current, true);
    // Balance options read as running text, condition options as names.
    const Context context = _context;
    const auto translate
        = [context, balance](const QString &key) { return context->translate(key, !balance); };
    const QList<DataValue> options = balance
        ? ItemContentsDetailModel::buildBalanceDataValues(_prefix, translate)
        : ItemContentsDetailModel::buildConditionDataValues(line.item(), _prefix, translate);
    inputs.options.assign(options.cbegin(), options.cend());
    inputs.editable = model->canEdit();
    inputs.onOptionChosen = [this](const DataValue &option) { choose(option); };
    _select->setInputs(inputs);
    setVisible(true);
}

// Turns the option's identifier back into an enum value and edits _line, the copy kept by the last
// update(). Without a model the choice is dropped.
void ContentsSelector::choose(const DataValue &option)
{
    ItemContentsDetailModel *model = _context->model;
    if (!model)
        return;
    // The rows are refreshed in place, never remade, so this select outlives the edit.
    if (_kind == Kind::balance)
        model->updateBalance(
            ItemContents::mapStringToItemBalances(option.identifier()), _line, _parentId);
    else
        model->updateCondition(
            ItemContents::mapStringToItemConditions(option.identifier()), _line, _parentId);
}

} // namespace qor_item_contents::content_views
