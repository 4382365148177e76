#pragma once

#include <qor_constants/qor_constants.h>

#include <QWidget>

#include <optional>

class CrossFadeSwitcher;
class QorActionButton;

namespace qor_core {

/// The buttons of the form shown: a main button where the form has one, and a secondary one.
class Buttons final : public QWidget
{
    Q_OBJECT
public:
    explicit Buttons(QWidget *parent = nullptr);
    ~Buttons() override;
    Q_DISABLE_COPY_MOVE(Buttons)

    void refresh();
    /// The current form's main button; nullptr when the form has none.
    [[nodiscard]] QorActionButton *mainButton() const;
    [[nodiscard]] QorActionButton *secondaryButton() const;
    [[nodiscard]] CrossFadeSwitcher *switcher() const { return _switcher; }

private:
    CrossFadeSwitcher *_switcher = nullptr;
    std::optional<FormContents> _shown;
};

} // namespace qor_core
