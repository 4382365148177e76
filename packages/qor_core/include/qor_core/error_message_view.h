#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CrossFadeSwitcher;
class QLabel;

/// The inline error of a form: a 50 px gap while there is no error, else the error and its
/// description, translated and capitalised; the two states cross-fade over 500 ms.
class ErrorMessageView final : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorMessageView(
        const QString &error = {}, const QString &description = {}, QWidget *parent = nullptr);
    ~ErrorMessageView() override;
    Q_DISABLE_COPY_MOVE(ErrorMessageView)

    /// Keys or texts already translated; an empty error means none. A description with a space
    /// is words already and is shown untranslated.
    void setError(const QString &error, const QString &description);
    /// Translates the texts again (the language model may have changed).
    void refresh();

    [[nodiscard]] bool showsError() const { return !_error.isEmpty(); }
    /// The texts shown, empty while there is no error.
    [[nodiscard]] QString shownError() const;
    [[nodiscard]] QString shownDescription() const;
    [[nodiscard]] CrossFadeSwitcher *switcher() const { return _switcher; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    [[nodiscard]] std::unique_ptr<QWidget> makeMessage();

    QString _error;
    QString _description;
    CrossFadeSwitcher *_switcher = nullptr;
    // Owned by the switcher, which deletes them when their state fades out.
    QPointer<QLabel> _errorLabel;
    QPointer<QLabel> _descriptionLabel;
};
