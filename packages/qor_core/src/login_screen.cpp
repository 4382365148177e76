#include <qor_core/login_screen.h>

#include "translation_p.h"

#include <qor_core/adaptive_containers.h>
#include <qor_core/app_logo.h>
#include <qor_core/error_message_view.h>
#include <qor_core/log_in_model.h>
#include <qor_core/qor_core_model.h>

#include <qor_auth_client/authentication.h>
#include <qor_buttons/action_button.h>
#include <qor_buttons/selector_button.h>
#include <qor_buttons/selector_button_grid.h>
#include <qor_core_support/detach.h>
#include <qor_core_support/enum_names.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_language/localized_language_model.h>
#include <qor_language/qor_language.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/animated_height_box.h>
#include <view_framework/cross_fade_switcher.h>
#include <view_framework/navigator.h>
#include <view_framework/progress_ring.h>
#include <view_framework/scope.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace {

constexpr int formFadeMs = 500;
constexpr int dotFadeMs = 300;

QString tr_(const QWidget *widget, const QString &key, bool capitalize = false)
{
    return core_detail::translated(widget, key, capitalize);
}

LogInModel *modelOf(QWidget *widget)
{
    return Scope::find<LogInModel>(widget);
}

// The page's model, and a notice to `refresh` whenever it changes.
template<typename W>
LogInModel *watchModel(W *widget, void (W::*refresh)())
{
    Scope::watch<LocalizedLanguageModel>(widget, refresh);
    return Scope::watch<LogInModel>(widget, refresh);
}

// A form that grows past its box scrolls instead of being cut.
QVBoxLayout *scrollingColumn(QWidget *form)
{
    auto *outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(form);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The form stands on its card: the scroll area must not paint a surface of its own.
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(
        u"QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"_s);
    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    return column;
}

void paintCheck(QLabel *label, const QColor &color)
{
    label->setPixmap(materialIcon(u"check", color, 24).pixmap(24, 24));
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
}

void connectFocus(FocusHandle *handle, TextFieldWidget *field)
{
    QObject::connect(handle, &FocusHandle::focusRequested, field,
        [field] { field->lineEdit()->setFocus(Qt::OtherFocusReason); });
}

TextFieldInputs emailInputs(const QString &label, const QString &hint, LogInModel *model)
{
    TextFieldInputs inputs;
    inputs.label = label;
    inputs.valueText = hint;
    inputs.controller = model ? model->emailController() : nullptr;
    inputs.autofillHints = {u"email"_s, u"username"_s};
    return inputs;
}

QToolButton *keyButton(QWidget *parent)
{
    auto *key = new QToolButton(parent);
    key->setAutoRaise(true);
    // Reached by Tab but never taken by a click: the typed digits go to the form either way.
    key->setFocusPolicy(Qt::TabFocus);
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    key->setIconSize(QSize(28, 28));
    return key;
}

} // namespace

// ---------------------------------------------------------------------------------------------

LoginForm::LoginForm(QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = scrollingColumn(this);
    LogInModel *model = modelOf(this);
    _error = new ErrorMessageView();
    column->addWidget(_error);

    _email = new TextFieldWidget({}, this);
    auto check = std::make_unique<QLabel>();
    _check = check.get();
    _check->setFixedSize(24, 24);
    _email->setTrailing(std::move(check));
    column->addWidget(_email);

    _password = new TextFieldWidget({}, this);
    auto visibility = std::make_unique<QToolButton>();
    _visibility = visibility.get();
    _visibility->setAutoRaise(true);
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
    _error->setError(
        model ? model->error() : QString(), model ? model->errorDescription() : QString());

    TextFieldInputs email = emailInputs(
        tr_(this, u"core.login_email"_s), tr_(this, u"core.login_field_email"_s), model);
    email.onSubmitted = [this](const QString &) { _password->lineEdit()->setFocus(); };
    _email->setInputs(email);
    _checkColor = model && model->validEmail() ? theme.primaryColor : theme.disabledColor;
    paintCheck(_check, _checkColor);

    TextFieldInputs password;
    password.label = tr_(this, u"core.login_password"_s);
    password.valueText = tr_(this, u"core.login_field_password"_s);
    password.controller = model ? model->passwordController() : nullptr;
    password.autofillHints = {u"password"_s};
    password.obscure = !(model && model->passwordIsVisible());
    password.onSubmitted = [this](const QString &) {
        if (auto *m = modelOf(this))
            detach(m->login());
    };
    _password->setInputs(password);
    _visibility->setIcon(
        materialIcon(password.obscure ? u"visibility_off" : u"visibility", theme.primaryColor, 24));
}

// ---------------------------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------------------------

ServerForm::ServerForm(QWidget *parent)
    : QWidget(parent)
{
    QVBoxLayout *column = scrollingColumn(this);
    _error = new ErrorMessageView();
    column->addWidget(_error);
    for (const QorServers server : enumValues<QorServers>()) {
        _buttons.append(new QorSelectorButton(
            QString(),
            [this, server] {
                if (auto *m = modelOf(this))
                    detach(m->setServer(server));
            },
            false, 30, 2));
    }
    _grid = new QorSelectorButtonGrid(_buttons, 300, this);
    column->addWidget(_grid);
    _proxySwitcher = new CrossFadeSwitcher(formFadeMs, this);
    column->addWidget(_proxySwitcher);
    column->addStretch(1);
    refresh();
}

ServerForm::~ServerForm() = default;

TextFieldWidget *ServerForm::proxyField() const
{
    return _proxy;
}

void ServerForm::refresh()
{
    LogInModel *model = watchModel(this, &ServerForm::refresh);
    _error->setError(
        model ? model->error() : QString(), model ? model->errorDescription() : QString());
    _error->setVisible(_error->showsError());
    const auto servers = enumValues<QorServers>();
    for (std::size_t i = 0; i < servers.size(); ++i) {
        QorSelectorButton *button = _buttons.at(qsizetype(i));
        button->setLabel(tr_(this, u"core.environment_"_s + enumName(servers[i]), true));
        button->setSelected(model && model->server() == servers[i]);
    }

    const bool showsProxy = model && model->hasProxyOption();
    if (_showsProxy != showsProxy) {
        _showsProxy = showsProxy;
        if (showsProxy) {
            auto proxy = std::make_unique<TextFieldWidget>();
            _proxy = proxy.get();
            connectFocus(model->proxyFocus(), _proxy);
            _proxySwitcher->switchTo(std::move(proxy));
        } else {
            _proxy = nullptr;
            _proxySwitcher->switchTo(std::make_unique<QWidget>());
        }
    }
    if (_proxy) {
        TextFieldInputs proxy;
        proxy.label = tr_(this, u"core.login_proxy"_s);
        proxy.valueText = tr_(this, u"core.login_field_proxy"_s);
        proxy.controller = model ? model->proxyController() : nullptr;
        proxy.autofillHints = {u"url"_s};
        proxy.onSubmitted = [this](const QString &) {
            if (auto *m = modelOf(this))
                m->toggleLogin();
        };
        _proxy->setInputs(proxy);
    }
}

// ---------------------------------------------------------------------------------------------

PinCodeDigit::PinCodeDigit(int position, QWidget *parent)
    : QWidget(parent)
    , _position(position)
{
    setFixedSize(15, 15);
    _fade = new QVariantAnimation(this);
    _fade->setDuration(dotFadeMs);
    connect(_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _fill = value.value<QColor>();
        update();
    });
    _fill = currentTheme(this).disabledColor;
    refresh();
}

PinCodeDigit::~PinCodeDigit() = default;

void PinCodeDigit::refresh()
{
    if (!_hasLookedUp && parentWidget()) {
        // The dot keeps the model it first found: it lives inside that model's page.
        _hasLookedUp = true;
        _model = Scope::watch<LogInModel>(this, &PinCodeDigit::refresh);
    }
    const bool filled = _model && _position < _model->level();
    if (filled == _isFilled)
        return;
    _isFilled = filled;
    const AppTheme &theme = currentTheme(this);
    const QColor target = filled ? theme.primaryColor : theme.disabledColor;
    _fade->stop();
    if (!isVisible()) {
        _fill = target;
        update();
        return;
    }
    _fade->setStartValue(_fill);
    _fade->setEndValue(target);
    _fade->start();
}

void PinCodeDigit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_fill);
    painter.drawEllipse(rect());
}

// ---------------------------------------------------------------------------------------------

AuthenticationForm::AuthenticationForm(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(8);
    const AppTheme &theme = currentTheme(this);

    _header = new QLabel(this);
    _header->setAlignment(Qt::AlignCenter);
    _header->setWordWrap(true);
    _header->setFont(theme.textTheme.displayLarge.font);
    setTextColor(_header, theme.textTheme.displayLarge.color);
    column->addWidget(_header);

    _error = new ErrorMessageView();
    column->addWidget(_error, 1);

    auto *dots = new QHBoxLayout();
    dots->setSpacing(16);
    dots->addStretch(1);
    for (int i = 0; i < 4; ++i) {
        _digits[std::size_t(i)] = new PinCodeDigit(i, this);
        dots->addWidget(_digits[std::size_t(i)]);
    }
    dots->addStretch(1);
    column->addLayout(dots);

    _description = new QLabel(this);
    _description->setAlignment(Qt::AlignCenter);
    _description->setWordWrap(true);
    column->addWidget(_description);

    // Telephone order; the extra key sits left of the zero, the backspace right of it.
    auto *keypad = new QGridLayout();
    keypad->setSpacing(4);
    QFont digitFont = theme.textTheme.headlineLarge.font;
    for (int digit = 0; digit < 10; ++digit) {
        QToolButton *key = keyButton(this);
        key->setText(QString::number(digit));
        key->setFont(digitFont);
        connect(key, &QToolButton::clicked, this, [this, digit] {
            if (auto *m = modelOf(this))
                m->addToPinCode(QString::number(digit));
        });
        _digitKeys[std::size_t(digit)] = key;
        if (digit == 0)
            keypad->addWidget(key, 3, 1);
        else
            keypad->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
    }
    _extra = keyButton(this);
    connect(_extra, &QToolButton::clicked, this, &AuthenticationForm::pressExtraKey);
    keypad->addWidget(_extra, 3, 0);
    _backspace = keyButton(this);
    connect(_backspace, &QToolButton::clicked, this, [this] {
        if (auto *m = modelOf(this))
            m->removeFromPinCode(1);
    });
    keypad->addWidget(_backspace, 3, 2);
    column->addLayout(keypad, 2);
    // Tab walks the keys in the order they are read, not the order they were made.
    QList<QWidget *> order;
    for (int digit = 1; digit < 10; ++digit)
        order.append(_digitKeys[std::size_t(digit)]);
    order << _extra << _digitKeys[0] << _backspace;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The form itself takes the typing, so a desktop user types the PIN without aiming at a key.
    setFocusPolicy(Qt::StrongFocus);
    refresh();
}

AuthenticationForm::~AuthenticationForm() = default;

bool AuthenticationForm::event(QEvent *event)
{
    // Backspace is also the window's back shortcut; on the PIN form it takes a digit off
    // instead of leaving the page.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void AuthenticationForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != this && !isAncestorOf(focus)))
        setFocus(Qt::OtherFocusReason);
}

void AuthenticationForm::keyPressEvent(QKeyEvent *event)
{
    LogInModel *model = modelOf(this);
    const int key = event->key();
    if (model && key >= Qt::Key_0 && key <= Qt::Key_9
        && !(event->modifiers() & ~Qt::KeypadModifier)) {
        model->addToPinCode(QString::number(key - Qt::Key_0));
        return;
    }
    if (model && key == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
        model->removeFromPinCode(1);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A tool button takes only Space; Enter presses the focused key as well.
        auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (focused && isAncestorOf(focused)) {
            focused->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void AuthenticationForm::pressExtraKey()
{
    LogInModel *model = modelOf(this);
    if (!model)
        return;
    if (_extraKind == ExtraKey::fingerprint)
        detach(model->authenticateWithBiometrics());
    else
        model->removeFromPinCode(model->level());
}

void AuthenticationForm::refresh()
{
    LogInModel *model = watchModel(this, &AuthenticationForm::refresh);
    const AppTheme &theme = currentTheme(this);
    const bool checking = model && model->isAuthenticating();
    const bool hasDigits = model && model->level() > 0;

    _header->setText(model ? model->authenticationHeaderMessage() : QString());
    _error->setError(
        model ? model->error() : QString(), model ? model->errorDescription() : QString());
    _description->setText(model ? model->pinCodeDescriptionMessage() : QString());
    for (PinCodeDigit *digit : _digits)
        digit->refresh();

    _digitColor = checking ? theme.disabledColor : theme.primaryColor;
    for (QToolButton *key : _digitKeys)
        setTextColor(key, _digitColor);

    const QColor eraseColor = !checking && hasDigits ? theme.primaryColor : theme.disabledColor;
    _backspaceColor = eraseColor;
    _backspace->setIcon(materialIcon(u"backspace", _backspaceColor, 28));

    _extraKind = model && model->canUseBiometrics() ? ExtraKey::fingerprint : ExtraKey::undo;
    if (_extraKind == ExtraKey::fingerprint) {
        _extraColor = checking ? theme.disabledColor : theme.primaryColor;
        _extra->setIcon(materialIcon(u"fingerprint", _extraColor, 28));
    } else {
        _extraColor = eraseColor;
        _extra->setIcon(materialIcon(u"undo", _extraColor, 28));
    }
}

// ---------------------------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------------------------

namespace {

// The buttons of one form; refreshed in place while that form stays.
class ButtonColumn final : public QWidget
{
public:
    ButtonColumn(FormContents form, QWidget *parent)
        : QWidget(parent)
        , _formContent(form)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 8, 0, 8);
        column->setSpacing(12);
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

    void refresh(LogInModel *model)
    {
        const AppTheme &theme = currentTheme(this);
        const QColor primary = theme.colorScheme.primary;
        if (main) {
            const bool holds = model
                && (_formContent == FormContents::login ? model->canLogIn() : model->validEmail());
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
            if (!label.isEmpty())
                label[0] = label[0].toUpper();
            break;
        }
        secondary->setLabel(label);
        secondary->setBackgroundColor(theme.colorScheme.background);
        secondary->setBorderColor(theme.colorScheme.background);
        secondary->setForegroundColor(primary);
    }

    QorActionButton *main = nullptr;
    QorActionButton *secondary = nullptr;
    ProgressRing *busyRing = nullptr;

private:
    void pressMain()
    {
        LogInModel *model = modelOf(this);
        if (!model)
            return;
        if (_formContent == FormContents::login)
            detach(model->login());
        else
            detach(model->reset());
    }
    void pressSecondary()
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

    FormContents _formContent;
};

} // namespace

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

// ---------------------------------------------------------------------------------------------

LoginScreen::LoginScreen(QWidget *parent)
    : QWidget(parent)
{
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    if (QInputMethod *input = QGuiApplication::inputMethod()) {
        connect(input, &QInputMethod::keyboardRectangleChanged, this, [this, input] {
            setKeyboardHeight(input->isVisible() ? int(input->keyboardRectangle().height()) : 0);
        });
    }
    ensureModel();
}

LoginScreen::~LoginScreen()
{
    // The views go before the model they watch and whose controllers they are bound to.
    delete _content;
}

LoginLayout LoginScreen::layoutFor(int windowHeight, int keyboardHeight)
{
    LoginLayout layout;
    layout.showsButtons = keyboardHeight == 0;
    if (windowHeight >= 900) {
        layout.topGap = 100;
        layout.logoSize = 40;
    } else if (windowHeight >= 600) {
        layout.topGap = 80;
        layout.logoSize = 35;
    } else {
        layout.topGap = 0;
        layout.logoSize = keyboardHeight != 0 ? 12 : 30;
    }
    return layout;
}

LogInModel *LoginScreen::model() const
{
    return _model;
}

void LoginScreen::setKeyboardHeight(int height)
{
    if (height == _keyboardHeight)
        return;
    _keyboardHeight = height;
    applyLayout();
}

bool LoginScreen::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        ensureModel();
    return QWidget::event(event);
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

void LoginScreen::ensureModel()
{
    // The model reads the session as soon as it is made, so it waits for one above the page.
    if (_model || !Scope::find<AuthModel>(this))
        return;
    // Both lookups only look, anew at each use.
    auto model = std::make_unique<LogInModel>([this] { return Scope::find<AuthModel>(this); },
        [this]() -> LanguageModel * {
            if (auto *language = Scope::find<LanguageModel>(this))
                return language;
            return Scope::find<LocalizedLanguageModel>(this);
        },
        [this] {
            if (auto *core = Scope::find<QorCoreModel>(this))
                detach(core->loadApp());
            for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
                if (auto *navigator = qobject_cast<Navigator *>(w)) {
                    navigator->pushNamedAndRemoveAll(u"/"_s);
                    break;
                }
            }
        });
    _model = Scope::of(this)->own(std::move(model));
    // A start that failed lands here: the form says why, unless it has a reason of its own.
    if (const auto *core = Scope::find<QorCoreModel>(this);
        core && !core->startUpError().isEmpty() && _model->errorHeaderKey().isEmpty())
        _model->showError(core->startUpError());
    build();
}

void LoginScreen::build()
{
    _content = new QWidget(this);
    _column->addWidget(_content);
    _contentColumn = new QVBoxLayout(_content);
    _contentColumn->setContentsMargins(0, 0, 0, 0);
    _contentColumn->setSpacing(0);
    _topGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _contentColumn->addItem(_topGap);

    _layout = layoutFor(window()->height(), _keyboardHeight);
    _logo = new AppLogo(_layout.logoSize);
    _contentColumn->addWidget(new AdaptiveRow(_logo, _content), 3);
    _userElement = new UserElement();
    _userElement->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *form = new AdaptiveForm(_userElement, _content);
    _contentColumn->addWidget(form);
    _bottomSpace = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    _contentColumn->addItem(_bottomSpace);
    _contentColumn->setStretch(_contentColumn->count() - 1, 1);
    _buttons = new Buttons(_content);
    _contentColumn->addWidget(_buttons);
    _userElement->refresh();
    _buttons->refresh();
    _logo->refresh();
    applyLayout();
}

void LoginScreen::applyLayout()
{
    _layout = layoutFor(window()->height(), _keyboardHeight);
    if (!_content)
        return;
    _topGap->changeSize(0, _layout.topGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _bottomSpace->changeSize(0, 0, QSizePolicy::Minimum,
        _layout.showsButtons ? QSizePolicy::Expanding : QSizePolicy::Ignored);
    _buttons->setVisible(_layout.showsButtons);
    if (_logo->logoSize() != _layout.logoSize)
        _logo->setLogoSize(_layout.logoSize);
    _contentColumn->invalidate();
}

void LoginScreen::refresh()
{
    if (_userElement) {
        _userElement->refresh();
        _buttons->refresh();
        _logo->refresh();
    }
    applyLayout();
}
