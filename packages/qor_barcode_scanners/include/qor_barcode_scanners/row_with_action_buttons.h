#pragma once

#include <QWidget>

#include <functional>

class QorActionButton;

namespace qor_barcode_scanners {

/// The save button under the chips. A press calls `onPressed` and then pops the page it is on
/// with the result "pop".
class RowWithActionButtons final : public QWidget
{
    Q_OBJECT
public:
    explicit RowWithActionButtons(std::function<void()> onPressed, QWidget *parent = nullptr);
    ~RowWithActionButtons() override;
    Q_DISABLE_COPY_MOVE(RowWithActionButtons)

    [[nodiscard]] QorActionButton *button() const { return _button; }
    void refresh();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void press();

    std::function<void()> _onPressed;
    QorActionButton *_button = nullptr;
};

} // namespace qor_barcode_scanners
