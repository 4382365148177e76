#include <qor_editors/template_selector.h>

#include "summary_support_p.h"

#include "qor_editors_log_p.h"

#include <qor_core/custom_error.h>
#include <qor_editors/notifier.h>
#include <qor_elements/custom_expansion_controller.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

namespace qor_editors {

using namespace summary_detail;

TemplateSelector::TemplateSelector(QWidget *parent)
    : QWidget(parent)
{
    Scope::onPlaced(this, [this] {
        if (!_attached)
            attach();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No host offers templates, so this element cannot be built: the view tree's error view
    // stands in its place.
    layout->addWidget(new CustomError(this));
    attach();
}

TemplateSelector::~TemplateSelector() = default;

void TemplateSelector::attach()
{
    _model = Scope::find<QorEditorModel>(this);
    if (!_model)
        return;
    _attached = true;
    // The pane's open state belongs to the model and outlives this view.
    _paneController = _model->getPaneController(EditorElements::templates);
    qCWarning(lcEditors) << "the template element has no templates model to list";
}

} // namespace qor_editors
