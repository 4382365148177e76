#pragma once

#include <qor_buttons/action_button.h>

/// A dialog's cancel button: the full width, 50 high, in the scheme's error colour on its
/// on-error colour.
class CancelButton final : public QorActionButton
{
    Q_OBJECT
public:
    explicit CancelButton(
        const QString &label, std::function<void()> onPressed = {}, QWidget *parent = nullptr);

protected:
    [[nodiscard]] ActionButtonColors resolveColors(const AppTheme &theme) const override;
};
