#include "qor_editors/additional_field_selector.h"

#include <qor_editors/notifier.h>

#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_core_support/enum_names.h>
#include <qor_language/qor_language.h>
#include <view_framework/scope.h>

#include <QEvent>
#include <QVBoxLayout>

#include <cmath>

namespace qor_editors {

namespace {

constexpr int widestButton = 300;
constexpr int buttonContentHeight = 20;
constexpr qreal buttonElevation = 1;

} // namespace

AdditionalFieldSelector::AdditionalFieldSelector(
    EditorElements element, qreal factor, QWidget *parent)
    : QWidget(parent)
    , _element(element)
    , _factor(factor > 0 ? factor : 1.0)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _grid = new QorSelectorButtonGrid({}, int(std::lround(widestButton * _factor)), this);
    layout->addWidget(_grid);
    _model = Scope::watch<QorEditorModel>(this, &AdditionalFieldSelector::refresh);
    refresh();
}

AdditionalFieldSelector::~AdditionalFieldSelector() = default;

QList<QorSelectorButton *> AdditionalFieldSelector::buttons() const
{
    return _grid->buttons();
}

void AdditionalFieldSelector::refresh()
{
    if (!_model)
        _model = Scope::watch<QorEditorModel>(this, &AdditionalFieldSelector::refresh);
    const LanguageModel *language = Scope::find<LanguageModel>(this);
    _choices = _model && language ? _model->filterAdditional(*language) : QList<DataValue>();

    // Buttons are kept and updated in place; only a change in the number of choices adds or
    // removes some, so a tap never loses the button under the pointer.
    QList<QorSelectorButton *> buttons = _grid->buttons();
    const bool countChanged = buttons.size() != _choices.size();
    while (buttons.size() > _choices.size())
        buttons.removeLast();
    for (qsizetype i = 0; i < _choices.size(); ++i) {
        const DataValue choice = _choices.at(i);
        const std::optional<EditFields> field = findEnumByName<EditFields>(choice.identifier());
        // The selector offers the fields of the additional-information element, whichever
        // element hosts it.
        const bool selected
            = _model && field && _model->isEditingField(EditorElements::additionalFields, *field);
        QPointer<QorEditorModel> model = _model;
        auto onTap = [model, choice] {
            if (model)
                model->toggleOptionalField(choice);
        };
        if (i < buttons.size()) {
            buttons[i]->setLabel(choice.displayValue());
            buttons[i]->setSelected(selected);
            buttons[i]->setOnTap(onTap);
        } else {
            buttons.append(new QorSelectorButton(
                choice.displayValue(), onTap, selected, buttonContentHeight, buttonElevation));
        }
    }
    if (countChanged)
        _grid->setButtons(buttons);
}

bool AdditionalFieldSelector::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && !_model && parentWidget())
        refresh();
    return QWidget::event(event);
}

} // namespace qor_editors
