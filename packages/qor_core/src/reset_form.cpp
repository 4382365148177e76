#include <qor_core/reset_form.h>

#include <qor_core/error_message_view.h>

#include "page_support_p.h"

#include <qor_core_support/detach.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_themes/app_theme.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

ResetForm::ResetForm(QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = scrollingColumn(this);
    _error = new ErrorMessageView();
    column->addWidget(_error);
    _email = new TextFieldWidget({}, this);
    auto check = std::make_unique<QLabel>();
    _check = check.get();
    _check->setFixedSize(24, 24);
    _email->setTrailing(std::move(check));
    column->addWidget(_email);
    column->addStretch(1);
    refresh();
}

ResetForm::~ResetForm() = default;

void ResetForm::refresh()
{
    LogInModel *model = watchModel(this, &ResetForm::refresh);
    const AppTheme &theme = currentTheme(this);
    _error->setError(
        model ? model->error() : QString(), model ? model->errorDescription() : QString());
    TextFieldInputs email = emailInputs(tr_(this, u"core.forgot_password_email"_s),
        tr_(this, u"core.forgot_password_field_email"_s), model);
    email.onSubmitted = [this](const QString &) {
        if (auto *m = modelOf(this))
            detach(m->reset());
    };
    _email->setInputs(email);
    _checkColor = model && model->validEmail() ? theme.primaryColor : theme.disabledColor;
    paintCheck(_check, _checkColor);
}
