#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;
class TextEditingController;
class TextFieldWidget;

/// What a DetailBodyText shows.
struct DetailBodyTextInputs
{
    /// Caption above the value; may be empty.
    QString label;
    /// The current value: shown read-only, or as the hint of the editable box.
    QString valueText;
    /// Holds the edited text; owned by the caller.
    TextEditingController *controller = nullptr;
    /// Underline colour of the field.
    std::optional<QColor> color;
    bool editable = false;
    /// Number keyboard and only the digits 0 to 9.
    bool digitsOnly = false;
    bool bold = false;
};

/// One text value of a detail card: the kit's text field in its dense form, with an optional
/// view under it (a status line, say). Focus goes through textField()->lineEdit().
class DetailBodyText final : public QWidget
{
    Q_OBJECT
public:
    explicit DetailBodyText(const DetailBodyTextInputs &inputs = {}, QWidget *parent = nullptr);
    ~DetailBodyText() override;
    Q_DISABLE_COPY_MOVE(DetailBodyText)

    [[nodiscard]] const DetailBodyTextInputs &inputs() const { return _inputs; }
    /// Updates the field in place: typed text and focus stay.
    void setInputs(const DetailBodyTextInputs &inputs);

    /// The icon before the caption (nullptr for none); the body owns it.
    void setLeadingIcon(std::unique_ptr<QWidget> icon);
    /// The view under the field (nullptr for none); the body owns it.
    void setViewBelow(std::unique_ptr<QWidget> view);
    [[nodiscard]] QWidget *viewBelow() const { return _below; }

    [[nodiscard]] TextFieldWidget *textField() const { return _field; }

private:
    DetailBodyTextInputs _inputs;
    QVBoxLayout *_layout = nullptr;
    TextFieldWidget *_field = nullptr;
    QPointer<QWidget> _below;
};
