/*
 * A search field kept in step with an optional text controller. Typing goes to the controller
 * first and then to the caller through report(); a change made in the controller comes back
 * through setText() and is not reported. refresh() applies the theme, and showEvent() repeats it
 * if the field now sits under another one.
 */
#include "qor_elements/text_search_box.h"

#include <qor_inputs/text_editing_controller.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <qor_themes/material_icons.h>
#include <view_framework/scope.h>

#include <QAction>

using namespace Qt::StringLiterals;

TextSearchBox::TextSearchBox(TextEditingController *controller,
    std::function<void(const QString &)> onTextChanged, QWidget *parent)
    : QLineEdit(parent)
    , _controller(controller)
    , _onTextChanged(std::move(onTextChanged))
{
    setClearButtonEnabled(false);
    // The icon stays empty until refresh() supplies it at the end of the constructor.
    _clear = addAction(QIcon(), QLineEdit::TrailingPosition);
    _clear->setObjectName(u"clearSearch"_s);
    connect(_clear, &QAction::triggered, this, &TextSearchBox::clearSearch);

    if (_controller) {
        setText(_controller->text());
        connect(
            _controller, &TextEditingController::textChanged, this, [this](const QString &text) {
                // Typing echoes back from the controller with the same text; calling setText()
                // then would throw the cursor to the end.
                if (text != this->text())
                    setText(text);
            });
    }
    // textEdited fires for user edits only, so setText() and clear() do not come through here.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (_controller)
            _controller->setText(text);
        report();
    });
    refresh();
}

TextSearchBox::~TextSearchBox() = default;

void TextSearchBox::clearSearch()
{
    // The controller is emptied first because report() reads from it. clear() emits no textEdited,
    // hence the explicit report().
    if (_controller)
        _controller->clear();
    clear();
    report();
}

void TextSearchBox::report()
{
    if (!_onTextChanged)
        return;
    // Runs from a copy, since the callback may destroy this field along with the stored function.
    const auto changed = _onTextChanged;
    changed(_controller ? _controller->text() : text());
}

// The focus rule trades padding for border so the text does not shift: 1 + 4 and 1 + 8 pixels
// become 2 + 3 and 2 + 7.
void TextSearchBox::refresh()
{
    Scope::watch<ActiveTheme>(this, &TextSearchBox::refresh);
    const AppTheme &theme = currentTheme(this);
    // Only the address is compared later, to notice that another theme applies.
    _styledWith = &theme;
    const TextStyle &style = theme.textTheme.bodyLarge;
    setFont(style.font);
    const ColorScheme &scheme = theme.colorScheme;
    const QColor textColor = style.color.isValid() ? style.color : scheme.onSurface;
    _clear->setIcon(materialIcon(u"backspace", scheme.onSurfaceVariant, 20));
    // A dense field: tight padding, filled behind an outline that takes the primary colour
    // while the field has the focus.
    setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                       " border-radius: 4px; padding: 4px 8px; }"
                       " QLineEdit:focus { border: 2px solid %4; padding: 3px 7px; }")
            .arg(scheme.surfaceVariant.name(QColor::HexArgb), textColor.name(QColor::HexArgb),
                scheme.outline.name(QColor::HexArgb), scheme.primary.name(QColor::HexArgb)));
}

void TextSearchBox::showEvent(QShowEvent *event)
{
    // It may have been made before it was placed under the theme it shows in.
    if (_styledWith != &currentTheme(this))
        refresh();
    QLineEdit::showEvent(event);
}
