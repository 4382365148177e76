/*
 * Holds the parts of a password-reset form and hands them out through read-only accessors, with
 * refresh() as its one public action.
 */
#pragma once

#include <QColor>
#include <QWidget>

class ErrorMessageView;
class QLabel;
class TextFieldWidget;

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
    // Invalid until a colour is assigned; emailCheckColor() returns this stored value and does not
    // ask the label.
    QColor _checkColor;
};
