/*
 * Declares a PIN form that keeps pointers to its widgets, along with the kind of its extra key and
 * three colours, which callers read through const getters. No field holds the PIN itself.
 */
#pragma once

#include <QColor>
#include <QWidget>

#include <array>

// Pointers to these types are enough here; code that calls their members must include their
// headers.
class ErrorMessageView;
class PinCodeDigit;
class QLabel;
class QToolButton;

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
    // Refers to the form's own array, so the reference must not outlive the form.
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
    // Indexed by the digit itself; digitKey() reads it with at(), so 10, or -1 turned into a huge
    // unsigned index, throws std::out_of_range.
    std::array<QToolButton *, 10> _digitKeys {};
    QToolButton *_backspace = nullptr;
    QToolButton *_extra = nullptr;
    ExtraKey _extraKind = ExtraKey::undo;
    // A default QColor is invalid, so the getters return invalid colours until these are assigned.
    QColor _digitColor, _backspaceColor, _extraColor;
};
