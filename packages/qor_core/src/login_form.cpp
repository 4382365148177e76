/*
 * Shows the e-mail and password fields below an error area and keeps them in step with the page's
 * LogInModel. The widgets are built once; refresh() hands itself to watchModel() and fills them
 * again from the model's state, coping with a missing model. Input flows back through callbacks
 * that toggle the password's visibility or start login().
 */
#include <qor_core/login_form.h>

#include <qor_core/error_message_view.h>

#include "page_support_p.h"

#include <qor_core_support/detach.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;
using namespace core_detail;

LoginForm::LoginForm(QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = scrollingColumn(this);
    LogInModel *model = modelOf(this);
    _error = new ErrorMessageView();
    column->addWidget(_error);

    std::tie(_email, _check) = addCheckedEmailField(this, column);

    _password = new TextFieldWidget({}, this);
    auto visibility = std::make_unique<QToolButton>();
    // Kept as a plain pointer because setTrailing() takes the button over, while refresh() still
    // has to change its icon.
    _visibility = visibility.get();
    _visibility->setAutoRaise(true);
    // A click must not take the keyboard focus out of the password field.
    _visibility->setFocusPolicy(Qt::NoFocus);
    connect(_visibility, &QToolButton::clicked, this, [this] {
        if (auto *m = modelOf(this))
            m->togglePasswordVisibility();
    });
    _password->setTrailing(std::move(visibility));
    column->addWidget(_password);
    column->addStretch(1);

    if (model) {
        connectFocus(model->emailFocus(), _email);
        connectFocus(model->passwordFocus(), _password);
    }
    refresh();
}

LoginForm::~LoginForm() = default;

void LoginForm::refresh()
{
    LogInModel *model = watchModel(this, &LoginForm::refresh);
    const AppTheme &theme = currentTheme(this);
    showModelError(_error, model);

    TextFieldInputs email = emailInputs(
        tr_(this, u"core.login_email"_s), tr_(this, u"core.login_field_email"_s), model);
    // Submitting the e-mail leads on to the password; the sign-in itself starts from there.
    email.onSubmitted = [this](const QString &) { _password->lineEdit()->setFocus(); };
    _email->setInputs(email);
    _checkColor = paintEmailCheck(_check, model, theme);

    TextFieldInputs password;
    password.label = tr_(this, u"core.login_password"_s);
    password.valueText = tr_(this, u"core.login_field_password"_s);
    password.controller = model ? model->passwordController() : nullptr;
    password.autofillHints = {u"password"_s};
    // Without a model the password stays hidden, and the icon below follows the same value.
    password.obscure = !(model && model->passwordIsVisible());
    password.onSubmitted = [this](const QString &) {
        if (auto *m = modelOf(this))
            detach(m->login());
    };
    _password->setInputs(password);
    _visibility->setIcon(
        materialIcon(password.obscure ? u"visibility_off" : u"visibility", theme.primaryColor, 24));
}
