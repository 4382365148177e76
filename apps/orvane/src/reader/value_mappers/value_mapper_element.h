#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class CrossFadeSwitcher;
class MappedValuesController;
class QHBoxLayout;
class QLabel;
class QToolButton;
class ValueCandidatesModel;
class ValueMapperEditor;
class ValueMapperSelector;

/// The row of one raw value of a mapped field: its state icon, the choice of an entity (or the
/// inline editor while the value is being entered as a new entity), an ignore button and, for
/// fields mapped by entity id, an edit or save button.
///
/// It works on the MappedValuesController published above it, found once it is placed, and
/// refreshes in place whenever that controller notifies. `candidates` is the field's shared
/// candidate list; it is not owned and must outlive the row.
class ValueMapperElement final : public QWidget
{
    Q_OBJECT
public:
    ValueMapperElement(
        const QString &rawValue, ValueCandidatesModel *candidates, QWidget *parent = nullptr);
    ~ValueMapperElement() override;
    Q_DISABLE_COPY_MOVE(ValueMapperElement)

    void refresh();

    [[nodiscard]] const QString &rawValue() const { return _rawValue; }

    // The parts as they stand, for tests and for the details page's layout.
    [[nodiscard]] QToolButton *stateButton() const { return _stateButton; }
    [[nodiscard]] QToolButton *deleteButton() const { return _deleteButton; }
    /// Null for a field that is not mapped by entity id.
    [[nodiscard]] QToolButton *editButton() const { return _editButton; }
    /// Leaves the inline editor as Escape does; shown only while the value is being edited.
    [[nodiscard]] QToolButton *cancelButton() const { return _cancelButton; }
    /// Null unless the value is shown with its selector.
    [[nodiscard]] ValueMapperSelector *selector() const { return _selector; }
    /// Says that the shown entity is only a suggestion; hidden in every other state.
    [[nodiscard]] QLabel *suggestionNote() const { return _suggestionNote; }
    /// Null unless the value is being edited.
    [[nodiscard]] ValueMapperEditor *editor() const { return _editor; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pressState();
    void pressDelete();
    void pressEdit();
    void cancelEditing();
    void restyleEditButton(bool editing, bool acts);

    QString _rawValue;
    QPointer<ValueCandidatesModel> _candidates;
    QPointer<MappedValuesController> _controller;
    QHBoxLayout *_layout = nullptr;
    QToolButton *_stateButton = nullptr;
    QWidget *_body = nullptr;
    QHBoxLayout *_bodyLayout = nullptr;
    ValueMapperSelector *_selector = nullptr;
    ValueMapperEditor *_editor = nullptr;
    QLabel *_suggestionNote = nullptr;
    QToolButton *_cancelButton = nullptr;
    QToolButton *_deleteButton = nullptr;
    CrossFadeSwitcher *_editSwitch = nullptr;
    QToolButton *_editButton = nullptr;
    // What the edit button shows now: -1 nothing yet, 0 edit, 1 save.
    int _editShown = -1;
    // The look last drawn (state, edit button acting, theme), so a notification that changes
    // nothing for this value repaints no icon: a field may have thousands of rows.
    int _drawnState = -1;
    int _drawnActs = -1;
    const void *_drawnTheme = nullptr;
};
