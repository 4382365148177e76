#pragma once

#include <QObject>
#include <QString>

/// The text of an input, owned by whoever owns the form. Fields bound to it show its text and
/// write every edit straight back, so a model reading text() always sees what was typed. Any
/// number of fields may bind the same controller; they all follow it.
class TextEditingController final : public QObject
{
    Q_OBJECT
public:
    explicit TextEditingController(const QString &text = {}, QObject *parent = nullptr);
    ~TextEditingController() override;
    Q_DISABLE_COPY_MOVE(TextEditingController)

    [[nodiscard]] const QString &text() const { return _text; }
    /// Emits textChanged() when the text is another one than before.
    void setText(const QString &text);
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString _text;
};
