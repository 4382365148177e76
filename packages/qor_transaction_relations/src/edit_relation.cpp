/*
 * Shows the company and location chooser for one party and, for the alternative party, a details
 * form that folds out below it. The state lives in the RelationsModel found through the scope:
 * refresh() watches it and updates the chooser, while followDetails() makes or removes the form as
 * the expansion controller opens and closes. The children are made in the constructor alone, so a
 * view built where no model is in scope stays empty.
 */
#include <qor_transaction_relations/edit_relation.h>

#include "relation_view_support_p.h"

#include <qor_transaction_relations/company_location.h>
#include <qor_transaction_relations/create_relation.h>
#include <qor_transaction_relations/relations_model.h>

#include <qor_editors/notifier.h>
#include <qor_elements/custom_expansion_controller.h>
#include <qor_elements/custom_expansion_field.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_transaction_relations {

EditRelation::EditRelation(bool isAlternative, const QString &titleKey, QWidget *parent)
    : QWidget(parent)
    , _isAlternative(isAlternative)
    , _titleKey(titleKey)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model)
        return;
    _companyLocation = new CompanyLocation(isAlternative, titleKey, 300, this);
    layout->addWidget(_companyLocation);
    if (isAlternative) {
        _detailsTitle = new QLabel(this);
        _detailsTitle->setCursor(Qt::PointingHandCursor);
        _detailsBody = new QWidget(this);
        auto *bodyLayout = new QVBoxLayout(_detailsBody);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        CustomExpansionController *controller = model->getEditorExpansionController(true);
        // Starts at the rule's present answer, so the refresh() below does not take it for a
        // change.
        _appliedEditorState = model->shouldExpandEditor(true) ? 1 : 0;
        _details = new CustomExpansionField(controller, _detailsTitle, nullptr, nullptr,
            _detailsBody, 300, 230, true, false, false, this);
        layout->addWidget(_details);
        connect(controller, &ChangeNotifier::changed, this, &EditRelation::followDetails);
    }
    // Sets up the watch on the model and, if the controller is already open, makes the form at
    // once.
    refresh();
}

EditRelation::~EditRelation() = default;

void EditRelation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void EditRelation::refresh()
{
    RelationsModel *model = Scope::watch<RelationsModel>(this, &EditRelation::refresh);
    if (!model || !_companyLocation)
        return;
    _companyLocation->refresh();
    if (!_details)
        return;
    // The model decides the form's state only when its rule changes: a form the user opened
    // stays open while each keystroke in it notifies the model.
    const int wanted = model->shouldExpandEditor(true) ? 1 : 0;
    // When the answer goes from 0 to 1 the model is asked for the controller once; the next
    // notifications compare 1 with 1 and leave the user's fold alone.
    if (wanted != _appliedEditorState) {
        _appliedEditorState = wanted;
        (void)model->getEditorExpansionController(true);
    }
    followDetails();
}

void EditRelation::followDetails()
{
    RelationsModel *model = Scope::find<RelationsModel>(this);
    if (!model || !_details)
        return;
    // Read straight from the controller, because getEditorExpansionController() is the call
    // through which the model applies its own rule.
    const bool open = model->alternativeEditorController->isExpanded();
    const AppTheme &theme = currentTheme(this);
    applyStyle(_detailsTitle, theme.textTheme.titleSmall.withColor(theme.primaryColor));
    _detailsTitle->setText(
        translated(this, open ? u"relations.collapse_details"_s : u"relations.expand_details"_s));
    // Each opening makes a new form over the texts the model holds then.
    if (open && !_form) {
        _form = new CreateRelation(true, _detailsBody);
        _detailsBody->layout()->addWidget(_form);
    } else if (!open && _form) {
        // Deferred, since the change that closes the form may come from a call still running
        // inside it. `_form` is nulled now so the next opening makes a new one.
        _form->deleteLater();
        _form = nullptr;
    }
    _details->refresh();
}

} // namespace qor_transaction_relations
