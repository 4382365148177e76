#pragma once

#include <QPointer>
#include <QWidget>

class AppLogo;
class LogInModel;
class QSpacerItem;
class QVBoxLayout;

namespace qor_core {
class Buttons;
class UserElement;
} // namespace qor_core

/// Where the sign-in page puts its parts for a window `windowHeight` high while an on-screen
/// keyboard takes `keyboardHeight` of it (zero when none).
struct LoginLayout
{
    int topGap = 0;
    double logoSize = 0;
    bool showsButtons = true;

    friend bool operator==(const LoginLayout &, const LoginLayout &) = default;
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
    [[nodiscard]] qor_core::UserElement *userElement() const { return _userElement; }
    [[nodiscard]] qor_core::Buttons *buttons() const { return _buttons; }

protected:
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
    qor_core::UserElement *_userElement = nullptr;
    qor_core::Buttons *_buttons = nullptr;
    QWidget *_buttonsRow = nullptr;
    LoginLayout _layout;
    int _keyboardHeight = 0;
};
