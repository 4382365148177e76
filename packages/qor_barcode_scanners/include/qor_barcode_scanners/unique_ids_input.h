#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

namespace qor_barcode_scanners {

/// The field for typing codes. Return and the button at its end both submit the text and clear
/// the field.
class UidInputField final : public QWidget
{
    Q_OBJECT
public:
    using SubmitCallback = std::function<void(const QString &text)>;

    explicit UidInputField(SubmitCallback onSubmit, QWidget *parent = nullptr);
    ~UidInputField() override;
    Q_DISABLE_COPY_MOVE(UidInputField)

    [[nodiscard]] QLineEdit *lineEdit() const { return _edit; }
    [[nodiscard]] QToolButton *submitButton() const { return _submit; }
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void submit();

    SubmitCallback _onSubmit;
    QLineEdit *_edit = nullptr;
    QToolButton *_submit = nullptr;
};

} // namespace qor_barcode_scanners
