/*
 * Builds the password-reset form: an error view above one email field with its check widget. The
 * constructor creates the widgets once, and refresh() then fills them from the LogInModel it
 * watches, so it runs again when that model reports a change.
 */
#include <qor_core/reset_form.h>

#include <qor_core/error_message_view.h>

#include "page_support_p.h"

#include <qor_core_support/detach.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_themes/app_theme.h>

#include <QLabel>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;
using namespace core_detail;

ResetForm::ResetForm(QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = scrollingColumn(this);
    _error = new ErrorMessageView();
    column->addWidget(_error);
    std::tie(_email, _check) = addCheckedEmailField(this, column);
    column->addStretch(1);
    refresh();
}

ResetForm::~ResetForm() = default;

void ResetForm::refresh()
{
    LogInModel *model = watchModel(this, &ResetForm::refresh);
    const AppTheme &theme = currentTheme(this);
    showModelError(_error, model);
    TextFieldInputs email = emailInputs(tr_(this, u"core.forgot_password_email"_s),
        tr_(this, u"core.forgot_password_field_email"_s), model);
    // Looks the model up again on submit, so the stored handler keeps no pointer to the model seen
    // by this refresh.
    email.onSubmitted = [this](const QString &) {
        if (auto *m = modelOf(this))
            detach(m->reset());
    };
    _email->setInputs(email);
    _checkColor = paintEmailCheck(_check, model, theme);
}
