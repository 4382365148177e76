#pragma once

#include <QColor>
#include <QWidget>

class ErrorMessageView;
class QLabel;
class QToolButton;
class TextFieldWidget;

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
