/*
 * Sets a QorActionButton to a height of 50; everything else comes from the base class.
 */
#include "qor_buttons/save_button.h"

namespace {
constexpr int saveButtonHeight = 50;
}

SaveButton::SaveButton(const QString &label, std::function<void()> onPressed, QWidget *parent)
    : QorActionButton(label, std::move(onPressed), parent)
{
    setButtonHeight(saveButtonHeight);
}
