/*
 * Lays out a line's condition, balance and quantity side by side and refreshes them in place. The
 * constructor makes the three parts once, and update() passes the line to both selectors, takes
 * over their layout weights and then builds the quantity field's inputs from the model. Without a
 * model, update() leaves what is shown as it was.
 */
#include "item_contents_row_p.h"

#include "contents_quantity_input_p.h"
#include "contents_selector_p.h"

#include <qor_constants/qor_constants.h>
#include <qor_item_contents/detail_model.h>

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

ItemContentsRow::ItemContentsRow(Context context, QString prefix, QString parentId, QWidget *parent)
    : QWidget(parent)
    , _context(std::move(context))
    , _prefix(std::move(prefix))
    , _parentId(std::move(parentId))
{
    setObjectName(u"itemContentsRow"_s);
    _layout = new QHBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(10);
    _condition = new ContentsSelector(
        _context, ContentsSelector::Kind::condition, _prefix, _parentId, this);
    _balance
        = new ContentsSelector(_context, ContentsSelector::Kind::balance, _prefix, _parentId, this);
    _quantity = new ContentsQuantityInput(this);
    _layout->addWidget(_condition, 2, Qt::AlignTop);
    _layout->addWidget(_balance, 2, Qt::AlignTop);
    _layout->addWidget(_quantity, 2, Qt::AlignTop);
}

ItemContentsRow::~ItemContentsRow() = default;

void ItemContentsRow::update(const ItemContents &line, bool showLabels)
{
    ItemContentsDetailModel *model = _context->model;
    if (!model)
        return;
    _condition->update(line, showLabels);
    _balance->update(line, showLabels);
    // The weights are read after the selectors' update(), since that is where they are worked out;
    // read earlier, they would belong to the previous line. A hidden selector takes no width,
    // whatever its weight.
    _layout->setStretchFactor(_condition, _condition->flex());
    _layout->setStretchFactor(_balance, _balance->flex());

    ContentsQuantityInput::Inputs inputs
        = quantityInputsOf(*_context, *model, line, _prefix, _parentId, showLabels);
    // quantityInputsOf() leaves the previous count unset, so it is added here, and just for a
    // changed value.
    if (model->getFieldValueStatus(line, _parentId) == EditorFieldValueStatuses::changedValue)
        inputs.previousValue = model->getPreviousValue(line, _parentId);
    _quantity->setInputs(inputs);
}

} // namespace qor_item_contents::content_views
