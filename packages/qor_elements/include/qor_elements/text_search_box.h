#pragma once

#include <qor_inputs/text_editing_controller.h>

#include <QLineEdit>
#include <QPointer>

#include <functional>

/// The search field above a list: one line, dense, filled and outlined, in the body-large style.
/// It only reports text: every edit calls the text-changed callback, and the trailing clear
/// button empties the controller and then reports the empty text. Its owner filters.
///
/// The controller is borrowed and may be shared: the box shows its text and writes every edit
/// back to it. Text the owner sets on the controller shows without a callback.
class TextSearchBox : public QLineEdit
{
    Q_OBJECT
public:
    TextSearchBox(TextEditingController *controller,
        std::function<void(const QString &)> onTextChanged, QWidget *parent = nullptr);
    ~TextSearchBox() override;

    [[nodiscard]] TextEditingController *controller() const { return _controller; }
    [[nodiscard]] QAction *clearAction() const { return _clear; }

    /// Clears the controller and reports the now empty text, as the clear button does.
    void clearSearch();
    /// Takes the look from the current theme again; idempotent.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void report();

    QPointer<TextEditingController> _controller;
    std::function<void(const QString &)> _onTextChanged;
    QAction *_clear = nullptr;
    const void *_styledWith = nullptr;
};
