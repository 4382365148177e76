#pragma once

#include <qor_editors/editor_value.h>
#include <qor_editors/notifier.h>

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace qor_editors {

/// A host whose fields live in plain containers that a test fills and inspects. It ignores the
/// element kind of a field, as most hosts do. The model it makes calls back into it, so the host
/// must outlive the model.
class FakeEditorHost
{
public:
    FakeEditorHost();

    /// Every field's editor value; absent fields are nothing (std::monostate).
    EditorInputData values;
    /// What getFieldChoices answers per field.
    std::map<EditFields, QList<DataValue>> choices;
    std::set<EditFields> editingFields;
    std::set<EditFields> defaultFields;
    std::set<EditFields> historyFields;
    /// Holds every element until a test removes some.
    std::set<EditorElements> visibleElements;
    std::map<EditFields, QString> previousTexts;
    /// A field without an entry answers its text controller's text, or the empty text.
    std::map<EditFields, QString> currentTexts;
    QList<Relation> relations;

    struct Write
    {
        EditorElements element;
        EditFields field;
        EditorValue value;
    };
    /// Every setFieldValue call, in order; each also lands in `values`.
    QList<Write> writes;
    QList<std::pair<EditorElements, EditFields>> toggles;
    QList<EditorElements> storedElements;
    QList<Relation> persistedRelations;

    /// Puts a new text controller holding `text` into the field and returns it.
    TextControllerHandle setText(EditFields field, const QString &text);

    [[nodiscard]] std::unique_ptr<QorEditorModel> makeModel();
};

} // namespace qor_editors
