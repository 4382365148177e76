#include "qor_buttons/save_button.h"

namespace {
constexpr int dialogButtonHeight = 50;
}

SaveButton::SaveButton(const QString &label, std::function<void()> onPressed, QWidget *parent)
    : QorActionButton(label, std::move(onPressed), parent)
{
    setButtonHeight(dialogButtonHeight);
}
