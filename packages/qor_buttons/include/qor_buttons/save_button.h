#pragma once

#include <qor_buttons/action_button.h>

/// A dialog's confirming button: the full width, 50 high, in the theme's primary colours.
class SaveButton final : public QorActionButton
{
    Q_OBJECT
public:
    explicit SaveButton(
        const QString &label, std::function<void()> onPressed = {}, QWidget *parent = nullptr);
};
