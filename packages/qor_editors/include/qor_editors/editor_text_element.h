#pragma once

#include <qor_editors/editor_value.h>

#include <optional>
#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QString>
#include <QWidget>

class DetailBodyText;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace qor_editors {

class QorEditorModel;

/// The previous value of a field, shown by how its current value stands against it: nothing
/// for a new or unchanged value, the old text for an added one, the old text struck through
/// for a changed or deleted one.
class EditorInfoElement final : public QWidget
{
    Q_OBJECT
    // The painted value, readable by name as a label's text is.
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool struckThrough READ isStruckThrough)
public:
    EditorInfoElement(EditFields field, EditorElements element, QWidget *parent = nullptr);
    ~EditorInfoElement() override;
    Q_DISABLE_COPY_MOVE(EditorInfoElement)

    /// Reads the status and the previous text again; idempotent.
    void refresh();

    [[nodiscard]] EditorFieldValueStatuses status() const { return _status; }
    /// The previous text shown; empty while nothing is shown.
    [[nodiscard]] QString text() const { return _shownText; }
    [[nodiscard]] bool isStruckThrough() const { return _struck; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    [[nodiscard]] QFont shownFont() const;

    EditFields _field;
    EditorElements _element;
    QPointer<QorEditorModel> _model;
    EditorFieldValueStatuses _status = EditorFieldValueStatuses::newValue;
    QString _shownText;
    bool _struck = false;
};

/// One text field of an element: the field's text body with its change marker and previous
/// value, and at its right either the button that removes an optional field (while editing)
/// or a gap of the same width (while not).
class EditorTextElement final : public QWidget
{
    Q_OBJECT
public:
    EditorTextElement(EditorElements element, EditFields field, const QString &label,
        bool isCurrency, QWidget *parent = nullptr);
    ~EditorTextElement() override;
    Q_DISABLE_COPY_MOVE(EditorTextElement)

    /// Reads the model again and updates the body in place; typed text and focus stay.
    void refresh();
    void setLabel(const QString &label);

    [[nodiscard]] EditorElements element() const { return _element; }
    [[nodiscard]] EditFields field() const { return _field; }
    [[nodiscard]] DetailBodyText *body() const { return _body; }
    [[nodiscard]] EditorInfoElement *info() const { return _info; }
    /// The controller the body is bound to now.
    [[nodiscard]] const TextControllerHandle &controller() const { return _controller; }
    /// The change marker before the label; nullptr when the status has none.
    [[nodiscard]] QLabel *marker() const { return _marker; }
    /// The remove button; nullptr unless editing an optional field.
    [[nodiscard]] QToolButton *removeButton() const { return _remove; }
    /// The gap at the right; nullptr while editing.
    [[nodiscard]] QWidget *gap() const { return _gap; }
    /// The text the body shows (the amount form with the currency flag).
    [[nodiscard]] QString shownText() const;

protected:
    bool event(QEvent *event) override;

private:
    void updateMarker(EditorFieldValueStatuses status);
    void updateTrailing(bool editing, bool isDefault);

    EditorElements _element;
    EditFields _field;
    QString _label;
    bool _isCurrency;
    QPointer<QorEditorModel> _model;
    TextControllerHandle _controller;
    QHBoxLayout *_layout = nullptr;
    DetailBodyText *_body = nullptr;
    EditorInfoElement *_info = nullptr;
    QLabel *_marker = nullptr;
    std::optional<EditorFieldValueStatuses> _markerStatus;
    QToolButton *_remove = nullptr;
    QWidget *_gap = nullptr;
};

} // namespace qor_editors
