#include <qor_core/user_element.h>

#include <qor_core/authentication_form.h>
#include <qor_core/log_in_model.h>
#include <qor_core/login_form.h>
#include <qor_core/reset_form.h>
#include <qor_core/server_form.h>

#include "page_support_p.h"

#include <view_framework/animated_height_box.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

namespace qor_core {

UserElement::UserElement(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _box = new AnimatedHeightBox(formFadeMs, this);
    column->addWidget(_box);
    _holder = new QWidget();
    auto *holderColumn = new QVBoxLayout(_holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    _box->setChild(_holder);
    refresh();
}

UserElement::~UserElement() = default;

QWidget *UserElement::form() const
{
    return _form;
}

int UserElement::heightFor(FormContents form)
{
    switch (form) {
    case FormContents::login:
        return 250;
    case FormContents::reset:
        return 200;
    case FormContents::server:
        return 300;
    case FormContents::authentication:
        return 480;
    }
    return 250;
}

void UserElement::refresh()
{
    const LogInModel *model = Scope::watch<LogInModel>(this, &UserElement::refresh);
    if (!model)
        return;
    const FormContents content = model->formContent();
    if (_shown == content)
        return;
    const bool first = !_shown.has_value();
    _shown = content;
    // The change may come from a control of the old form, still inside its handler: the old
    // form goes on the next turn of the event loop.
    if (QWidget *old = _form) {
        old->hide();
        _holder->layout()->removeWidget(old);
        old->deleteLater();
    }
    QWidget *form = nullptr;
    // Built below the box so the form finds the model while it is being made.
    switch (content) {
    case FormContents::login:
        form = new LoginForm(_holder);
        break;
    case FormContents::reset:
        form = new ResetForm(_holder);
        break;
    case FormContents::server:
        form = new ServerForm(_holder);
        break;
    case FormContents::authentication:
        form = new AuthenticationForm(_holder);
        break;
    }
    _form = form;
    _holder->layout()->addWidget(form);
    form->show();
    _box->setTargetHeight(heightFor(content), !first && isVisible());
}

} // namespace qor_core
