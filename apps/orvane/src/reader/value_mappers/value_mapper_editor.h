#pragma once

#include "import/value_mapping.h"

#include <QPointer>
#include <QWidget>

class EditorDataBuilder;
class QLabel;
class QVBoxLayout;

namespace qor_editors {
class QorEditorElement;
class QorEditorModel;
} // namespace qor_editors

/// The inline editor of a raw value being entered as a new entity: the generic entity editor
/// over an EditorDataBuilder. The builder, the editor model and the text controllers are made
/// when the editor is first placed under the application data and end with the editor.
class ValueMapperEditor final : public QWidget
{
    Q_OBJECT
public:
    explicit ValueMapperEditor(ValueMapping valueMapping, QWidget *parent = nullptr);
    ~ValueMapperEditor() override;
    Q_DISABLE_COPY_MOVE(ValueMapperEditor)

    [[nodiscard]] const ValueMapping &valueMapping() const { return _valueMapping; }
    /// Null until the editor has been placed under the application data.
    [[nodiscard]] EditorDataBuilder *builder() const;
    [[nodiscard]] qor_editors::QorEditorModel *model() const;
    [[nodiscard]] qor_editors::QorEditorElement *editorElement() const { return _element; }
    [[nodiscard]] QLabel *messageLabel() const { return _message; }

    /// Gives the keyboard focus to the editor's first field once its fields are laid out, so
    /// that typing and Escape reach the entry the user has just opened.
    void focusFirstField();

Q_SIGNALS:
    /// The builder was made; the row listens to it from then on.
    void builderReady(EditorDataBuilder *builder);

private:
    void start();
    void showStoreState();
    void takeFocusWhenLaidOut();

    ValueMapping _valueMapping;
    QVBoxLayout *_layout = nullptr;
    QPointer<EditorDataBuilder> _builder;
    QPointer<qor_editors::QorEditorModel> _model;
    qor_editors::QorEditorElement *_element = nullptr;
    QLabel *_message = nullptr;
    bool _wantsFocus = false;
};
