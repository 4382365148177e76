/*
 * Lets the user enter a PIN by on-screen keypad or keyboard and shows its progress in four digit
 * views. Both ways of typing end in the same calls on the log-in model, which holds the digits;
 * the form keeps only the colours and the kind of its extra key. The model's changes come back
 * through refresh(), which rewrites texts, digits, icons and colours. The model is looked up anew
 * for each press, so the form also stands without one and then ignores the digits.
 */
#include <qor_core/authentication_form.h>

#include <qor_core/error_message_view.h>
#include <qor_core/pin_code_digit.h>

#include "page_support_p.h"

#include <qor_core_support/detach.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace core_detail;

namespace {

// Labels draw their text with WindowText and buttons with ButtonText; setting both lets one helper
// serve the header and the keys.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    widget->setPalette(p);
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
    // Spare height is shared one to two between the error view and the keypad, which is added with
    // a stretch of 2.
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
    // setTabOrder() links two widgets at a time, so the chain is built pair by pair from the
    // front.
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

// Takes the focus so that typing works at once, unless it already rests on the form or one of its
// children; a key reached by Tab keeps it.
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
    // Digits from the numeric pad carry KeypadModifier, which is masked out; with Ctrl, Alt or
    // Shift held the press is not a PIN digit and goes on to the base class.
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
        // Only a button inside this form is pressed; with the focus elsewhere Enter is passed on,
        // so a parent can still use it.
        if (focused && isAncestorOf(focused)) {
            focused->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// Acts on the kind recorded by the last refresh(), so the key does what its icon shows. As undo it
// removes as many digits as have been entered: at level 3 it takes off three.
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

// Without a model the texts are empty, the extra key is an undo key and both erasing keys look
// disabled. While the PIN is being checked the keys change colour only; their enabled state is not
// touched here.
void AuthenticationForm::refresh()
{
    LogInModel *model = watchModel(this, &AuthenticationForm::refresh);
    const AppTheme &theme = currentTheme(this);
    const bool checking = model && model->isAuthenticating();
    const bool hasDigits = model && model->level() > 0;

    _header->setText(model ? model->authenticationHeaderMessage() : QString());
    showModelError(_error, model);
    _description->setText(model ? model->pinCodeDescriptionMessage() : QString());
    for (PinCodeDigit *digit : _digits)
        digit->refresh();

    _digitColor = checking ? theme.disabledColor : theme.primaryColor;
    for (QToolButton *key : _digitKeys)
        setTextColor(key, _digitColor);

    // Erasing looks possible only with at least one digit entered and no check running. Backspace
    // and undo share this colour.
    const QColor eraseColor = !checking && hasDigits ? theme.primaryColor : theme.disabledColor;
    _backspaceColor = eraseColor;
    _backspace->setIcon(materialIcon(u"backspace", _backspaceColor, 28));

    _extraKind = model && model->canUseBiometrics() ? ExtraKey::fingerprint : ExtraKey::undo;
    if (_extraKind == ExtraKey::fingerprint) {
        // Biometrics need no digits, so this key looks active at level 0 too, unlike undo.
        _extraColor = checking ? theme.disabledColor : theme.primaryColor;
        _extra->setIcon(materialIcon(u"fingerprint", _extraColor, 28));
    } else {
        _extraColor = eraseColor;
        _extra->setIcon(materialIcon(u"undo", _extraColor, 28));
    }
}
