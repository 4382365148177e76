#pragma once

#include "qor_inputs/text_editing_controller.h"

#include <QColor>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QValidator;

/// A rule that typed text keeps to: an edit after which the whole text would no longer match
/// `allowed` is refused, so the box never holds a text that breaks it.
struct TextInputFormatter
{
    QRegularExpression allowed;

    /// Only the digits 0 to 9 (an empty text too).
    [[nodiscard]] static TextInputFormatter digitsOnly();
};

/// What a TextFieldWidget shows. Copyable, so a caller can take inputs(), change a member and
/// hand it back to setInputs().
struct TextFieldInputs
{
    /// Shown above the field; empty hides the whole label row.
    QString label;
    /// The text of a read-only field; the hint of an editable one.
    QString valueText;
    std::vector<TextInputFormatter> inputFormatters;
    /// True: an editable box bound to `controller`; false: read-only text over an underline.
    bool editable = true;
    bool obscure = false;
    /// A compact box with less room above and below the text.
    bool dense = false;
    /// Read-only text in bold.
    bool bold = false;
    /// Qt::ImhDigitsOnly for numbers; passed to the platform's input method.
    Qt::InputMethodHints keyboardType = Qt::ImhNone;
    /// Holds the typed text; owned by the caller, who must keep it alive while it is bound or
    /// bind another. Without one the box keeps its text to itself.
    TextEditingController *controller = nullptr;
    /// Kept for callers that share inputs with touch platforms; a desktop line edit has
    /// neither autocorrection nor autofill, so both are ignored.
    bool autocorrect = true;
    QStringList autofillHints;
    /// Called with the text when the user presses Return in the box.
    std::function<void(const QString &)> onSubmitted;
    /// Underline colour while the box has no focus (and of read-only text); unset: the theme's
    /// disabled colour for a box, a hairline for read-only text.
    std::optional<QColor> color;
};

/// The kit's text input: a label above either an editable single-line box bound to a
/// caller-owned TextEditingController, or read-only text with an underline.
///
/// The field holds no state beyond its widgets: the caller owns the text (the controller) and
/// decides focus through lineEdit(). setInputs() updates the field in place, so typed text,
/// the cursor and focus survive a refresh.
class TextFieldWidget final : public QWidget
{
    Q_OBJECT
public:
    explicit TextFieldWidget(const TextFieldInputs &inputs = {}, QWidget *parent = nullptr);
    ~TextFieldWidget() override;
    Q_DISABLE_COPY_MOVE(TextFieldWidget)

    [[nodiscard]] const TextFieldInputs &inputs() const { return _inputs; }
    void setInputs(const TextFieldInputs &inputs);
    /// Applies the current inputs and theme again; idempotent.
    void refresh();

    /// The view before the label (nullptr for none); the field owns it from now on.
    void setLeading(std::unique_ptr<QWidget> leading);
    [[nodiscard]] QWidget *leading() const { return _leading; }
    /// The view at the end of an editable box (nullptr for none); the field owns it.
    void setTrailing(std::unique_ptr<QWidget> trailing);
    [[nodiscard]] QWidget *trailing() const { return _trailing; }

    /// The editable box, for focus and for callers that need the widget itself. It exists in
    /// read-only mode too, hidden.
    [[nodiscard]] QLineEdit *lineEdit() const;
    /// The hint the editable box shows while it is empty (the value text).
    [[nodiscard]] QString hintText() const;
    [[nodiscard]] QLabel *labelView() const { return _label; }
    [[nodiscard]] QLabel *valueView() const { return _value; }
    [[nodiscard]] QFrame *underline() const { return _underline; }

private:
    void bindController(TextEditingController *controller);
    void applyFormatters();
    void applyTheme();
    void placeTrailing();

    TextFieldInputs _inputs;
    QPointer<TextEditingController> _controller;
    bool _bound = false;
    QWidget *_labelRow = nullptr;
    QHBoxLayout *_labelLayout = nullptr;
    QLabel *_label = nullptr;
    QLabel *_value = nullptr;
    QFrame *_underline = nullptr;
    class HintedLineEdit *_box = nullptr;
    QHBoxLayout *_boxLayout = nullptr;
    QPointer<QWidget> _leading;
    QPointer<QWidget> _trailing;
    std::unique_ptr<QValidator> _validator;
    QStringList _validatorPatterns;
};
