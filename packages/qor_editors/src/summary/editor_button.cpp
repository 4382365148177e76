/*
 * Wraps one action button that is shown only while the editor model reports its field, within its
 * element, as being edited. The constructor builds the button hidden and ends in refresh(), which
 * looks for the model and then sets the label, colours and visibility. Until a model is found,
 * placement in a tree triggers another refresh; after that the watched model does.
 */
#include <qor_editors/editor_button.h>

#include "summary_support_p.h"

#include <qor_buttons/action_button.h>
#include <qor_editors/notifier.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QVBoxLayout>

namespace qor_editors {

using namespace summary_detail;

EditorButton::EditorButton(const QString &labelKey, EditFields field, EditorElements element,
    std::function<void()> onPressed, const QMargins &inset, bool fillWidth, QWidget *parent)
    : QWidget(parent)
    , _labelKey(labelKey)
    , _field(field)
    , _element(element)
    , _fillWidth(fillWidth)
{
    Scope::onPlaced(this, [this] {
        if (!_model)
            refresh();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset);
    layout->setSpacing(0);
    _button = new QorActionButton(labelKey, std::move(onPressed), this);
    _button->setButtonHeight(buttonHeight);
    _button->setActive(true);
    if (fillWidth)
        _button->setButtonWidth(std::nullopt);
    else
        _button->setButtonWidth(fixedWidth);
    // Nothing is editable until the model says so: an orphan button takes no space.
    _button->setShown(false);
    // An empty alignment lets the button fill the cell, while AlignLeft keeps it at its own width.
    layout->addWidget(_button, 0, fillWidth ? Qt::Alignment() : Qt::AlignLeft);
    setSizePolicy(fillWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Comes last because refresh() uses _button without a null check.
    refresh();
}

EditorButton::~EditorButton() = default;

void EditorButton::refresh()
{
    if (!_model)
        _model = Scope::watch<QorEditorModel>(this, &EditorButton::refresh);

    // Label and colours are set even without a model; only the visibility below depends on it.
    _button->setLabel(translateCapitalised(this, _labelKey));
    const ColorScheme &scheme = currentTheme(this).colorScheme;
    _button->setBackgroundColor(
        scheme.inversePrimary.isValid() ? scheme.inversePrimary : scheme.onPrimary);
    _button->setForegroundColor(scheme.primary);
    _button->setBorderColor(scheme.primary);
    _button->setShown(_model && _model->isEditingField(_element, _field));
}

} // namespace qor_editors
