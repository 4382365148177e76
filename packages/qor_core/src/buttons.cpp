#include <qor_core/buttons.h>

#include <qor_core/adaptive_containers.h>
#include <qor_core/log_in_model.h>

#include "button_column_p.h"
#include "page_support_p.h"

#include <qor_inputs/text_editing_controller.h>
#include <view_framework/cross_fade_switcher.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

namespace qor_core {

Buttons::Buttons(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _switcher = new CrossFadeSwitcher(formFadeMs);
    // The buttons take the row's whole share.
    _switcher->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->addWidget(new AdaptiveRow(_switcher, this));
    refresh();
}

Buttons::~Buttons() = default;

QorActionButton *Buttons::mainButton() const
{
    auto *column = dynamic_cast<ButtonColumn *>(_switcher->current());
    return column ? column->main : nullptr;
}

QorActionButton *Buttons::secondaryButton() const
{
    auto *column = dynamic_cast<ButtonColumn *>(_switcher->current());
    return column ? column->secondary : nullptr;
}

void Buttons::refresh()
{
    LogInModel *model = watchModel(this, &Buttons::refresh);
    if (!model)
        return;
    // Whether the sign-in looks ready changes with every typed character, which the model
    // does not announce.
    for (TextEditingController *input : {model->emailController(), model->passwordController()})
        connect(input, &TextEditingController::textChanged, this, &Buttons::refresh,
            Qt::UniqueConnection);
    if (_shown != model->formContent()) {
        _shown = model->formContent();
        // Parented below the switcher at once, so the new buttons find the page's model.
        auto column = std::make_unique<ButtonColumn>(*_shown, _switcher);
        column->refresh(model);
        _switcher->switchTo(std::move(column));
        return;
    }
    if (auto *column = dynamic_cast<ButtonColumn *>(_switcher->current()))
        column->refresh(model);
}

} // namespace qor_core
