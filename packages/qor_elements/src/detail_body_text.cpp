/*
 * Wraps one text field in a column, with room for an optional view under it. The constructor and
 * setInputs both pass their inputs through fieldInputs, so the field is built and updated by the
 * same mapping. The leading icon is handed on to the field, while the view below is owned here.
 */
#include "qor_elements/detail_body_text.h"

#include <qor_inputs/qor_textfield.h>

#include <QVBoxLayout>

namespace {

TextFieldInputs fieldInputs(const DetailBodyTextInputs &inputs)
{
    TextFieldInputs field;
    field.label = inputs.label;
    field.valueText = inputs.valueText;
    // The keyboard type set further down is only a hint to input methods, so the restriction to
    // digits rests on this formatter.
    if (inputs.digitsOnly)
        field.inputFormatters = {TextInputFormatter::digitsOnly()};
    field.editable = inputs.editable;
    field.obscure = false;
    field.dense = true;
    field.bold = inputs.bold;
    field.keyboardType = inputs.digitsOnly ? Qt::ImhDigitsOnly : Qt::ImhNone;
    field.controller = inputs.controller;
    field.autocorrect = true;
    field.color = inputs.color;
    return field;
}

} // namespace

DetailBodyText::DetailBodyText(const DetailBodyTextInputs &inputs, QWidget *parent)
    : QWidget(parent)
    , _inputs(inputs)
    , _layout(new QVBoxLayout(this))
{
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(4);
    _field = new TextFieldWidget(fieldInputs(inputs), this);
    _layout->addWidget(_field);
}

DetailBodyText::~DetailBodyText() = default;

void DetailBodyText::setInputs(const DetailBodyTextInputs &inputs)
{
    _inputs = inputs;
    _field->setInputs(fieldInputs(inputs));
}

void DetailBodyText::setLeadingIcon(std::unique_ptr<QWidget> icon)
{
    _field->setLeading(std::move(icon));
}

void DetailBodyText::setViewBelow(std::unique_ptr<QWidget> view)
{
    // Handing in the view already shown must not delete it; a null view just removes the old one.
    if (_below && _below != view.get())
        delete _below.data();
    _below = view.release();
    if (_below) {
        _below->setParent(this);
        _layout->addWidget(_below);
        _below->show();
    }
}
