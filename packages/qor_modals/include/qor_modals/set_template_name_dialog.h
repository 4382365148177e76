#pragma once

#include <QDialog>

#include <functional>

class CancelButton;
class PopupHeader;
class QLabel;
class QLineEdit;
class SaveButton;

/// Asks for the name of a new template. Save hands the typed name, without blanks around it,
/// to the callback (only when something is left) and closes; cancel closes. The text box lives
/// as long as the dialog, so what was typed survives a refresh.
class SetTemplateNameDialog final : public QDialog
{
    Q_OBJECT
public:
    using SaveCallback = std::function<void(const QString &name)>;

    SetTemplateNameDialog(
        const QString &initialName, SaveCallback onSave, QWidget *parent = nullptr);
    ~SetTemplateNameDialog() override;
    Q_DISABLE_COPY_MOVE(SetTemplateNameDialog)

    /// Translates and styles again, keeping the typed text.
    void refresh();

    [[nodiscard]] QLineEdit *nameBox() const { return _name; }
    [[nodiscard]] CancelButton *cancelButton() const { return _cancel; }
    [[nodiscard]] SaveButton *saveButton() const { return _save; }
    [[nodiscard]] PopupHeader *header() const { return _header; }
    [[nodiscard]] QLabel *prompt() const { return _prompt; }

private:
    void save();
    [[nodiscard]] QString translate(const QString &key, bool capitalize) const;

    SaveCallback _onSave;
    PopupHeader *_header = nullptr;
    QLabel *_prompt = nullptr;
    QLineEdit *_name = nullptr;
    CancelButton *_cancel = nullptr;
    SaveButton *_save = nullptr;
};
