#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

#include <optional>

class AnimatedHeightBox;

namespace qor_core {

/// Shows the form the model asks for, in a box whose height follows the form.
class UserElement final : public QWidget
{
    Q_OBJECT
public:
    explicit UserElement(QWidget *parent = nullptr);
    ~UserElement() override;
    Q_DISABLE_COPY_MOVE(UserElement)

    [[nodiscard]] static int heightFor(FormContents form);

    void refresh();
    [[nodiscard]] QWidget *form() const;
    [[nodiscard]] std::optional<FormContents> shownForm() const { return _shown; }
    [[nodiscard]] AnimatedHeightBox *box() const { return _box; }

private:
    AnimatedHeightBox *_box = nullptr;
    QWidget *_holder = nullptr;
    QPointer<QWidget> _form;
    std::optional<FormContents> _shown;
};

} // namespace qor_core
