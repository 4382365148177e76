/*
 * Asks for a template name and passes it to a callback. The constructor builds the widgets without
 * texts and refresh() fills them in, so the same code serves the first display and later theme
 * changes. The save button and the Return key both end in save(), which closes the dialog before
 * it calls back.
 */
#include <qor_modals/set_template_name_dialog.h>

#include <qor_buttons/cancel_button.h>
#include <qor_buttons/save_button.h>
#include <qor_elements/popup_header.h>
#include <qor_language/localized_language_model.h>
#include <qor_themes/active_theme.h>
#include <qor_themes/app_theme.h>
#include <view_framework/scope.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SetTemplateNameDialog::SetTemplateNameDialog(
    const QString &initialName, SaveCallback onSave, QWidget *parent)
    : QDialog(parent)
    , _onSave(std::move(onSave))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);

    // Empty here, as are the button labels below; the refresh() at the end of the constructor sets
    // them.
    _header = new PopupHeader(QString(), this);
    column->addWidget(_header);

    _prompt = new QLabel(this);
    _prompt->setObjectName(QStringLiteral("prompt"));
    _prompt->setTextFormat(Qt::PlainText);
    _prompt->setWordWrap(true);
    _prompt->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    column->addWidget(_prompt);

    _name = new QLineEdit(initialName, this);
    _name->setObjectName(QStringLiteral("name"));
    _name->setFrame(true);
    column->addWidget(_name);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    _cancel = new CancelButton(
        QString(), [this] { reject(); }, this);
    _save = new SaveButton(
        QString(), [this] { save(); }, this);
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_save, 1);
    column->addLayout(buttons);

    // Return in the text box takes the same path as the save button, including the check for a
    // blank name.
    connect(_name, &QLineEdit::returnPressed, this, &SetTemplateNameDialog::save);
    refresh();
}

SetTemplateNameDialog::~SetTemplateNameDialog() = default;

// Sets texts, fonts and colours but leaves the content of the text box alone, so it can run while
// the user types.
void SetTemplateNameDialog::refresh()
{
    (void)Scope::watch<ActiveTheme>(this, &SetTemplateNameDialog::refresh);
    const AppTheme &theme = currentTheme(this);
    setWindowTitle(translate(QStringLiteral("template.modal_set_name"), true));
    _header->setText(windowTitle());
    _header->refresh();

    _prompt->setText(translate(QStringLiteral("template.modal_enter_name"), false));
    _prompt->setFont(theme.textTheme.bodySmall.font);
    QPalette promptPalette = _prompt->palette();
    promptPalette.setColor(QPalette::WindowText, theme.textTheme.bodySmall.color);
    _prompt->setPalette(promptPalette);

    _name->setFont(theme.textTheme.bodyMedium.font);
    QPalette namePalette = _name->palette();
    // A line edit draws its content in the Text role, while the labels use WindowText.
    namePalette.setColor(QPalette::Text, theme.textTheme.bodyMedium.color);
    _name->setPalette(namePalette);

    _cancel->setLabel(translate(QStringLiteral("template.modal_button_cancel"), true));
    _save->setLabel(translate(QStringLiteral("template.modal_button_save"), true));
}

void SetTemplateNameDialog::save()
{
    // Blanks are cut at both ends only: "  Weekly plan " is saved as "Weekly plan".
    const QString name = _name->text().trimmed();
    // A name of nothing but blanks closes the dialog like cancel, and the callback is not called.
    if (name.isEmpty()) {
        reject();
        return;
    }
    // Closed before the callback, which may open the next screen or delete this dialog's
    // parent; the callback is copied out of the dialog for the same reason.
    const SaveCallback onSave = _onSave;
    accept();
    if (onSave)
        onSave(name);
}

// Without a language model in scope the key itself is shown, such as "template.modal_set_name",
// and `capitalize` has no effect.
QString SetTemplateNameDialog::translate(const QString &key, bool capitalize) const
{
    const auto *language = Scope::find<LocalizedLanguageModel>(this);
    if (!language)
        return key;
    return language->translate(key, TranslateArgs {.capitalize = capitalize});
}
