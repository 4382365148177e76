#pragma once

#include <qor_constants/qor_constants.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class AnimatedHeightBox;
class AppLogo;
class CrossFadeSwitcher;
class ErrorMessageView;
class LogInModel;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QSpacerItem;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;
class QorActionButton;
class QorSelectorButton;
class QorSelectorButtonGrid;
class TextFieldWidget;

/// Where the sign-in page puts its parts for a window `windowHeight` high while an on-screen
/// keyboard takes `keyboardHeight` of it (zero when none).
struct LoginLayout
{
    int topGap = 0;
    double logoSize = 0;
    bool showsButtons = true;

    friend bool operator==(const LoginLayout &, const LoginLayout &) = default;
};

/// The e-mail and password form.
class LoginForm final : public QWidget
{
    Q_OBJECT
public:
    explicit LoginForm(QWidget *parent = nullptr);
    ~LoginForm() override;
    Q_DISABLE_COPY_MOVE(LoginForm)

    void refresh();
    [[nodiscard]] ErrorMessageView *errorView() const { return _error; }
    [[nodiscard]] TextFieldWidget *emailField() const { return _email; }
    [[nodiscard]] TextFieldWidget *passwordField() const { return _password; }
    /// The check mark at the end of the e-mail field, in the colour that tells its validity.
    [[nodiscard]] QColor emailCheckColor() const { return _checkColor; }
    [[nodiscard]] QToolButton *visibilityButton() const { return _visibility; }

private:
    ErrorMessageView *_error = nullptr;
    TextFieldWidget *_email = nullptr;
    TextFieldWidget *_password = nullptr;
    QLabel *_check = nullptr;
    QToolButton *_visibility = nullptr;
    QColor _checkColor;
};

/// The request for a password reset: the e-mail the login form shares.
class ResetForm final : public QWidget
{
    Q_OBJECT
public:
    explicit ResetForm(QWidget *parent = nullptr);
    ~ResetForm() override;
    Q_DISABLE_COPY_MOVE(ResetForm)

    void refresh();
    [[nodiscard]] ErrorMessageView *errorView() const { return _error; }
    [[nodiscard]] TextFieldWidget *emailField() const { return _email; }
    [[nodiscard]] QColor emailCheckColor() const { return _checkColor; }

private:
    ErrorMessageView *_error = nullptr;
    TextFieldWidget *_email = nullptr;
    QLabel *_check = nullptr;
    QColor _checkColor;
};

/// The choice of the server environment and, for the servers that take one, the proxy address.
class ServerForm final : public QWidget
{
    Q_OBJECT
public:
    explicit ServerForm(QWidget *parent = nullptr);
    ~ServerForm() override;
    Q_DISABLE_COPY_MOVE(ServerForm)

    void refresh();
    /// Shown only while there is an error: the choice rarely fails, and the form keeps its room.
    [[nodiscard]] ErrorMessageView *errorView() const { return _error; }
    [[nodiscard]] QorSelectorButtonGrid *grid() const { return _grid; }
    /// The selector of each server, in declared order.
    [[nodiscard]] const QList<QorSelectorButton *> &serverButtons() const { return _buttons; }
    /// The proxy field while the chosen server takes a proxy, else nullptr.
    [[nodiscard]] TextFieldWidget *proxyField() const;
    [[nodiscard]] CrossFadeSwitcher *proxySwitcher() const { return _proxySwitcher; }

private:
    ErrorMessageView *_error = nullptr;
    QorSelectorButtonGrid *_grid = nullptr;
    QList<QorSelectorButton *> _buttons;
    CrossFadeSwitcher *_proxySwitcher = nullptr;
    QPointer<TextFieldWidget> _proxy;
    std::optional<bool> _showsProxy;
};

/// One dot of the PIN row: filled once the PIN has more digits than its position.
class PinCodeDigit final : public QWidget
{
    Q_OBJECT
public:
    explicit PinCodeDigit(int position, QWidget *parent = nullptr);
    ~PinCodeDigit() override;
    Q_DISABLE_COPY_MOVE(PinCodeDigit)

    void refresh();
    [[nodiscard]] int position() const { return _position; }
    [[nodiscard]] bool isFilled() const { return _isFilled; }
    /// The colour the dot is drawn in now (it changes over 300 ms).
    [[nodiscard]] QColor fill() const { return _fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _position;
    QPointer<LogInModel> _model;
    bool _hasLookedUp = false;
    bool _isFilled = false;
    QColor _fill;
    QVariantAnimation *_fade = nullptr;
};

/// The PIN entry: header, error, the four dots, the explanation and a numeric keypad.
class AuthenticationForm final : public QWidget
{
    Q_OBJECT
public:
    /// What the extra key beside the zero does now.
    enum class ExtraKey { fingerprint, undo };

    explicit AuthenticationForm(QWidget *parent = nullptr);
    ~AuthenticationForm() override;
    Q_DISABLE_COPY_MOVE(AuthenticationForm)

    void refresh();
    [[nodiscard]] QLabel *header() const { return _header; }
    [[nodiscard]] ErrorMessageView *errorView() const { return _error; }
    [[nodiscard]] QLabel *description() const { return _description; }
    [[nodiscard]] const std::array<PinCodeDigit *, 4> &digits() const { return _digits; }
    /// The key of digit `digit` (0 to 9).
    [[nodiscard]] QToolButton *digitKey(int digit) const { return _digitKeys.at(digit); }
    [[nodiscard]] QToolButton *backspaceKey() const { return _backspace; }
    [[nodiscard]] QToolButton *extraKey() const { return _extra; }
    [[nodiscard]] ExtraKey extraKeyKind() const { return _extraKind; }
    [[nodiscard]] QColor digitColor() const { return _digitColor; }
    [[nodiscard]] QColor backspaceColor() const { return _backspaceColor; }
    [[nodiscard]] QColor extraKeyColor() const { return _extraColor; }

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pressExtraKey();

    QLabel *_header = nullptr;
    ErrorMessageView *_error = nullptr;
    std::array<PinCodeDigit *, 4> _digits {};
    QLabel *_description = nullptr;
    std::array<QToolButton *, 10> _digitKeys {};
    QToolButton *_backspace = nullptr;
    QToolButton *_extra = nullptr;
    ExtraKey _extraKind = ExtraKey::undo;
    QColor _digitColor, _backspaceColor, _extraColor;
};

/// Shows the form the model asks for, in a box whose height follows the form.
class UserElement final : public QWidget
{
    Q_OBJECT
public:
    explicit UserElement(QWidget *parent = nullptr);
    ~UserElement() override;
    Q_DISABLE_COPY_MOVE(UserElement)

    [[nodiscard]] static int heightFor(FormContents form);

    void refresh();
    [[nodiscard]] QWidget *form() const;
    [[nodiscard]] std::optional<FormContents> shownForm() const { return _shown; }
    [[nodiscard]] AnimatedHeightBox *box() const { return _box; }

private:
    AnimatedHeightBox *_box = nullptr;
    QWidget *_holder = nullptr;
    QPointer<QWidget> _form;
    std::optional<FormContents> _shown;
};

/// The buttons of the form shown: a main button where the form has one, and a secondary one.
class Buttons final : public QWidget
{
    Q_OBJECT
public:
    explicit Buttons(QWidget *parent = nullptr);
    ~Buttons() override;
    Q_DISABLE_COPY_MOVE(Buttons)

    void refresh();
    /// The current form's main button; nullptr when the form has none.
    [[nodiscard]] QorActionButton *mainButton() const;
    [[nodiscard]] QorActionButton *secondaryButton() const;
    [[nodiscard]] CrossFadeSwitcher *switcher() const { return _switcher; }

private:
    CrossFadeSwitcher *_switcher = nullptr;
    std::optional<FormContents> _shown;
};

/// The sign-in page of "/login", "/pinCode" and "/authenticate": the logo, the form the page's
/// sign-in model asks for, and that form's buttons. The page makes its own LogInModel once it
/// sits below a session, publishes it to its subtree and disposes it when it goes; a confirmed
/// sign-in asks the start-up model for a new decision and returns to "/" as the only page.
class LoginScreen final : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);
    ~LoginScreen() override;
    Q_DISABLE_COPY_MOVE(LoginScreen)

    [[nodiscard]] static LoginLayout layoutFor(int windowHeight, int keyboardHeight);

    /// The page's model; nullptr until the page has found a session above it.
    [[nodiscard]] LogInModel *model() const;
    [[nodiscard]] const LoginLayout &currentLayout() const { return _layout; }

    /// The height an on-screen keyboard takes; the platform's input method reports it.
    void setKeyboardHeight(int height);
    [[nodiscard]] int keyboardHeight() const { return _keyboardHeight; }

    void refresh();

    [[nodiscard]] AppLogo *logo() const { return _logo; }
    [[nodiscard]] UserElement *userElement() const { return _userElement; }
    [[nodiscard]] Buttons *buttons() const { return _buttons; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureModel();
    void build();
    void applyLayout();

    QPointer<LogInModel> _model;
    QVBoxLayout *_column = nullptr;
    QWidget *_content = nullptr;
    QVBoxLayout *_contentColumn = nullptr;
    QSpacerItem *_topGap = nullptr;
    QSpacerItem *_bottomSpace = nullptr;
    AppLogo *_logo = nullptr;
    UserElement *_userElement = nullptr;
    Buttons *_buttons = nullptr;
    QWidget *_buttonsRow = nullptr;
    LoginLayout _layout;
    int _keyboardHeight = 0;
};
