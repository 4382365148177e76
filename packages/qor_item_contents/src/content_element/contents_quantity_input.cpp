/*
 * Shows one line's quantity as an editable field or plain text, with an optional error icon and
 * the struck-out previous count below. setInputs() is the single way in: it passes the text
 * settings on each time, but rebuilds the icon, the count and the signal connections only when
 * their own input has changed. quantityInputsOf() fills those inputs from the detail model and
 * leaves the icon and the previous count to its caller.
 */
#include "contents_quantity_input_p.h"

#include "struck_count_p.h"

#include <qor_elements/detail_body_text.h>
#include <qor_inputs/qor_textfield.h>
#include <qor_inputs/text_editing_controller.h>
#include <qor_item_contents/detail_model.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/eliding_label.h>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qor_item_contents::content_views {

ContentsQuantityInput::ContentsQuantityInput(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _body = new DetailBodyText({}, this);
    layout->addWidget(_body);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

ContentsQuantityInput::~ContentsQuantityInput() = default;

bool ContentsQuantityInput::isEditable() const
{
    return _body->inputs().editable;
}

void ContentsQuantityInput::setInputs(const Inputs &inputs)
{
    // The copy must come before the assignment: the text handler below passes _inputs itself, and
    // with old equal to new that call only refreshes the body.
    const Inputs old = _inputs;
    _inputs = inputs;
    DetailBodyTextInputs body;
    body.label = inputs.showLabels ? inputs.label : QString();
    body.controller = inputs.controller;
    body.valueText = inputs.controller ? inputs.controller->text() : QString();
    // Either flag can turn editing off: readOnly speaks for the single line, canEdit for the whole
    // model.
    body.editable = !inputs.readOnly && inputs.canEdit;
    body.digitsOnly = true;
    body.bold = inputs.bold;
    _body->setInputs(body);

    if (inputs.errorIcon != _iconShown) {
        _iconShown = inputs.errorIcon;
        if (inputs.errorIcon) {
            auto icon = std::make_unique<QLabel>();
            icon->setObjectName(QStringLiteral("errorIcon"));
            const QColor red = currentTheme(this).colorScheme.error.isValid()
                ? currentTheme(this).colorScheme.error
                : QColor(Qt::red);
            icon->setPixmap(materialIcon(u"error", red, 15).pixmap(15, 15));
            _body->setLeadingIcon(std::move(icon));
        } else {
            _body->setLeadingIcon(nullptr);
        }
    }

    // The second test compares whether a label exists with whether a value is given, so the first
    // count is built too. A previous value of 0 is still a value and is shown.
    if (inputs.previousValue != old.previousValue || !_previous != !inputs.previousValue) {
        if (inputs.previousValue) {
            auto struck
                = std::make_unique<StruckCount>(QString::number(*inputs.previousValue), this);
            // The label is fetched before the move, after which struck is empty.
            _previous = struck->label();
            _body->setViewBelow(std::move(struck));
        } else {
            _previous = nullptr;
            _body->setViewBelow(nullptr);
        }
    }

    // An unset connection also leads here, which covers the first call; disconnecting one that was
    // never made does nothing.
    if (inputs.controller != old.controller || !_text) {
        disconnect(_text);
        if (inputs.controller) {
            _text = connect(inputs.controller, &TextEditingController::textChanged, this, [this] {
                // While editing, the change is left to the body, which has the controller;
                // otherwise the new text is handed to it again.
                if (!isEditable())
                    setInputs(_inputs);
            });
        }
    }

    if (inputs.focusNode != old.focusNode) {
        // The old handle is released first, so a reused input does not take the focus for a line
        // it no longer shows.
        disconnect(_focus);
        if (auto *focus = qobject_cast<QuantityFocus *>(inputs.focusNode)) {
            _focus = connect(focus, &QuantityFocus::focusRequested, this,
                [this] { _body->textField()->lineEdit()->setFocus(Qt::OtherFocusReason); });
        }
    }
}

ContentsQuantityInput::Inputs quantityInputsOf(const ViewContext &context,
    ItemContentsDetailModel &model, const ItemContents &line, const QString &prefix,
    const QString &parentId, bool showLabels)
{
    ContentsQuantityInput::Inputs inputs;
    inputs.label = context.translate(prefix + u".amount"_s, false);
    inputs.showLabels = showLabels;
    inputs.readOnly = !model.canEditQuantity(line, parentId);
    inputs.canEdit = model.canEdit();
    // The model keeps one text and one focus handle per line id, so asking again for the same line
    // yields the same pointers and setInputs() keeps its connections.
    inputs.controller = model.getValueEditor(line.id());
    inputs.focusNode = model.getFocusNode(line.id());
    return inputs;
}

} // namespace qor_item_contents::content_views
