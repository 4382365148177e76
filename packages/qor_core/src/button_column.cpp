/*
 * Builds the one or two buttons that belong to a form and turns presses into calls on the log-in
 * model. The form is fixed at construction and decides which buttons exist, what they say and what
 * they do. The constructor leaves the labels empty, so refresh() has to run before the column is
 * shown and again whenever the model changes. Presses look the model up themselves and do not rely
 * on the one last given to refresh().
 */
#include "button_column_p.h"

#include <qor_core/log_in_model.h>

#include "page_support_p.h"

#include <qor_buttons/action_button.h>
#include <qor_core_support/detach.h>
#include <qor_themes/app_theme.h>
#include <view_framework/progress_ring.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

namespace qor_core {

ButtonColumn::ButtonColumn(FormContents form, QWidget *parent)
    : QWidget(parent)
    , _formContent(form)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(12);
    // The server and authentication forms have a secondary button alone; main stays null there,
    // and code that uses it must check.
    if (form == FormContents::login || form == FormContents::reset) {
        main = new QorActionButton(
            QString(), [this] { pressMain(); }, this);
        main->setButtonHeight(60);
        // Its label is a translation, so whoever drives the page finds it by this name.
        if (form == FormContents::login) {
            main->setObjectName(u"logInButton"_s);
            // A sign-in may wait for the whole time limit: the button shows it runs, in
            // place of its label, and takes no second press meanwhile.
            auto *inside = new QHBoxLayout(main);
            inside->setContentsMargins(0, 0, 0, 0);
            busyRing = new ProgressRing(main);
            busyRing->setObjectName(u"logInBusyRing"_s);
            busyRing->setFixedSize(32, 32);
            busyRing->setStrokeWidth(3);
            busyRing->hide();
            inside->addWidget(busyRing, 0, Qt::AlignCenter);
        }
        column->addWidget(main);
    }
    secondary = new QorActionButton(
        QString(), [this] { pressSecondary(); }, this);
    secondary->setButtonHeight(50);
    column->addWidget(secondary);
}

void ButtonColumn::refresh(LogInModel *model)
{
    const AppTheme &theme = currentTheme(this);
    const QColor primary = theme.colorScheme.primary;
    if (main) {
        // A form that is not ready only looks disabled: the fill turns grey-toned through the
        // theme's disabled colour, yet the button still takes the press and passes it to the
        // model.
        const bool holds = model
            && (_formContent == FormContents::login ? model->canLogIn() : model->validEmail());
        // The ring exists on the login form alone, so the reset button neither goes blank nor gets
        // disabled while the model is authenticating.
        const bool busy = busyRing && model && model->isAuthenticating();
        main->setLabel(busy
                ? QString()
                : tr_(this,
                    _formContent == FormContents::login ? u"core.login_btn_log_in"_s
                                                        : u"core.button_password_reset"_s,
                    true));
        main->setEnabled(!busy);
        if (busyRing) {
            busyRing->setColor(theme.colorScheme.onPrimary);
            busyRing->setVisible(busy);
        }
        const QColor fill = holds ? primary : theme.disabledColor;
        main->setBackgroundColor(fill);
        main->setBorderColor(fill);
        main->setForegroundColor(theme.colorScheme.onPrimary);
    }
    QString label;
    switch (_formContent) {
    case FormContents::login:
        label = tr_(this, u"core.login_forgot_password"_s, true);
        break;
    case FormContents::reset:
    case FormContents::server:
        label = tr_(this, u"core.button_login_screen"_s, true);
        break;
    case FormContents::authentication:
        label = model ? model->cancelAuthenticationMessage() : QString();
        // The message may be empty, also for want of a model, and an empty string has no first
        // character to raise.
        if (!label.isEmpty())
            label[0] = label[0].toUpper();
        break;
    }
    secondary->setLabel(label);
    secondary->setBackgroundColor(theme.colorScheme.background);
    // Border and fill both take the background colour, so the secondary button reads as plain text
    // in the primary colour.
    secondary->setBorderColor(theme.colorScheme.background);
    secondary->setForegroundColor(primary);
}

// The main button exists on two forms only, so anything but login means reset here. Both calls
// return tasks; they are detached because a click handler cannot wait for them.
void ButtonColumn::pressMain()
{
    LogInModel *model = modelOf(this);
    if (!model)
        return;
    if (_formContent == FormContents::login)
        detach(model->login());
    else
        detach(model->reset());
}

// Mirrors the labels chosen in refresh(): a new form needs its case in both switches, or its
// button would show one thing and do another.
void ButtonColumn::pressSecondary()
{
    LogInModel *model = modelOf(this);
    if (!model)
        return;
    switch (_formContent) {
    case FormContents::login:
        model->toggleForgotPassword();
        break;
    case FormContents::reset:
    case FormContents::server:
        model->toggleLogin();
        break;
    case FormContents::authentication:
        detach(model->cancelAuthentication());
        break;
    }
}

} // namespace qor_core
