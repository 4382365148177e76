#pragma once

#include <qor_constants/qor_constants.h>

#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QorActionButton;

namespace qor_editors {

class QorEditorModel;

/// The add or scan button under an element's content: the kit's action button, shown only while
/// the editor model says its (element, field) can be edited; hidden it leaves an empty box. It
/// follows the model's notifications in place.
class EditorButton final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int buttonHeight = 40;
    static constexpr int fixedWidth = 250;

    /// `labelKey` is translated with its first letter upper-cased; `fillWidth` takes the full
    /// width offered (elements of one column), else the button is `fixedWidth` wide.
    EditorButton(const QString &labelKey, EditFields field, EditorElements element,
        std::function<void()> onPressed, const QMargins &inset = {}, bool fillWidth = false,
        QWidget *parent = nullptr);
    ~EditorButton() override;
    Q_DISABLE_COPY_MOVE(EditorButton)

    void refresh();

    [[nodiscard]] QorActionButton *button() const { return _button; }
    [[nodiscard]] EditFields field() const { return _field; }
    [[nodiscard]] EditorElements element() const { return _element; }

private:
    const QString _labelKey;
    const EditFields _field;
    const EditorElements _element;
    const bool _fillWidth;
    QPointer<QorEditorModel> _model;
    QorActionButton *_button = nullptr;
};

} // namespace qor_editors
