/*
 * Stores one string and emits textChanged after each real change; setting an equal text emits
 * nothing.
 */
#include "qor_inputs/text_editing_controller.h"

TextEditingController::TextEditingController(const QString &text, QObject *parent)
    : QObject(parent)
    , _text(text)
{
}

TextEditingController::~TextEditingController() = default;

void TextEditingController::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    Q_EMIT textChanged(_text);
}
